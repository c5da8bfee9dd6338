#include <gtest/gtest.h>

#include <string>

#include "text/text_codec.h"

namespace {

text_codec opened(input_encoding encoding, int code_page) {
    text_codec codec;
    EXPECT_TRUE(open_text_codec(codec, encoding, code_page));
    return codec;
}

struct written {
    std::string bytes;
    std::u32string lost;
    std::u32string characters;
    bool bad_bytes = false;
};

written write_value(text_codec& codec, const std::string& value) {
    written result;
    std::u32string text;
    codec.bad_bytes = false;
    decode_text(codec, value, text);
    result.bad_bytes = codec.bad_bytes;
    encode_text(codec, text, result.bytes, result.lost, result.characters);
    return result;
}

}  // namespace

TEST(encode_text, writes_what_the_page_has_and_brings_letters_down_to_the_nearest_one_it_has) {
    const struct {
        int page;
        std::string utf8;
        std::string bytes;
        std::u32string lost;
    } cases[] = {
        {1250, "Bobrov\u00e1 Tren\u010d\u00edn", "Bobrov\xe1 Tren\xe8\xedn", U""},
        {1250, "Saint-P\u00e9 \u00e0 \u00e8 \u00ea", "Saint-P\xe9 a e e", U"\u00e0\u00e8\u00ea"},
        {1250, "\u01d6", "\xfc", U"\u01d6"},                    // ǖ: its last mark dropped, ü
        {1250, "e\u0301 u\u0308", "\xe9 \xfc", U""},            // decomposed input is composed first
        {1250, "\u1ec7", "e", U"\u1ec7"},                        // ệ: both marks go, one at a time
        {1250, "q\u0303", "q", U"\u0303"},                       // a mark that composes with nothing
        {1250, "\u0301x", "?x", U"\u0301"},                      // a mark with no letter before it
        {1250, "\u2260 \u20ac \u0141 \u00df", "? \x80 \xa3 \xdf", U"\u2260"},  // ≠ is no letter: '?'
        {1250, "\u00f8 \uac00", "? ?", U"\u00f8\uac00"},         // ø and 가 have no letter to come down to
        {1252, "\u0151 \u00e8 \u0141", "o \xe8 ?", U"\u0151\u0141"},
        {1252, "\u212b \u2126", "\xc5 ?", U"\u03a9"},                 // singletons: NFC makes Å and Ω of them
        {1252, "Cafe\u0300", "Caf\xe8", U""},                   // the first combining mark, U+0300, composes too
        {1251, "\u0401\u0436 \u00e9", "\xa8\xe6 e", U"\u00e9"},
        {1253, "\u0391\u03b8\u03ae\u03bd\u03b1", "\xc1\xe8\xde\xed\xe1", U""},
        {1254, "\u011f\u0130", "\xf0\xdd", U""},
        {1257, "\u0117\u0101", "\xeb\xe2", U""},
        {1250, "tab\tand \x01", "tab\tand \x01", U""},           // control characters are characters too
    };
    for (const auto& c : cases) {
        text_codec codec = opened(input_encoding::utf8, c.page);
        const written w = write_value(codec, c.utf8);
        EXPECT_EQ(w.bytes, c.bytes) << c.page << " " << c.utf8;
        EXPECT_EQ(w.lost, c.lost) << c.page << " " << c.utf8;
        EXPECT_FALSE(w.bad_bytes) << c.utf8;
    }
}

TEST(decode_text, writes_each_byte_that_forms_no_character_as_a_question_mark) {
    const struct {
        input_encoding encoding;
        std::string bytes;
        std::string written;  // in code page 1250
        bool bad_bytes;
    } cases[] = {
        {input_encoding::utf8, "caf\xc3\xa9", "caf\xe9", false},
        {input_encoding::utf8, "caf\xe9", "caf?", true},
        {input_encoding::utf8, "\xe2\x82" "A", "??A", true},                  // a sequence cut short
        {input_encoding::utf8, "\xc0\xaf \xe0\x80\x80", "?? ???", true},      // overlong forms
        {input_encoding::utf8, "\xed\xa0\x80", "???", true},                 // a surrogate
        {input_encoding::utf8, "\xf4\x90\x80\x80", "????", true},            // beyond U+10FFFF
        {input_encoding::utf8, "?", "?", false},                             // a question mark is one
        {input_encoding::cp1253, "\xc1\xaa", "??", true},                     // Α is none of 1250's; 0xAA is none of 1253's
        {input_encoding::cp1252, "\x8a\x81", "\x8a?", true},                  // Š, and an undefined byte
        {input_encoding::latin1, "\xe9\xe8\x80", "\xe9" "e?", false},         // every byte is a Latin-1 character
        {input_encoding::cp1251, "\xc6", "?", false},                        // Ж: not in 1250, no letter to come down to
        {input_encoding::cp1257, "\xc0\xeb", "\xa5" "e", false},              // Ą, and ė, which 1250 lacks
    };
    for (const auto& c : cases) {
        text_codec codec = opened(c.encoding, 1250);
        const written w = write_value(codec, c.bytes);
        EXPECT_EQ(w.bytes, c.written) << c.bytes;
        EXPECT_EQ(w.bad_bytes, c.bad_bytes) << c.bytes;
    }
}

TEST(decide_encoding, takes_utf8_from_a_byte_order_mark_or_from_the_first_line_beyond_ascii) {
    const struct {
        std::vector<std::string> lines;
        bool byte_order_mark;
        text_mode mode;
    } cases[] = {
        {{"AN ASCII", "DP 1"}, false, text_mode::undecided},
        {{"AN ASCII", "AN Bobrov\xc3\xa1", "AN caf\xe9"}, false, text_mode::decoding},  // a later bad line changes nothing
        {{"AN caf\xe9", "AN Bobrov\xc3\xa1"}, false, text_mode::copying},
        {{"AN caf\xe9"}, true, text_mode::decoding},
        {{"* \xc3"}, false, text_mode::copying},                                     // cut at the end of the line
        {{""}, true, text_mode::decoding},
    };
    for (const auto& c : cases) {
        text_codec codec = opened(input_encoding::automatic, 1250);
        for (const std::string& line : c.lines) decide_encoding(codec, line, c.byte_order_mark);
        EXPECT_EQ(codec.mode, c.mode) << c.lines.front();
    }
    // A named encoding decodes from the start.
    EXPECT_EQ(opened(input_encoding::latin1, 1250).mode, text_mode::decoding);
}

TEST(lost_letters_note, counts_labels_lists_characters_once_and_names_the_first_page_that_holds_them_all) {
    const struct {
        int page;
        std::vector<std::string> labels;
        std::string note;
    } cases[] = {
        {1250, {"Bobrov\u00e1"}, ""},
        {1250, {"\u00e8", "\u00e0 \u00e8", "\u00e9", "\u00ea\u00e8"},
         "3 labels lost letters that code page 1250 lacks (\u00e8, \u00e0, \u00ea); --code-page 1252 holds them all"},
        {1250, {"\u0117"}, "1 label lost letters that code page 1250 lacks (\u0117); --code-page 1257 holds them all"},
        {1252, {"\u0436", "cafe"}, "1 label lost letters that code page 1252 lacks (\u0436); --code-page 1251 holds them all"},
        {1250, {"\u03b1"}, "1 label lost letters that code page 1250 lacks (\u03b1); --code-page 1253 holds them all"},
        {1250, {"\u011f"}, "1 label lost letters that code page 1250 lacks (\u011f); --code-page 1254 holds them all"},
        // é is in 1250 and 1252: the first page of the list is named.
        {1251, {"Caf\u00e9"}, "1 label lost letters that code page 1251 lacks (\u00e9); --code-page 1250 holds them all"},
        // Every character of the labels counts for the suggestion, not only the lost ones: ő is in
        // 1250 alone, so no page holds both.
        {1250, {"\u00e8 \u0151"}, "1 label lost letters that code page 1250 lacks (\u00e8); no code page holds them all"},
        // Control and format characters are shown as their bytes.
        {1250, {"a\u0085b\u202e"}, "1 label lost letters that code page 1250 lacks (\\xc2\\x85, \\xe2\\x80\\xae); no code page holds them all"},
    };
    for (const auto& c : cases) {
        text_codec codec = opened(input_encoding::utf8, c.page);
        for (const std::string& label : c.labels) {
            const written w = write_value(codec, label);
            count_label(codec, w.lost, w.characters);
        }
        EXPECT_EQ(lost_letters_note(codec), c.note) << c.labels.front();
    }
}

TEST(load_code_page, agrees_with_iconv_both_ways_and_leaves_ascii_as_it_is) {
    for (const int page : CODE_PAGES) {
        code_page_table table;
        ASSERT_TRUE(load_code_page(table, code_page_iconv_name(page)));
        for (unsigned b = 0; b < 0x80; ++b) EXPECT_EQ(table.characters[b], b) << page;
        for (unsigned b = 0; b < 256; ++b) {
            const char32_t c = table.characters[b];
            if (c != REPLACEMENT_CHARACTER) {
                EXPECT_EQ(byte_of(table, c), static_cast<int>(b)) << page << " " << b;
            }
        }
    }
    code_page_table table;
    EXPECT_FALSE(load_code_page(table, "NO-SUCH-CODE-PAGE"));
}

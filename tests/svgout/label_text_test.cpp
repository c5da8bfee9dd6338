#include <gtest/gtest.h>

#include <string>

#include "svgout/label_text.h"

namespace {

code_page_table page_table(int page) {
    code_page_table table;
    EXPECT_TRUE(load_code_page(table, code_page_iconv_name(page))) << page;
    return table;
}

}  // namespace

TEST(append_label_text, decodes_code_page_1250_and_escapes_markup) {
    const code_page_table cp1250 = page_table(1250);
    const std::string fffd = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
    const struct {
        std::string label;
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"", "", 0},
        {"C FL65 - TMA ONE", "C FL65 - TMA ONE", 16},
        {"R&D <1> \"x\" 'y'", "R&amp;D &lt;1&gt; \"x\" 'y'", 15},
        {"&amp;", "&amp;amp;", 5},                            // already escaped text is text
        {"\x8A\x8E\x9A\x9E", "\xC5\xA0\xC5\xBD\xC5\xA1\xC5\xBE", 4},  // Š Ž š ž
        {"\xC8" "esk\xE9", "\xC4\x8C" "esk\xC3\xA9", 5},     // České, without the last letter
        {"\xA3\xF3" "d\xBC", "\xC5\x81\xC3\xB3" "d\xC4\xBD", 4},  // Łód Ľ
        {"\x80", "\xE2\x82\xAC", 1},                          // euro sign
        {"\x84\x93\x94", "\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D", 3},  // „ “ ”
        {"\xA0\xAD", "\xC2\xA0\xC2\xAD", 2},                  // no-break space, soft hyphen
        {"\xFF", "\xCB\x99", 1},                              // dot above
        // The five bytes the code page leaves undefined.
        {"\x81\x83\x88\x90\x98", fffd + fffd + fffd + fffd + fffd, 5},
        // Control characters: the tab and DEL as well.
        {"\x01\t\x1F\x7F", fffd + fffd + fffd + fffd, 4},
        {std::string("a\0b", 3), "a" + fffd + "b", 3},
    };
    for (const auto& c : cases) {
        std::string out = "before ";
        EXPECT_EQ(append_label_text(out, c.label, cp1250), c.characters) << c.label;
        EXPECT_EQ(out, "before " + c.text) << c.label;
    }
}

TEST(append_label_text, gives_every_byte_one_character_of_well_formed_xml_text_in_every_code_page) {
    for (const int page : CODE_PAGES) {
        const code_page_table table = page_table(page);
        for (int b = 0; b < 256; ++b) {
            std::string out;
            ASSERT_EQ(append_label_text(out, std::string(1, static_cast<char>(b)), table), 1u);
            const auto lead = static_cast<unsigned char>(out[0]);
            // One UTF-8 sequence of the length its first byte announces, or one escape.
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
            if (out[0] == '&') {
                EXPECT_TRUE(out == "&amp;" || out == "&lt;" || out == "&gt;") << page << " " << b;
                continue;
            }
            ASSERT_EQ(out.size(), length) << page << " " << b;
            for (std::size_t i = 1; i < length; ++i) EXPECT_EQ(static_cast<unsigned char>(out[i]) & 0xC0, 0x80) << page << " " << b;
            EXPECT_GE(lead, 0x20) << page << " " << b;
            EXPECT_NE(lead, 0x7F) << page << " " << b;
            if (length == 2) {
                // Neither a C1 control character (U+0080 to U+009F) nor an overlong form.
                const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(out[1]) & 0x3Fu);
                EXPECT_GE(code, 0xA0u) << page << " " << b;
            }
        }
    }
}

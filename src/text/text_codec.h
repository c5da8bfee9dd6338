// Header values on their way from the input's encoding into the map's code page, and the tally
// of what the page could not hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/encodings.h"

// U+FFFD, which stands for a byte that is no character.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One 8-bit code page as iconv(3) defines it, in both directions.
struct code_page_table {
    std::array<char32_t, 256> characters{};  // REPLACEMENT_CHARACTER for a byte the page leaves undefined
    std::vector<std::pair<char32_t, unsigned char>> bytes;  // the other way round, sorted by character
};

// "CP1250" for 1250: the name iconv(3) knows a map code page by.
std::string code_page_iconv_name(int page);

// Fills the table by decoding each of the 256 bytes with iconv(3); false, with errno set, when
// iconv does not know the encoding.
bool load_code_page(code_page_table& table, std::string_view iconv_encoding);

// The byte that stands for `c` in the page, or -1 when the page lacks it.
int byte_of(const code_page_table& table, char32_t c);

enum class text_mode : std::uint8_t {
    undecided,  // auto, and no line beyond ASCII yet: nothing to decide on
    copying,    // an 8-bit file under auto: its bytes go into the map as they are
    decoding,   // values are decoded, brought to NFC and written in the map's code page
};

struct text_codec {
    input_encoding encoding = input_encoding::automatic;
    text_mode mode = text_mode::undecided;
    int code_page = 0;
    code_page_table input;   // the 8-bit input encoding, when one is named
    code_page_table output;  // the map's code page
    std::array<code_page_table, SUGGESTED_CODE_PAGES.size()> suggested;  // for the note's suggestion
    bool bad_bytes = false;  // a value just decoded had bytes that form no character; cleared by the run loop
    bool encoded_twice = false;  // a value just decoded was UTF-8 encoded twice; cleared by the run loop
    code_page_table western;  // code page 1252, through which text encoded twice is read back

    // The note's tally, over the records written.
    std::size_t lost_labels = 0;
    std::u32string lost;        // characters the page lacks, in the order they first appeared
    std::u32string characters;  // every character beyond ASCII of the labels
    std::vector<bool> lost_seen;
    std::vector<bool> character_seen;

    // Reused from value to value.
    std::string utf8;
    std::vector<std::int32_t> code_points;
    std::vector<std::int32_t> cluster;
    std::vector<std::int32_t> reduced;
};

// Loads the tables for reading `encoding` and writing `code_page`; false, with errno set, when
// iconv(3) lacks one of them. A named encoding decodes from the first line on.
bool open_text_codec(text_codec& codec, input_encoding encoding, int code_page);

// True when no byte of the text is 0x80 or above. Eight bytes at a time: an ASCII file is
// looked through line by line until its end.
inline bool is_ascii(std::string_view text) {
    constexpr std::uint64_t TOP_BITS = 0x8080808080808080;
    constexpr std::size_t WORD = sizeof(std::uint64_t);
    constexpr std::size_t RUN = 4 * WORD;  // four words side by side, for a whole block
    std::uint64_t seen[4] = {};
    std::size_t i = 0;
    for (; i + RUN <= text.size(); i += RUN) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i + k * WORD, WORD);
            seen[k] |= word;
        }
    }
    for (; i + WORD <= text.size(); i += WORD) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, WORD);
        seen[0] |= word;
    }
    for (; i < text.size(); ++i) seen[0] |= static_cast<unsigned char>(text[i]);
    return ((seen[0] | seen[1] | seen[2] | seen[3]) & TOP_BITS) == 0;
}

// Under auto, decides from the first line that has a byte beyond ASCII (or from a byte-order
// mark): UTF-8 when that line is valid UTF-8, else the bytes are copied.
void decide_by_line(text_codec& codec, std::string_view line, bool byte_order_mark);

inline void decide_encoding(text_codec& codec, std::string_view line, bool byte_order_mark) {
    if (codec.mode == text_mode::undecided && (byte_order_mark || !is_ascii(line))) decide_by_line(codec, line, byte_order_mark);
}

// Decodes bytes of the input into NFC text; a byte that forms no character becomes '?' and
// sets codec.bad_bytes.
void decode_text(text_codec& codec, std::string_view bytes, std::u32string& text);

// Text that was UTF-8 encoded twice ("CHÃ¢TEAUDUN"): when each character, written back as its
// byte in code page 1252 (or, for U+0080 to U+00FF, in Latin-1), gives bytes that are valid UTF-8
// with a character beyond ASCII, the text is replaced by what those bytes say, in NFC, and
// codec.encoded_twice is set. Any other text is left as it is.
void mend_double_encoding(text_codec& codec, std::u32string& text);

// Appends NFC text in the map's code page. A character the page lacks comes down to the nearest
// letter the page has (its decomposition, less combining marks from the end, recomposed), or
// else becomes '?'; the characters the page lacks are appended to `lost`, and every character
// beyond ASCII to `characters`.
void encode_text(text_codec& codec, std::u32string_view text, std::string& out, std::u32string& lost, std::u32string& characters);

// Counts one written label: the characters its texts lost and all beyond ASCII that they had.
void count_label(text_codec& codec, std::u32string_view lost, std::u32string_view characters);

// The first of the suggested pages that holds every character beyond ASCII of the labels
// counted; 0 when none does.
int code_page_holding_all(const text_codec& codec);

// "37 labels lost letters that code page 1250 lacks (è, à, ê); --code-page 1252 holds them all",
// or empty when no label lost anything.
std::string lost_letters_note(const text_codec& codec);

#include "svgout/label_text.h"

namespace {

constexpr unsigned char FIRST_CONTROL_AFTER_SPACE = 0x7F;  // DEL
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr char32_t FIRST_UPPER_HALF = 0x80;
constexpr char32_t TWO_BYTE_LIMIT = 0x800;
constexpr char32_t LAST_OF_THREE_BYTES = 0xFFFF;  // every character of an 8-bit code page is up to it
constexpr unsigned SIX_BITS = 0x3F;

void append_utf8(std::string& out, char32_t c) {
    if (c < FIRST_UPPER_HALF) {
        out += static_cast<char>(c);
    } else if (c < TWO_BYTE_LIMIT) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & SIX_BITS));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & SIX_BITS));
        out += static_cast<char>(0x80 | (c & SIX_BITS));
    }
}

}  // namespace

char32_t label_character(const code_page_table& code_page, unsigned char byte) {
    if (byte < FIRST_PRINTABLE || byte == FIRST_CONTROL_AFTER_SPACE) return REPLACEMENT_CHARACTER;
    const char32_t c = code_page.characters[byte];
    // A C1 control character is no more shown than a C0 one, and one beyond U+FFFF is none of
    // an 8-bit code page's.
    if ((c >= FIRST_UPPER_HALF && c < FIRST_UPPER_HALF + FIRST_PRINTABLE) || c > LAST_OF_THREE_BYTES) return REPLACEMENT_CHARACTER;
    return c;
}

std::size_t append_label_text(std::string& out, std::string_view label, const code_page_table& code_page) {
    for (const char c : label) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: append_utf8(out, label_character(code_page, static_cast<unsigned char>(c))); break;
        }
    }
    return label.size();  // one byte, one character
}

#include "svgout/label_text.h"

#include "common/ascii.h"
#include "common/utf8.h"

namespace {

constexpr char32_t FIRST_UPPER_HALF = 0x80;
constexpr char32_t LAST_OF_THREE_BYTES = 0xFFFF;  // every character of an 8-bit code page is up to it

}  // namespace

char32_t label_character(const code_page_table& code_page, unsigned char byte) {
    if (byte < FIRST_PRINTABLE || byte == DELETE) return REPLACEMENT_CHARACTER;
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

// A character appended to a text as UTF-8.
#pragma once

#include <string>

inline void append_utf8(std::string& out, char32_t c) {
    constexpr char32_t ONE_BYTE_LIMIT = 0x80;
    constexpr char32_t TWO_BYTE_LIMIT = 0x800;
    constexpr char32_t THREE_BYTE_LIMIT = 0x10000;
    constexpr unsigned SIX_BITS = 0x3F;
    constexpr unsigned CONTINUATION = 0x80;
    if (c < ONE_BYTE_LIMIT) {
        out += static_cast<char>(c);
        return;
    }
    if (c < TWO_BYTE_LIMIT) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < THREE_BYTE_LIMIT) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(CONTINUATION | ((c >> 6) & SIX_BITS));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(CONTINUATION | ((c >> 12) & SIX_BITS));
        out += static_cast<char>(CONTINUATION | ((c >> 6) & SIX_BITS));
    }
    out += static_cast<char>(CONTINUATION | (c & SIX_BITS));
}

// Characters as UTF-8: one appended to a text, and bytes made valid UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// The length of the UTF-8 character that starts at text[i], or 0 when none starts there.
inline std::size_t utf8_length_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

inline bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_length_at(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The text with each byte that starts no UTF-8 character read as the character it stands for in
// the code page, or as U+FFFD without one.
inline std::string valid_utf8(std::string_view text, const std::array<char32_t, 256>* code_page = nullptr) {
    constexpr char32_t REPLACEMENT = 0xFFFD;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_length_at(text, i);
        if (length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            append_utf8(out, code_page != nullptr ? (*code_page)[static_cast<unsigned char>(text[i])] : REPLACEMENT);
            ++i;
        }
    }
    return out;
}

// ASCII tests on the bytes of a line, alike in every locale: blanks, digits, letter case, the
// printable range and the hex digits that escapes are written with.
#pragma once

#include <cstddef>
#include <string_view>

// The bytes below the space and DEL are control characters; the printable ones lie between.
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE = 0x7F;
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first position from `at` on that holds no blank or tab, or the text's size.
inline std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at;
}

// Lower-case ASCII letters in upper case; every other byte as it is.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text without the blanks and tabs at either end.
inline std::string_view strip_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// True when the two texts are equal but for the case of ASCII letters.
inline bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

// Labels for the preview: the map's code page 1250 bytes as escaped UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// U+FFFD, which stands for a byte that is no character of the label.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The character that a code page 1250 byte stands for. Control characters (0x00 to 0x1F and
// 0x7F) and the five bytes the code page leaves undefined give REPLACEMENT_CHARACTER.
char32_t cp1250_character(unsigned char byte);

// Appends the label as UTF-8 with &, < and > escaped, for XML text and attribute values, and
// returns the number of characters the label has.
std::size_t append_label_text(std::string& out, std::string_view label);

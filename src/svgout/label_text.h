// Labels for the preview: the map's code page bytes as escaped UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_codec.h"

// The character that a byte of the label stands for in its code page. Control characters
// (0x00 to 0x1F and 0x7F) and the bytes the code page leaves undefined give REPLACEMENT_CHARACTER.
char32_t label_character(const code_page_table& code_page, unsigned char byte);

// Appends the label as UTF-8 with &, < and > escaped, for XML text and attribute values, and
// returns the number of characters the label has.
std::size_t append_label_text(std::string& out, std::string_view label, const code_page_table& code_page);

// The input encodings and the map code pages that the command line can name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class input_encoding : std::uint8_t {
    automatic,  // UTF-8 when the file shows it, else its bytes as they are
    utf8,
    cp1250,
    cp1251,
    cp1252,
    cp1253,
    cp1254,
    cp1257,
    latin1,
};

// The code pages a map may declare, in the order the usage text lists them.
constexpr std::array<int, 6> CODE_PAGES = {1250, 1251, 1252, 1253, 1254, 1257};

// The pages a UTF-8 input's map is written in without --code-page, and that a note suggests, in
// the order they are tried: Central, Western, Baltic, Turkish, Greek and Cyrillic (the Latin
// pages first, so that a map that loses nothing in 1250 stays in 1250).
constexpr std::array<int, 6> SUGGESTED_CODE_PAGES = {1250, 1252, 1257, 1254, 1253, 1251};

// The encoding a name stands for (case does not count), or none.
std::optional<input_encoding> encoding_named(std::string_view name);

// "auto, utf-8, cp1250, ..., latin1": every name encoding_named knows.
std::string encoding_names();

// The name iconv(3) knows an 8-bit encoding by ("CP1252", "ISO-8859-1"); empty for the others.
std::string_view iconv_name(input_encoding encoding);

// How a warning calls text that is not in the encoding: "UTF-8", "code page 1252", "Latin-1".
std::string_view encoding_description(input_encoding encoding);

// The code page a decimal number names, or none.
std::optional<int> code_page_named(std::string_view number);

// "1250, 1251, 1252, 1253, 1254, 1257".
std::string code_page_names();

// Values quoted in messages so that each stays on one line and can't drive a terminal, and texts
// as JSON strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Quoted values keep this many bytes of their text; a cut one is followed by "...".
constexpr std::size_t MAX_QUOTED_BYTES = 60;

// Appends text in double quotes: every byte outside printable ASCII as \xHH, a tab as \t, a quote
// and a backslash after a backslash; at most MAX_QUOTED_BYTES bytes of it.
void append_quoted(std::string& out, std::string_view text);

// Appends the text as it is but for each control byte and DEL, written as \xHH, so that it
// can't break its line: a file name, or an option's value, in a message.
void append_unbroken(std::string& out, std::string_view text);

// Appends the text as a JSON string, in quotes: a quote and a backslash escaped, the control bytes
// and DEL as \u00HH; every other byte as it is.
void append_json_string(std::string& out, std::string_view text);

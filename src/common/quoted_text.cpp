#include "common/quoted_text.h"

#include "common/ascii.h"

namespace {

constexpr std::string_view CUT_MARK = "...";

void append_hex(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0x0F];
}

}  // namespace

void append_unbroken(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < FIRST_PRINTABLE || byte == DELETE) {
            append_hex(out, byte);
        } else {
            out += c;
        }
    }
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    // The limit counts bytes before escaping, so 60 control bytes still print as 240 characters.
    for (const char c : text.substr(0, MAX_QUOTED_BYTES)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < FIRST_PRINTABLE || byte >= DELETE) {
            // Unlike append_unbroken(), this also escapes the bytes above DEL.
            append_hex(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
    if (text.size() > MAX_QUOTED_BYTES) out += CUT_MARK;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < FIRST_PRINTABLE || byte == DELETE) {
            out += "\\u00";
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

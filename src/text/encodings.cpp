/*
 * Matches the words and numbers of the command line against two fixed lists, the table of
 * encodings here and CODE_PAGES. The same lists produce the names that messages print, so what is
 * accepted and what is listed stay in step.
 */
#include "text/encodings.h"

#include "common/ascii.h"

namespace {

struct encoding_entry {
    std::string_view name;
    input_encoding encoding;
    std::string_view iconv_name;
    std::string_view description;
};

// The order is the one encoding_names prints. The first entry is also what entry_of falls back on,
// so a new encoding belongs further down.
constexpr encoding_entry ENCODINGS[] = {
    {"auto", input_encoding::automatic, "", "UTF-8"},
    {"utf-8", input_encoding::utf8, "", "UTF-8"},
    {"cp1250", input_encoding::cp1250, "CP1250", "code page 1250"},
    {"cp1251", input_encoding::cp1251, "CP1251", "code page 1251"},
    {"cp1252", input_encoding::cp1252, "CP1252", "code page 1252"},
    {"cp1253", input_encoding::cp1253, "CP1253", "code page 1253"},
    {"cp1254", input_encoding::cp1254, "CP1254", "code page 1254"},
    {"cp1257", input_encoding::cp1257, "CP1257", "code page 1257"},
    {"latin1", input_encoding::latin1, "ISO-8859-1", "Latin-1"},
};

const encoding_entry& entry_of(input_encoding encoding) {
    for (const encoding_entry& entry : ENCODINGS) {
        if (entry.encoding == encoding) return entry;
    }
    return ENCODINGS[0];
}

}  // namespace

std::optional<input_encoding> encoding_named(std::string_view name) {
    for (const encoding_entry& entry : ENCODINGS) {
        if (same_word(name, entry.name)) return entry.encoding;
    }
    return std::nullopt;
}

std::string encoding_names() {
    std::string names;
    for (const encoding_entry& entry : ENCODINGS) {
        if (!names.empty()) names += ", ";
        names += entry.name;
    }
    return names;
}

std::string_view iconv_name(input_encoding encoding) { return entry_of(encoding).iconv_name; }

std::string_view encoding_description(input_encoding encoding) { return entry_of(encoding).description; }

// The text must equal the number exactly as std::to_string prints it: "1250" is found, while
// "01250", "+1250" and "cp1250" name no page.
std::optional<int> code_page_named(std::string_view number) {
    for (const int page : CODE_PAGES) {
        if (number == std::to_string(page)) return page;
    }
    return std::nullopt;
}

// Prints the pages in the order of CODE_PAGES, not in the order in which they are suggested.
std::string code_page_names() {
    std::string names;
    for (const int page : CODE_PAGES) {
        if (!names.empty()) names += ", ";
        names += std::to_string(page);
    }
    return names;
}

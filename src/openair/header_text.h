// Header values on their way into the record: their bytes as they are, or, in a decoded file,
// their characters in the map's code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/record.h"
#include "text/text_codec.h"

// Comment lines: "*## " before the text, and six characters dropped at the end of the line.
constexpr std::size_t COMMENT_POSITION = 4;
constexpr std::size_t COMMENT_WINDOW_END_CUT = 3;
constexpr std::size_t COMMENT_TEXT_END_CUT = 3;

// The comment text of a "*##" line, of bytes or of characters: six characters are cut from the
// end, leading blanks from the start.
template <typename Text>
Text comment_cut(Text line) {
    // The window from position 4 that leaves out the last three characters...
    if (line.size() < COMMENT_POSITION + COMMENT_WINDOW_END_CUT) return {};
    Text window = line.substr(COMMENT_POSITION, line.size() - COMMENT_POSITION - COMMENT_WINDOW_END_CUT);
    // ...without its leading blanks and its own last three characters.
    const std::size_t blanks = window.find_first_not_of(' ');
    window.remove_prefix(blanks == Text::npos ? window.size() : blanks);
    if (window.size() <= COMMENT_TEXT_END_CUT) return {};
    return window.substr(0, window.size() - COMMENT_TEXT_END_CUT);
}

// The values of a decoded file that are not plain ASCII, and every value stored again after one.
void store_decoded_text(conversion_state& state, record_text field, std::string_view value);
void store_decoded_comment(conversion_state& state, record_text field, std::string_view line);

// True when a value is stored as its bytes: nothing is decoded (the run gives the record no
// codec until then), or it is ASCII and no earlier decoded value of the record has to be forgotten.
inline bool stored_as_bytes(const conversion_state& state, std::string_view value) {
    return state.text == nullptr || (state.decoded_values.empty() && is_ascii(value));
}

// Stores a value into one of the texts of the record under assembly.
inline void store_text(conversion_state& state, record_text field, std::string_view value) {
    if (stored_as_bytes(state, value)) [[likely]] {
        (state.texts.*field).assign(value);
    } else {
        store_decoded_text(state, field, value);
    }
}

// Stores the comment of a "*##" line; in a decoded file its cuts count characters, not bytes.
inline void store_comment(conversion_state& state, record_text field, std::string_view line) {
    if (stored_as_bytes(state, line)) [[likely]] {
        (state.texts.*field).assign(comment_cut(line));
    } else {
        store_decoded_comment(state, field, line);
    }
}

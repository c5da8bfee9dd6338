/*
 * Puts header values into the record's texts. When the run decodes, bytes become UTF-32, double
 * encoding is mended, and the result is encoded into the field; otherwise, and for ASCII, the
 * bytes are kept. Non-empty `characters` from encoding also go into `decoded_values`, at most one
 * entry per field.
 */
#include "openair/header_text.h"

#include <string>
#include <utility>
#include <vector>

#include "common/utf8.h"

namespace {

bool decoding(const conversion_state& state) { return state.text != nullptr && state.text->mode == text_mode::decoding; }

// Only text read as UTF-8 can have been encoded twice.
bool reads_utf8(const text_codec& text) { return text.encoding == input_encoding::utf8 || text.encoding == input_encoding::automatic; }

// A value stored again replaces what the earlier one brought.
void forget_value(conversion_state& state, record_text field) {
    std::erase_if(state.decoded_values, [&](const text_characters& value) { return value.field == field; });
}

void store_decoded(conversion_state& state, record_text field, std::u32string_view text) {
    text_characters value;
    value.field = field;
    std::string& out = state.texts.*field;
    out.clear();
    encode_text(*state.text, text, out, value.lost, value.characters);
    // The field already holds its encoded text here; only the side entry is skipped.
    if (value.characters.empty()) return;
    if (state.unicode_code_page != nullptr) {
        for (const char32_t c : text) append_utf8(value.unicode, c);
    }
    state.decoded_values.push_back(std::move(value));
}

}  // namespace

void store_decoded_text(conversion_state& state, record_text field, std::string_view value) {
    // Must precede the ASCII return, or an ASCII value would leave the replaced text's entry
    // behind.
    forget_value(state, field);
    if (!decoding(state) || is_ascii(value)) {
        (state.texts.*field).assign(value);
        return;
    }
    std::u32string text;
    decode_text(*state.text, value, text);
    if (reads_utf8(*state.text)) mend_double_encoding(*state.text, text);
    store_decoded(state, field, text);
}

void store_decoded_comment(conversion_state& state, record_text field, std::string_view line) {
    forget_value(state, field);
    if (!decoding(state) || is_ascii(line)) {
        (state.texts.*field).assign(comment_cut(line));
        return;
    }
    std::u32string text;
    decode_text(*state.text, line, text);
    // Cut after decoding: "*## abcé12345" in UTF-8 gives "abc", while cutting six bytes would keep
    // half of the é. Mending comes later, so doubly encoded letters count unmended.
    std::u32string comment(comment_cut(std::u32string_view(text)));
    if (reads_utf8(*state.text)) mend_double_encoding(*state.text, comment);
    store_decoded(state, field, comment);
}

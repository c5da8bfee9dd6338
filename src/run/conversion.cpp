#include "run/conversion.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "openair/line_interpreter.h"
#include "text/text_codec.h"

namespace {

// False once the preview has failed. The map's failures are checked at every line, as before.
bool write_finished(conversion_outputs& outputs, const conversion_state& state) {
    write_record(*outputs.map, state.finished);
    if (!state.finished_characters.empty()) [[unlikely]] {
        count_label(*state.text, state.finished_lost, state.finished_characters);
    }
    if (outputs.preview == nullptr) return true;
    write_preview_record(*outputs.preview, state.finished);
    return !outputs.preview->bytes.failed;
}

bool writing_failed(const conversion_outputs& outputs) {
    return outputs.map->failed || (outputs.preview != nullptr && outputs.preview->bytes.failed);
}

// Where the record under assembly began, for the warning when it turns out to have no point.
struct opened_record {
    std::size_t line_number = 0;
    std::string name;
};

void warn_if_empty(conversion_outputs& outputs, const opened_record& record, record_end ended) {
    if (ended == record_end::empty && outputs.warnings != nullptr) {
        warn_empty_record(*outputs.warnings, record.line_number, record.name);
    }
}

void finish(conversion_outputs& outputs, const conversion_state& state) {
    if (outputs.warnings == nullptr) return;
    if (state.text != nullptr) {
        const std::string note = lost_letters_note(*state.text);
        if (!note.empty()) add_note(*outputs.warnings, note);
    }
    finish_warnings(*outputs.warnings);
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    map_output& map = *outputs.map;
    write_header(map, state.code_page);
    if (outputs.preview != nullptr) start_preview(*outputs.preview);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    text_codec* const text = state.text;
    opened_record opened;
    std::string_view line;
    while (!map.failed && read_line(reader, line)) {
        if (text != nullptr && text->mode == text_mode::undecided) decide_encoding(*text, line, reader.byte_order_mark);
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.status != line_status::applied) [[unlikely]] {
            if (outputs.warnings != nullptr) warn_line(*outputs.warnings, reader.line_number, line, outcome.status);
        }
        if (text != nullptr && text->bad_bytes) [[unlikely]] {
            text->bad_bytes = false;
            if (outputs.warnings != nullptr) warn_bad_bytes(*outputs.warnings, reader.line_number, line, encoding_description(text->encoding));
        }
        if (outcome.ended != record_end::none) {
            if (outcome.ended == record_end::finished && !write_finished(outputs, state)) break;
            warn_if_empty(outputs, opened, outcome.ended);
            opened.line_number = reader.line_number;
            opened.name.assign(state.name);
            trim_trailing_spaces(opened.name);
        }
    }
    if (reader.failed || writing_failed(outputs)) {
        finish(outputs, state);
        return;
    }

    // The last record's comment and class are the last ones read, whatever the shift flags say.
    if (state.record_open) {
        state.current_comment = state.pending_comment;
        state.current_class = state.pending_class;
        if (finish_record(state)) {
            write_finished(outputs, state);
        } else {
            warn_if_empty(outputs, opened, record_end::empty);
        }
    }
    write_trailer(map);
    flush_output(map);
    if (outputs.preview != nullptr && !map.failed) finish_preview(*outputs.preview);
    finish(outputs, state);
}

#include "run/conversion.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "openair/line_interpreter.h"

namespace {

bool map_failed(const conversion_outputs& outputs) { return outputs.map != nullptr && outputs.map->failed; }

// False once the preview has failed. The map's failures are checked at every line, as before.
bool write_finished(conversion_outputs& outputs, const conversion_state& state) {
    if (outputs.map != nullptr) write_record(*outputs.map, state.finished);
    if (outputs.preview == nullptr) return true;
    write_preview_record(*outputs.preview, state.finished);
    return !outputs.preview->bytes.failed;
}

bool writing_failed(const conversion_outputs& outputs) {
    return map_failed(outputs) || (outputs.preview != nullptr && outputs.preview->bytes.failed);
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

void finish(conversion_outputs& outputs) {
    if (outputs.warnings != nullptr) finish_warnings(*outputs.warnings);
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    if (outputs.map != nullptr) write_header(*outputs.map);
    if (outputs.preview != nullptr) start_preview(*outputs.preview);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    opened_record opened;
    bool any_airspace = false;
    std::string_view line;
    while (!map_failed(outputs) && read_line(reader, line)) {
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.status != line_status::applied) [[unlikely]] {
            if (outputs.warnings != nullptr) warn_line(*outputs.warnings, reader.line_number, line, outcome.status);
        }
        if (outcome.ended != record_end::none) {
            if (outcome.ended == record_end::finished) {
                any_airspace = true;
                if (!write_finished(outputs, state)) break;
            }
            warn_if_empty(outputs, opened, outcome.ended);
            opened.line_number = reader.line_number;
            opened.name.assign(state.name);
            trim_trailing_spaces(opened.name);
        }
    }
    if (reader.failed || writing_failed(outputs)) {
        finish(outputs);
        return;
    }

    // The last record's comment and class are the last ones read, whatever the shift flags say.
    if (state.record_open) {
        state.current_comment = state.pending_comment;
        state.current_class = state.pending_class;
        if (finish_record(state)) {
            any_airspace = true;
            write_finished(outputs, state);
        } else {
            warn_if_empty(outputs, opened, record_end::empty);
        }
    }
    // An empty file, or one of another kind (an HTML error page), must not pass for a map.
    if (!any_airspace && outputs.warnings != nullptr) warn_no_airspace(*outputs.warnings);
    if (outputs.map != nullptr) {
        write_trailer(*outputs.map);
        flush_output(*outputs.map);
    }
    if (outputs.preview != nullptr && !map_failed(outputs)) finish_preview(*outputs.preview);
    finish(outputs);
}

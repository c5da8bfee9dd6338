#include "run/conversion.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "openair/line_interpreter.h"

namespace {

// False once the preview has failed. The map's failures are checked at every line, as before.
bool write_finished(conversion_outputs& outputs, const conversion_state& state) {
    write_record(*outputs.map, state.finished);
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

void warn_about_line(warning_report& report, std::size_t line_number, std::string_view line, line_status status,
                     const conversion_state& state) {
    if (status == line_status::arc_ends_disagree) {
        warn_arc_ends(report, line_number, state.radius_m, state.arc_end_distance_m);
    } else {
        warn_line(report, line_number, line, status);
    }
}

void finish(conversion_outputs& outputs) {
    if (outputs.warnings != nullptr) finish_warnings(*outputs.warnings);
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    map_output& map = *outputs.map;
    write_header(map);
    if (outputs.preview != nullptr) start_preview(*outputs.preview);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    opened_record opened;
    std::string_view line;
    while (!map.failed && read_line(reader, line)) {
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.status != line_status::applied) [[unlikely]] {
            if (outputs.warnings != nullptr) warn_about_line(*outputs.warnings, reader.line_number, line, outcome.status, state);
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
        finish(outputs);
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
    finish(outputs);
}

#include "run/conversion.h"

#include <string_view>

#include "openair/line_interpreter.h"

namespace {

// False once the preview has failed. The map's failures are checked at every line, as before.
bool write_finished(conversion_outputs& outputs, const conversion_state& state) {
    write_record(*outputs.map, state.finished);
    if (outputs.preview == nullptr) return true;
    write_preview_record(*outputs.preview, state.finished);
    return !outputs.preview->failed;
}

bool writing_failed(const conversion_outputs& outputs) {
    return outputs.map->failed || (outputs.preview != nullptr && outputs.preview->failed);
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    map_output& map = *outputs.map;
    write_header(map);
    if (outputs.preview != nullptr) start_preview(*outputs.preview);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    std::string_view line;
    while (!map.failed && read_line(reader, line)) {
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.ended == record_end::finished && !write_finished(outputs, state)) break;
    }
    if (reader.failed || writing_failed(outputs)) return;

    // The last record's comment and class are the last ones read, whatever the shift flags say.
    if (state.record_open) {
        state.current_comment = state.pending_comment;
        state.current_class = state.pending_class;
        if (finish_record(state)) write_finished(outputs, state);
    }
    write_trailer(map);
    flush_output(map);
    if (outputs.preview != nullptr && !map.failed) finish_preview(*outputs.preview);
}

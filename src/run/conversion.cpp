#include "run/conversion.h"

#include <string_view>

#include "openair/line_interpreter.h"

namespace {

void write_finished(conversion_outputs& outputs, const conversion_state& state) {
    write_record(*outputs.map, state.finished);
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    map_output& map = *outputs.map;
    write_header(map);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    std::string_view line;
    while (!map.failed && read_line(reader, line)) {
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.ended == record_end::finished) write_finished(outputs, state);
    }
    if (reader.failed || map.failed) return;

    // The last record's comment and class are the last ones read, whatever the shift flags say.
    if (state.record_open) {
        state.current_comment = state.pending_comment;
        state.current_class = state.pending_class;
        if (finish_record(state)) write_finished(outputs, state);
    }
    write_trailer(map);
    flush_output(map);
}

#include "run/conversion.h"

#include <string_view>

#include "mapout/map_writer.h"
#include "openair/line_interpreter.h"

void convert(conversion_state& state, line_reader& reader) {
    map_output& output = *state.output;
    write_header(output);
    state.record_open = false;
    state.comment_shift_due = false;
    state.class_shift_due = false;

    std::string_view line;
    while (!output.failed && read_line(reader, line)) interpret_line(state, line);
    if (reader.failed || output.failed) return;

    // The last record's comment and class are the last ones read, whatever the shift flags say.
    if (state.record_open) {
        state.current_comment = state.pending_comment;
        state.current_class = state.pending_class;
        write_record(state);
    }
    write_trailer(output);
    flush_output(output);
}

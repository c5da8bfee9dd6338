// The Polish-format map file: header, one polyline block per airspace record, trailer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "run/conversion_state.h"

// Bytes on their way to the map file. Failures are sticky and examined by the run loop.
struct map_output {
    std::vector<char> buffer;   // the first `used` bytes are written and not yet handed over
    std::size_t used = 0;
    std::FILE* file = nullptr;  // without a file the whole map stays in the buffer
    bool failed = false;
    std::string label;          // reused for every record's label
};

// Buffered bytes are handed to the file in blocks of about this size.
constexpr std::size_t OUTPUT_BLOCK_BYTES = std::size_t{1} << 20;

// The bytes written and not yet handed to the file: the whole map when there is no file.
std::string_view buffered_text(const map_output& output);

void write_header(map_output& output);
void write_trailer(map_output& output);

// Writes the record under assembly as one block: trims its texts in place and closes its outline
// with a copy of the first point. A record without any point is not written.
void write_record(conversion_state& state);

// Appends the label that the template makes of the record's texts.
void expand_label(const conversion_state& state, std::string& label);

// Removes trailing blanks (not tabs).
void trim_trailing_spaces(std::string& text);

// Hands every buffered byte to the file; does nothing without a file or after a failure.
void flush_output(map_output& output);

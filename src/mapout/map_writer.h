// The Polish-format map file: header, one polyline block per airspace record, trailer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"

// Bytes on their way to the map file. Failures are sticky and examined by the run loop.
struct map_output {
    std::vector<char> buffer;   // the first `used` bytes are written and not yet handed over
    std::size_t used = 0;
    std::FILE* file = nullptr;  // without a file the whole map stays in the buffer
    bool failed = false;
    int error = 0;              // errno of the failure
};

// Buffered bytes are handed to the file in blocks of about this size.
constexpr std::size_t OUTPUT_BLOCK_BYTES = std::size_t{1} << 20;

// The bytes written and not yet handed to the file: the whole map when there is no file.
std::string_view buffered_text(const map_output& output);

void write_header(map_output& output);
void write_trailer(map_output& output);

// Writes one finished record as one polyline block.
void write_record(map_output& output, const finished_record& record);

// Hands every buffered byte to the file; does nothing without a file or after a failure.
void flush_output(map_output& output);

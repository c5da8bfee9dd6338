// The Polish-format map file: header, one polyline block per airspace record, trailer.
#pragma once

#include <string>

#include "common/block_output.h"
#include "common/record.h"

// Bytes on their way to the map file, in blocks of 1 MiB. Failures are sticky and examined by
// the run loop.
using map_output = block_output;

// The map's identity in its header, and how its blocks are typed.
struct map_settings {
    std::string id{"42200100"};  // --map-id: eight digits
    std::string name{"airspace"};  // --map-name
    bool types = false;          // --types: each group's own line type instead of 0x07 for all, label points and the device's levels
    int code_page = DEFAULT_CODE_PAGE;  // --code-page: the one the labels are written in
};

void write_header(map_output& output, const map_settings& settings = {});
void write_trailer(map_output& output);

// Writes one finished record as one polyline block for each piece of its outline; with types,
// each block has its group's line type instead of 0x07, and the record's label point, when it
// has one, follows as a point block of its group's point type.
void write_record(map_output& output, const finished_record& record, bool types = false);

// "0x1e": a line type as the map and the TYP file write it.
std::string line_type_text(unsigned type);

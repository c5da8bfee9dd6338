// The Polish-format map file: header, one polyline block per airspace record, trailer.
#pragma once


#include "common/block_output.h"
#include "common/record.h"

// Bytes on their way to the map file, in blocks of 1 MiB. Failures are sticky and examined by
// the run loop.
using map_output = block_output;

// The header declares the code page the labels are written in.
void write_header(map_output& output, int code_page = DEFAULT_CODE_PAGE);
void write_trailer(map_output& output);

// Writes one finished record as one polyline block for each piece of its outline.
void write_record(map_output& output, const finished_record& record);

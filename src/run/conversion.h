// One whole conversion: the map header, every input line, the last record and the trailer.
#pragma once

#include "run/conversion_state.h"
#include "run/line_reader.h"

// Reads lines until the input ends, reading fails or writing fails; state.output must be set.
// Failures are left in reader.failed and state.output->failed for the caller to report.
void convert(conversion_state& state, line_reader& reader);

// The conversion of one file, from opening the input to putting the finished map in place.
#pragma once

#include <cstdio>

#include "cli/options.h"

// Where the fixed messages go: standard output, unless the map does.
std::FILE* message_stream(const run_options& options);

// Returns the exit status: 0 after a complete conversion, 1 after any failure, which is
// reported once with its fixed message on the message stream and its reason on standard error.
int run_convert(const run_options& options);

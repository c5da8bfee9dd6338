// The conversion of one file, from opening the input to putting the finished map in place.
#pragma once

#include "run/options.h"

// Returns the exit status: 0 after a complete conversion, 1 after any failure, which is
// reported once with its fixed message on standard output and its reason on standard error.
int run_convert(const run_options& options);

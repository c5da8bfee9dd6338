// The banner, the usage text and the messages printed for a wrong command line.
#pragma once

#include <cstdio>
#include <string_view>

// Each returns the exit status: 0 when the text reached standard output, 1 otherwise.
int print_help();
int print_version();

// The usage text for a run without arguments, which ends with the status 1.
int print_usage();

// A fixed message for a wrong command line, on the message stream; the status is 1.
int refuse_command_line(std::string_view message, std::FILE* stream);

// The command line, the usage text, the output name and the run from opening to closing.
#pragma once

#include <string>
#include <string_view>

// Longest input file name accepted.
constexpr std::size_t MAX_INPUT_NAME = 254;

void print_usage();

// europe.txt -> europe.mp; a name without a three-letter extension starting with t gets .mp added.
std::string derive_output_name(std::string_view input_name);

// Runs the program on its arguments (argv[0] is the program) and returns the exit status:
// 0 after a complete conversion, 1 for the usage text and for every error.
int run_zelkor(int argc, const char* const* argv);

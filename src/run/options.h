// The command line: options first, then an optional label template and the input file.
#pragma once

#include <string>
#include <string_view>

#include "common/record.h"
#include "text/encodings.h"

// Longest input file name accepted.
constexpr std::size_t MAX_INPUT_NAME = 254;

enum class command : unsigned char {
    usage,    // no arguments at all
    help,     // --help
    version,  // --version
    convert,
    refuse,   // a wrong command line: `error` says why
};

struct run_options {
    command action = command::usage;
    std::string error;  // the message for command::refuse
    std::string label_template{DEFAULT_LABEL_TEMPLATE};
    std::string input_name;
    std::string map_name;  // -o MAP, or the name derived from the input's
    bool svg = false;      // --svg: a preview beside the map
    bool strict = false;   // --strict: any warning fails the run
    input_encoding encoding = input_encoding::automatic;  // --encoding NAME
    int code_page = DEFAULT_CODE_PAGE;                    // --code-page N
};

run_options parse_options(int argc, const char* const* argv);

// europe.txt -> europe.mp; a name without a three-letter extension starting with t gets .mp added.
std::string derive_output_name(std::string_view input_name);

// The preview beside the map: europe.mp -> europe.svg; a name not ending in .mp gets .svg added.
std::string derive_preview_name(std::string_view map_name);

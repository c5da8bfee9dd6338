// The command line: options anywhere up to "--", an optional label template and the input file.
#pragma once

#include <string>
#include <string_view>

#include "common/record.h"
#include "text/encodings.h"

// Longest input file name accepted.
constexpr std::size_t MAX_INPUT_NAME = 254;

// The name that stands for standard input (as the input) or standard output (as the map).
constexpr std::string_view STANDARD_STREAM = "-";
// How warnings and messages name standard input and standard output.
constexpr std::string_view STANDARD_INPUT_NAME = "<stdin>";
constexpr std::string_view STANDARD_OUTPUT_NAME = "<stdout>";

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
    bool template_given = false;  // --template: the label string is not a positional argument
    std::string input_name;
    std::string map_name;  // -o MAP, or the name derived from the input's; "-": standard output
    bool svg = false;      // --svg: a preview beside the map
    bool strict = false;   // --strict: any warning fails the run
    bool check = false;    // --check: warnings as with --strict, and no map at all
    bool geodesic = false; // --geodesic: circles and arcs on the WGS84 ellipsoid
    input_encoding encoding = input_encoding::automatic;  // --encoding NAME
    int code_page = DEFAULT_CODE_PAGE;                    // --code-page N
};

run_options parse_options(int argc, const char* const* argv);

inline bool reads_standard_input(const run_options& options) { return options.input_name == STANDARD_STREAM; }
inline bool writes_standard_output(const run_options& options) { return options.map_name == STANDARD_STREAM; }

// europe.txt -> europe.mp; a name without a three-letter extension starting with t gets .mp added.
std::string derive_output_name(std::string_view input_name);

// The preview beside the map: europe.mp -> europe.svg; a name not ending in .mp gets .svg added.
std::string derive_preview_name(std::string_view map_name);

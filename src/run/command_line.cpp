/*
 * Turns the program's arguments into one conversion and its exit status. The arguments are checked
 * first, and a refused one ends the run before any file is touched. Otherwise the map's name is
 * derived from the input's, both files are opened, and the reader, the state and the map output
 * are joined by pointers for the conversion. Failures come back as flags on the reader and the
 * map, and end in one message on standard output and status 1.
 */
#include "run/command_line.h"

#include <cstdio>
#include <vector>

#include "mapout/map_writer.h"
#include "run/conversion.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

constexpr const char* BANNER = "zelkor 0.3c, OpenAir to Gpsmapper converter\n";
constexpr const char* USAGE_BODY =
    "Description:\n"
    " zelkor reads OpenAir .txt file (DOS format) and writes Gpsmapper .mp file\n\n"
    "Syntax:\n"
    " zelkor [<label string>] <file.txt>\n"
    "   - writes file <file.mp>\n"
    "   - all characters #,c,l,h,n in <label string> are replaced by \n"
    "     values of Comment, Class, Lowest alt., Highest alt., Name.\n"
    "     Default is \"c l - n\"\n\n"
    "Example:\n"
    " zelkor \"[c] n: L-H\" europe.txt\n";

constexpr const char* INCORRECT_ARGUMENTS = "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n";
constexpr const char* NAME_TOO_LONG = "error: Filename too long!\n";
constexpr const char* LINE_BREAK_IN_TEMPLATE = "error: Label string holds a line break!\n";
constexpr const char* OPENING_FAILED = "error: Unsuccessful file opening!\n";
constexpr const char* READING_FAILED = "error: Unsuccessful file reading!\n";
constexpr const char* WRITING_FAILED = "error: Unsuccessful file writing!\n";
constexpr const char* CLOSING_FAILED = "error: Unsuccessful file closing!\n";

// The usage text spells this default out as well, so the two must change together.
constexpr std::string_view DEFAULT_TEMPLATE = "c l - n";
constexpr std::string_view MAP_EXTENSION = ".mp";

// The usage text and the banner are the whole result of their runs: they must reach the reader.
int finish_printing() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? EXIT_DONE : EXIT_FAILED; }

int fail(const char* message) {
    std::fputs(message, stdout);
    return EXIT_FAILED;
}

// A map that may be incomplete is removed, so that none is left that looks complete.
int fail_conversion(const char* message, std::FILE* input, std::FILE* output, const std::string& output_name) {
    // Both files are closed before the removal, as some systems refuse to delete an open file.
    std::fclose(input);
    std::fclose(output);
    std::remove(output_name.c_str());
    return fail(message);
}

int convert_file(std::string_view label_template, const std::string& input_name) {
    const std::string output_name = derive_output_name(input_name);
    // The input is opened first: if it is missing, no map is created and an existing one of that
    // name is not emptied.
    std::FILE* input = std::fopen(input_name.c_str(), "rb");
    if (input == nullptr) return fail(OPENING_FAILED);
    std::FILE* output = std::fopen(output_name.c_str(), "wb");
    if (output == nullptr) {
        std::fclose(input);
        return fail(OPENING_FAILED);
    }
    // The writer hands over large blocks itself; a second buffer would only copy them.
    std::setvbuf(output, nullptr, _IONBF, 0);

    map_output map;
    map.file = output;
    conversion_state state;
    state.label_template = label_template;
    state.steps_per_turn = STEPS_PER_TURN;
    state.output = &map;
    line_reader reader;
    reader.file = input;

    convert(state, reader);
    if (reader.failed) return fail_conversion(READING_FAILED, input, output, output_name);
    if (map.failed) return fail_conversion(WRITING_FAILED, input, output, output_name);

    // The result is kept rather than acted on at once, so that the output is closed in either
    // case.
    const bool input_closed = std::fclose(input) == 0;
    // Closing can still report a failed write, so the map counts as complete only after this.
    if (std::fclose(output) != 0) {
        std::remove(output_name.c_str());
        return fail(CLOSING_FAILED);
    }
    // The map is complete even when only the input failed to close.
    if (!input_closed) return fail(CLOSING_FAILED);
    return EXIT_DONE;
}

}  // namespace

void print_usage() {
    std::fputs(BANNER, stdout);
    std::fputs(USAGE_BODY, stdout);
}

std::string derive_output_name(std::string_view input_name) {
    std::string output(input_name);
    const std::size_t n = output.size();
    // Only the dot and the first letter after it are tested: "a.TXT" and "a.tar" both give "a.mp",
    // while "a.text" gives "a.text.mp". The result always differs from the input name, so the map
    // cannot overwrite its source under that same name.
    if (n >= 4 && output[n - 4] == '.' && (output[n - 3] == 't' || output[n - 3] == 'T')) output.resize(n - 4);
    output.append(MAP_EXTENSION);
    return output;
}

int run_zelkor(int argc, const char* const* argv) {
    // Skips the program's name, so argc must be at least 1.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        print_usage();
        return EXIT_FAILED;
    }
    // Options count only when they stand alone; before a file name, "--help" is taken as a label
    // string.
    if (args.size() == 1 && args[0] == "--help") {
        print_usage();
        return finish_printing();
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs(BANNER, stdout);
        return finish_printing();
    }
    if (args.size() > 2) return fail(INCORRECT_ARGUMENTS);

    const std::string_view label_template = args.size() == 2 ? args[0] : DEFAULT_TEMPLATE;
    // A line break in a label would end its line of the map early and break the file's structure.
    if (label_template.find_first_of("\r\n") != std::string_view::npos) return fail(LINE_BREAK_IN_TEMPLATE);
    // The file name is the last argument, with or without a label string before it.
    const std::string input_name(args.back());
    if (input_name.size() > MAX_INPUT_NAME) return fail(NAME_TOO_LONG);
    return convert_file(label_template, input_name);
}

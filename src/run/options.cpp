#include "run/options.h"

#include <vector>

namespace {

constexpr std::string_view INCORRECT_ARGUMENTS = "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n";
constexpr std::string_view NAME_TOO_LONG = "error: Filename too long!\n";
constexpr std::string_view LINE_BREAK_IN_TEMPLATE = "error: Label string holds a line break!\n";
constexpr std::string_view MISSING_MAP_NAME = "error: Option -o needs a file name!\n";
constexpr std::string_view UNKNOWN_OPTION = "error: Unknown option: ";

constexpr std::string_view MAP_EXTENSION = ".mp";
constexpr std::string_view PREVIEW_EXTENSION = ".svg";

run_options refuse(run_options options, std::string_view message) {
    options.action = command::refuse;
    options.error = message;
    return options;
}

}  // namespace

std::string derive_output_name(std::string_view input_name) {
    std::string output(input_name);
    const std::size_t n = output.size();
    if (n >= 4 && output[n - 4] == '.' && (output[n - 3] == 't' || output[n - 3] == 'T')) output.resize(n - 4);
    output.append(MAP_EXTENSION);
    return output;
}

std::string derive_preview_name(std::string_view map_name) {
    std::string preview(map_name);
    if (preview.ends_with(MAP_EXTENSION)) preview.resize(preview.size() - MAP_EXTENSION.size());
    preview.append(PREVIEW_EXTENSION);
    return preview;
}

run_options parse_options(int argc, const char* const* argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    run_options options;
    if (args.empty()) return options;

    // Options come first; "--" ends them, so that a template may start with a dash.
    std::size_t i = 0;
    while (i < args.size()) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return refuse(options, MISSING_MAP_NAME);
            options.map_name = args[i + 1];
            i += 2;
            continue;
        }
        if (!arg.starts_with("--")) break;
        if (arg == "--help" || arg == "--version") {
            options.action = arg == "--help" ? command::help : command::version;
            return options;
        }
        if (arg == "--svg") {
            options.svg = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--geodesic") {
            options.geodesic = true;
        } else {
            return refuse(options, std::string(UNKNOWN_OPTION).append(arg).append("\n"));
        }
        ++i;
    }

    const std::size_t positional = args.size() - i;
    if (positional < 1 || positional > 2) return refuse(options, INCORRECT_ARGUMENTS);
    if (positional == 2) options.label_template = args[i];
    // A line break in a label would end its line of the map early and break the file's structure.
    if (options.label_template.find_first_of("\r\n") != std::string::npos) return refuse(options, LINE_BREAK_IN_TEMPLATE);
    options.input_name = args.back();
    if (options.input_name.size() > MAX_INPUT_NAME) return refuse(options, NAME_TOO_LONG);
    if (options.map_name.empty()) options.map_name = derive_output_name(options.input_name);
    options.action = command::convert;
    return options;
}

/*
 * Turns the argument list into a run_options value, and derives the map and preview names from
 * other file names. parse_options walks the leading options with one index, then takes one or two
 * remaining arguments as label template and input file. Nothing is printed here: a wrong command
 * line comes back as command::refuse with its complete message in `error`. The action becomes
 * command::convert only after the last check, when the map name is filled in too.
 */
#include "run/options.h"

#include <optional>
#include <vector>

namespace {

constexpr std::string_view INCORRECT_ARGUMENTS = "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n";
constexpr std::string_view NAME_TOO_LONG = "error: Filename too long!\n";
constexpr std::string_view LINE_BREAK_IN_TEMPLATE = "error: Label string holds a line break!\n";
constexpr std::string_view MISSING_MAP_NAME = "error: Option -o needs a file name!\n";
// This and the two below are only beginnings: the offending argument and the line end are appended
// where the refusal is made.
constexpr std::string_view UNKNOWN_OPTION = "error: Unknown option: ";
constexpr std::string_view UNKNOWN_ENCODING = "error: Unknown encoding: ";
constexpr std::string_view UNKNOWN_CODE_PAGE = "error: Unknown code page: ";
constexpr std::string_view ENCODING_OPTION = "--encoding";
constexpr std::string_view CODE_PAGE_OPTION = "--code-page";

constexpr std::string_view MAP_EXTENSION = ".mp";
constexpr std::string_view PREVIEW_EXTENSION = ".svg";

// Works on a copy, so settings read before the mistake stay in the result; callers must go by
// `action`.
run_options refuse(run_options options, std::string_view message) {
    options.action = command::refuse;
    options.error = message;
    return options;
}

// An option with a value, as "--name VALUE" or "--name=VALUE": the value, or none when the
// argument is another option. Advances i past what it read.
std::optional<std::string_view> option_value(const std::vector<std::string_view>& args, std::size_t& i, std::string_view name) {
    const std::string_view arg = args[i];
    if (arg == name) {
        i += 2;
        // With the name as last argument the value is empty and i ends one past args.size().
        return i - 1 < args.size() ? args[i - 1] : std::string_view{};
    }
    // The size test guards the index after it, and the '=' test keeps a longer name such as
    // "--encodings" from matching.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        i += 1;
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

// "error: Unknown encoding: X (known: auto, utf-8, ...)"
std::string unknown_value(std::string_view message, std::string_view value, const std::string& known) {
    return std::string(message).append(value).append(" (known: ").append(known).append(")\n");
}

}  // namespace

std::string derive_output_name(std::string_view input_name) {
    std::string output(input_name);
    const std::size_t n = output.size();
    // Only the dot and the t are compared, in either case: "a.TXT" has n = 5, so the dot is at 1,
    // the T at 2, and "a" is kept.
    if (n >= 4 && output[n - 4] == '.' && (output[n - 3] == 't' || output[n - 3] == 'T')) output.resize(n - 4);
    output.append(MAP_EXTENSION);
    return output;
}

std::string derive_preview_name(std::string_view map_name) {
    std::string preview(map_name);
    // The comparison is case-sensitive: "europe.MP" becomes "europe.MP.svg".
    if (preview.ends_with(MAP_EXTENSION)) preview.resize(preview.size() - MAP_EXTENSION.size());
    preview.append(PREVIEW_EXTENSION);
    return preview;
}

run_options parse_options(int argc, const char* const* argv) {
    // Skips the program name, so argc must be at least 1.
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
        // option_value has already moved i past the option and its value, hence the `continue`
        // around the ++i at the loop's end.
        if (const auto name = option_value(args, i, ENCODING_OPTION)) {
            const std::optional<input_encoding> encoding = encoding_named(*name);
            if (!encoding) return refuse(options, unknown_value(UNKNOWN_ENCODING, *name, encoding_names()));
            options.encoding = *encoding;
            continue;
        }
        if (const auto number = option_value(args, i, CODE_PAGE_OPTION)) {
            const std::optional<int> page = code_page_named(*number);
            if (!page) return refuse(options, unknown_value(UNKNOWN_CODE_PAGE, *number, code_page_names()));
            options.code_page = *page;
            continue;
        }
        // A single dash or any plain word ends the options here; what follows is positional.
        if (!arg.starts_with("--")) break;
        if (arg == "--help" || arg == "--version") {
            options.action = arg == "--help" ? command::help : command::version;
            return options;
        }
        if (arg == "--svg") {
            options.svg = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else {
            return refuse(options, std::string(UNKNOWN_OPTION).append(arg).append("\n"));
        }
        ++i;
    }

    const std::size_t positional = args.size() - i;
    // If i ran past the end, the unsigned subtraction wrapped to a huge number, which is refused
    // here as well.
    if (positional < 1 || positional > 2) return refuse(options, INCORRECT_ARGUMENTS);
    if (positional == 2) options.label_template = args[i];
    // A line break in a label would end its line of the map early and break the file's structure.
    if (options.label_template.find_first_of("\r\n") != std::string::npos) return refuse(options, LINE_BREAK_IN_TEMPLATE);
    options.input_name = args.back();
    if (options.input_name.size() > MAX_INPUT_NAME) return refuse(options, NAME_TOO_LONG);
    // An empty name means that -o was not given, since -o refuses an empty value.
    if (options.map_name.empty()) options.map_name = derive_output_name(options.input_name);
    options.action = command::convert;
    return options;
}

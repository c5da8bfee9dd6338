#include "run/options.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view INCORRECT_ARGUMENTS = "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n";
constexpr std::string_view NAME_TOO_LONG = "error: Filename too long!\n";
constexpr std::string_view LINE_BREAK_IN_TEMPLATE = "error: Label string holds a line break!\n";
constexpr std::string_view MISSING_MAP_NAME = "error: Option -o needs a file name!\n";
constexpr std::string_view UNKNOWN_OPTION = "error: Unknown option: ";

constexpr std::string_view NEEDS_VALUE = "error: Option needs a value: ";
constexpr std::string_view BAD_MAP_ID = "error: Option --map-id needs eight digits!\n";
constexpr std::string_view BAD_ID_NUMBER = "error: Option needs a number from 1 to 65535: ";
constexpr std::string_view BAD_LABEL_LENGTH = "error: Option --label-length needs a number from 1 up!\n";
constexpr std::string_view LINE_BREAK_IN_MAP_NAME = "error: Map name holds a line break!\n";
constexpr std::string_view UNKNOWN_LABEL_FIELD = "error: Unknown label field: ";
constexpr std::string_view UNMATCHED_BRACE = "error: Label format has an unmatched brace!\n";
constexpr std::string_view TWO_LABELS = "error: Give either a label string or --label, not both!\n";

constexpr std::string_view MAP_EXTENSION = ".mp";
constexpr std::string_view PREVIEW_EXTENSION = ".svg";
constexpr std::string_view TYP_EXTENSION = ".typ.txt";
constexpr std::string_view IMAGE_EXTENSION = ".img";
constexpr std::size_t MAP_ID_DIGITS = 8;
constexpr unsigned LARGEST_ID = 65535;

// The options that take a value, as the next argument.
constexpr std::string_view VALUE_OPTIONS[] = {"--map-id", "--map-name", "--family-id", "--product-id",
                                               "--mkgmap",  "--label",    "--label-length"};

run_options refuse(run_options options, std::string_view message) {
    options.action = command::refuse;
    options.error = message;
    return options;
}

// The whole text as a decimal number, or false.
bool read_number(std::string_view text, std::size_t& value) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

bool read_id(std::string_view text, std::uint16_t& id) {
    std::size_t value = 0;
    if (!read_number(text, value) || value < 1 || value > LARGEST_ID) return false;
    id = static_cast<std::uint16_t>(value);
    return true;
}

bool all_digits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// Takes one option's value; an empty error when it is taken.
std::string take_value(run_options& options, std::string_view option, std::string_view value) {
    const std::string bad_id = std::string(BAD_ID_NUMBER).append(option).append("\n");
    if (option == "--map-id") {
        if (value.size() != MAP_ID_DIGITS || !all_digits(value)) return std::string(BAD_MAP_ID);
        options.map.id = value;
    } else if (option == "--map-name") {
        if (value.find_first_of("\r\n") != std::string_view::npos) return std::string(LINE_BREAK_IN_MAP_NAME);
        options.map.name = value;
    } else if (option == "--family-id") {
        if (!read_id(value, options.device.family_id)) return bad_id;
    } else if (option == "--product-id") {
        if (!read_id(value, options.device.product_id)) return bad_id;
    } else if (option == "--mkgmap") {
        if (value.empty()) return std::string(NEEDS_VALUE).append(option).append("\n");
        options.mkgmap = value;
    } else if (option == "--label") {
        if (value.find_first_of("\r\n") != std::string_view::npos) return std::string(LINE_BREAK_IN_TEMPLATE);
        std::string unknown;
        switch (parse_label_format(value, options.label_fields, unknown)) {
            case label_format_error::none: break;
            case label_format_error::unknown_field: return std::string(UNKNOWN_LABEL_FIELD).append(unknown).append("\n");
            case label_format_error::unmatched_brace: return std::string(UNMATCHED_BRACE);
        }
    } else if (option == "--label-length") {
        if (!read_number(value, options.label_length) || options.label_length == 0) return std::string(BAD_LABEL_LENGTH);
    }
    return {};
}

bool takes_value(std::string_view arg) {
    for (const std::string_view option : VALUE_OPTIONS) {
        if (arg == option) return true;
    }
    return false;
}

}  // namespace

std::string derive_typ_name(std::string_view map_name) {
    std::string name(map_name);
    if (name.ends_with(MAP_EXTENSION)) name.resize(name.size() - MAP_EXTENSION.size());
    return name.append(TYP_EXTENSION);
}

std::string derive_image_name(std::string_view map_name) {
    std::string name(map_name);
    if (name.ends_with(MAP_EXTENSION)) name.resize(name.size() - MAP_EXTENSION.size());
    return name.append(IMAGE_EXTENSION);
}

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
        if (takes_value(arg)) {
            if (i + 1 >= args.size()) return refuse(options, std::string(NEEDS_VALUE).append(arg).append("\n"));
            const std::string error = take_value(options, arg, args[i + 1]);
            if (!error.empty()) return refuse(options, error);
            i += 2;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            options.action = arg == "--help" ? command::help : command::version;
            return options;
        }
        if (arg == "--svg") {
            options.svg = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--types") {
            options.map.types = true;
        } else if (arg == "--typ") {
            options.typ = true;
        } else if (arg == "--img") {
            options.img = true;
        } else {
            return refuse(options, std::string(UNKNOWN_OPTION).append(arg).append("\n"));
        }
        ++i;
    }

    const std::size_t positional = args.size() - i;
    if (positional < 1 || positional > 2) return refuse(options, INCORRECT_ARGUMENTS);
    if (positional == 2 && options.label_fields.given) return refuse(options, TWO_LABELS);
    if (positional == 2) options.label_template = args[i];
    // The device map needs its TYP file, and the TYP file describes the groups' line types.
    if (options.img) options.typ = true;
    if (options.typ) options.map.types = true;
    // A line break in a label would end its line of the map early and break the file's structure.
    if (options.label_template.find_first_of("\r\n") != std::string::npos) return refuse(options, LINE_BREAK_IN_TEMPLATE);
    options.input_name = args.back();
    if (options.input_name.size() > MAX_INPUT_NAME) return refuse(options, NAME_TOO_LONG);
    if (options.map_name.empty()) options.map_name = derive_output_name(options.input_name);
    options.action = command::convert;
    return options;
}

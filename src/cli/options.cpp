#include "cli/options.h"

#include <sys/stat.h>

#include <charconv>
#include <utility>
#include <optional>
#include <vector>

#include "common/airspace_group.h"
#include "common/altitude.h"
#include "common/angles.h"
#include "common/ascii.h"

namespace {

constexpr std::string_view INCORRECT_ARGUMENTS = "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n";
constexpr std::string_view NAME_TOO_LONG = "error: Filename too long!\n";
constexpr std::string_view LINE_BREAK_IN_TEMPLATE = "error: Label string holds a line break!\n";
constexpr std::string_view UNKNOWN_OPTION = "error: Unknown option: ";
constexpr std::string_view SEVERAL_INPUTS_NEED_MAP = "error: Several inputs need -o MAP!\n";
constexpr std::string_view TEMPLATE_TWICE = "error: The label string is given twice!\n";
constexpr std::string_view STANDARD_INPUT_NEEDS_MAP = "error: Reading standard input needs -o MAP!\n";
constexpr std::string_view PREVIEW_NEEDS_MAP_FILE = "error: --svg needs a map file, not -o -!\n";
constexpr std::string_view UNKNOWN_ENCODING = "error: Unknown encoding: ";
constexpr std::string_view UNKNOWN_CODE_PAGE = "error: Unknown code page: ";
constexpr std::string_view CHECK_WRITES_NO_MAP = "error: --check writes no map: it takes neither -o nor --svg!\n";
constexpr std::string_view CHECK_WRITES_NO_FILES = "error: --check writes no map: it takes neither --geojson nor --kml!\n";
constexpr std::string_view FILES_NEED_MAP_FILE = "error: --geojson and --kml need a map file, not -o -!\n";
constexpr std::string_view UNKNOWN_LABEL_FIELD = "error: Unknown label field: ";
constexpr std::string_view UNMATCHED_BRACE = "error: Label format has an unmatched brace!\n";
constexpr std::string_view TWO_LABELS = "error: Give either a label string or --label, not both!\n";
constexpr std::string_view DEVICE_MAP_NEEDS_MAP_FILE = "error: --typ and --img need a map file, not -o -!\n";
constexpr std::string_view CHECK_BUILDS_NO_DEVICE_MAP = "error: --check writes no map: it takes neither --typ nor --img!\n";
constexpr std::string_view UNKNOWN_FORMAT = "error: Unknown format: ";
constexpr std::string_view UNKNOWN_CHECK = "error: Unknown check: ";
constexpr std::string_view FORMAT_NEEDS_CHECK = "error: --format and --no-check go with --check!\n";
constexpr std::string_view BAD_ALTITUDE = "error: Option --below needs a flight level or a height above sea level: ";

constexpr std::string_view END_OF_OPTIONS = "--";
constexpr std::string_view LONG_PREFIX = "--";
constexpr char VALUE_SEPARATOR = '=';

constexpr std::string_view MAP_EXTENSION = ".mp";
constexpr std::string_view PREVIEW_EXTENSION = ".svg";
constexpr std::string_view GEOJSON_EXTENSION = ".geojson";
constexpr std::string_view KML_EXTENSION = ".kml";
constexpr std::string_view TYP_EXTENSION = ".typ.txt";
constexpr std::string_view IMAGE_EXTENSION = ".img";
// A first name with one of these endings (in any case) is an input, even when there is no such file.
constexpr std::string_view INPUT_EXTENSIONS[] = {".txt", ".openair"};
constexpr std::size_t MAP_ID_DIGITS = 8;
constexpr unsigned LARGEST_ID = 65535;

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

// Characters of UTF-8 text: every byte but those that continue a character.
std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Each sets what its option stands for; false when the value is refused.
// A flag: its option only turns it on.
template <bool run_options::*FLAG>
bool set_flag(run_options& o, std::string_view) {
    o.*FLAG = true;
    return true;
}
bool set_output(run_options& o, std::string_view value) {
    o.map_name = value;
    return !value.empty();
}
bool set_template(run_options& o, std::string_view value) {
    o.label_template = value;
    o.template_given = true;
    return true;
}
// "error: Unknown encoding: X (known: auto, utf-8, ...)", left in o.error for apply_option.
bool refuse_value(run_options& o, std::string_view message, std::string_view value, const std::string& known) {
    o.error = std::string(message).append(value).append(" (known: ").append(known).append(")\n");
    return false;
}
struct format_name {
    std::string_view name;
    report_format format;
};
constexpr format_name FORMATS[] = {
    {"gnu", report_format::gnu}, {"json", report_format::json}, {"github", report_format::github}};
bool set_format(run_options& o, std::string_view value) {
    o.format_given = true;
    for (const format_name& row : FORMATS) {
        if (row.name == value) {
            o.format = row.format;
            return true;
        }
    }
    return refuse_value(o, UNKNOWN_FORMAT, value, "gnu, json, github");
}
bool set_no_check(run_options& o, std::string_view value) {
    o.format_given = true;
    const std::optional<check_kind> kind = check_named(value);
    if (!kind) return refuse_value(o, UNKNOWN_CHECK, value, check_names());
    o.checks_off |= check_bit(*kind);
    return true;
}
bool set_encoding(run_options& o, std::string_view value) {
    const std::optional<input_encoding> encoding = encoding_named(value);
    if (!encoding) return refuse_value(o, UNKNOWN_ENCODING, value, encoding_names());
    o.encoding = *encoding;
    return true;
}
bool set_code_page(run_options& o, std::string_view value) {
    const std::optional<int> page = code_page_named(value);
    if (!page) return refuse_value(o, UNKNOWN_CODE_PAGE, value, code_page_names());
    // The map declares it, the TYP file and mkgmap are given it, and the labels are written in it.
    o.map.code_page = *page;
    o.code_page_given = true;
    o.device.code_page = static_cast<unsigned>(*page);
    return true;
}
bool set_types(run_options& o, std::string_view) {
    o.map.types = true;
    return true;
}
bool set_mkgmap(run_options& o, std::string_view value) {
    o.mkgmap = value;
    return !value.empty();
}
bool set_map_id(run_options& o, std::string_view value) {
    o.map.id = value;
    return value.size() == MAP_ID_DIGITS && value.find_first_not_of("0123456789") == std::string_view::npos;
}
bool set_map_name(run_options& o, std::string_view value) {
    o.map.name = value;
    o.map_name_given = true;
    return !holds_line_break(value);
}
bool set_family_id(run_options& o, std::string_view value) { return read_id(value, o.device.family_id); }
bool set_product_id(run_options& o, std::string_view value) { return read_id(value, o.device.product_id); }
bool set_label_length(run_options& o, std::string_view value) {
    return read_number(value, o.label_length) && o.label_length > 0;
}
// A refused format leaves its own message in o.error.
bool set_label(run_options& o, std::string_view value) {
    if (holds_line_break(value)) {
        o.error = LINE_BREAK_IN_TEMPLATE;
        return false;
    }
    std::string unknown;
    switch (parse_label_format(value, o.label_fields, unknown)) {
        case label_format_error::none: return true;
        case label_format_error::unknown_field: o.error = std::string(UNKNOWN_LABEL_FIELD).append(unknown).append("\n"); break;
        case label_format_error::unmatched_brace: o.error = UNMATCHED_BRACE; break;
    }
    return false;
}
bool set_below(run_options& o, std::string_view value) {
    o.filters.below = value;
    return !value.empty();
}
// Appends the comma-separated words of a list; false when a word is empty.
bool take_words(std::string_view list, std::vector<std::string>& words) {
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view word = strip_blanks(list.substr(0, comma));
        if (word.empty()) return false;
        words.emplace_back(word);
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}
bool read_degrees(std::string_view text, double& degrees) {
    text = strip_blanks(text);
    if (text.empty() || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    return error == std::errc{} && end == text.data() + text.size();
}
// W,S,E,N: a west edge east of the east edge spans the antimeridian. A value without a comma
// names a file of DP lines instead.
bool set_within(run_options& o, std::string_view value) {
    const std::string_view typed = value;
    if (!value.empty() && value.find(',') == std::string_view::npos) {
        o.filters.within = typed;
        o.filters.within_file = true;
        return true;
    }
    o.filters.within_file = false;
    double edges[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? value.find(',') : value.size();
        if (comma == std::string_view::npos || !read_degrees(value.substr(0, comma), edges[i])) return false;
        value.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    const region_box box{edges[0], edges[1], edges[2], edges[3]};
    const auto longitude = [](double d) { return d >= -HALF_TURN_DEG && d <= HALF_TURN_DEG; };
    const auto latitude = [](double d) { return d >= -QUARTER_TURN_DEG && d <= QUARTER_TURN_DEG; };
    if (!longitude(box.west) || !longitude(box.east) || !latitude(box.south) || !latitude(box.north)) return false;
    if (box.south >= box.north || box.west == box.east) return false;
    o.filters.within_box = box;
    o.filters.within = typed;
    return true;
}
bool set_only(run_options& o, std::string_view value) { return take_words(value, o.filters.only); }
bool set_skip(run_options& o, std::string_view value) { return take_words(value, o.filters.skip); }
bool ask_help(run_options& o, std::string_view) {
    o.action = command::help;
    return true;
}
bool ask_version(run_options& o, std::string_view) {
    o.action = command::version;
    return true;
}

struct option_row {
    std::string_view name;        // "--output"
    char short_name;              // '-o' is given as 'o'; 0 when there is none
    std::string_view value_name;  // what the value is, for the message when it is missing; empty for a flag
    bool (*apply)(run_options&, std::string_view value);
};

// An option with a value takes it as "--name VALUE" or "--name=VALUE", and "-x VALUE" or "-xVALUE".
constexpr option_row OPTIONS[] = {
    {"--output", 'o', "a file name", set_output},
    {"--template", 0, "a label string", set_template},
    {"--svg", 0, {}, set_flag<&run_options::svg>},
    {"--geojson", 0, {}, set_flag<&run_options::geojson>},
    {"--kml", 0, {}, set_flag<&run_options::kml>},
    {"--strict", 0, {}, set_flag<&run_options::strict>},
    {"--check", 0, {}, set_flag<&run_options::check>},
    {"--lint", 0, {}, set_flag<&run_options::check>},
    {"--format", 0, "gnu, json or github", set_format},
    {"--no-check", 0, "a check's name", set_no_check},
    {"--geodesic", 0, {}, set_flag<&run_options::geodesic>},
    {"--label", 0, "a label format", set_label},
    {"--label-length", 0, "a number from 1 up", set_label_length},
    {"--types", 0, {}, set_types},
    {"--typ", 0, {}, set_flag<&run_options::typ>},
    {"--img", 0, {}, set_flag<&run_options::img>},
    {"--mkgmap", 0, "a program", set_mkgmap},
    {"--map-id", 0, "eight digits", set_map_id},
    {"--map-name", 0, "a name without a line break", set_map_name},
    {"--family-id", 0, "a number from 1 to 65535", set_family_id},
    {"--product-id", 0, "a number from 1 to 65535", set_product_id},
    {"--encoding", 0, "an encoding name", set_encoding},
    {"--code-page", 0, "a code page number", set_code_page},
    {"--below", 0, "an altitude", set_below},
    {"--only", 0, "a list of words", set_only},
    {"--skip", 0, "a list of words", set_skip},
    {"--within", 0, "W,S,E,N in degrees or a file", set_within},
    {"--keep-duplicates", 0, {}, set_flag<&run_options::keep_duplicates>},
    {"--help", 'h', {}, ask_help},
    {"--version", 'V', {}, ask_version},
};

const option_row* long_option(std::string_view name) {
    for (const option_row& row : OPTIONS) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

const option_row* short_option(char name) {
    for (const option_row& row : OPTIONS) {
        if (row.short_name != 0 && row.short_name == name) return &row;
    }
    return nullptr;
}

std::string unknown_option(std::string_view arg) { return std::string(UNKNOWN_OPTION).append(arg).append("\n"); }

// "error: Option -o needs a file name!"
std::string missing_value(std::string_view given, const option_row& row) {
    return std::string("error: Option ").append(given).append(" needs ").append(row.value_name).append("!\n");
}

// Applies the option at args[i], which starts with a dash, taking its value from the next
// argument when it has none attached. Returns the message that refuses it, or nothing.
std::string apply_option(run_options& options, const std::vector<std::string_view>& args, std::size_t& i) {
    const std::string_view arg = args[i];
    const option_row* row = nullptr;
    std::string_view given;  // the option's name as given, for a message
    bool attached = false;
    std::string_view value;
    if (arg.starts_with(LONG_PREFIX)) {
        const std::size_t separator = arg.find(VALUE_SEPARATOR);
        given = arg.substr(0, separator);
        row = long_option(given);
        if (separator != std::string_view::npos) {
            attached = true;
            value = arg.substr(separator + 1);
        }
    } else {
        given = arg.substr(0, 2);
        row = short_option(arg[1]);
        if (arg.size() > 2) {
            attached = true;
            value = arg.substr(2);
        }
    }
    if (row == nullptr || (row->value_name.empty() && attached)) return unknown_option(arg);
    if (!row->value_name.empty() && !attached) {
        if (i + 1 >= args.size()) return missing_value(given, *row);
        value = args[++i];
    }
    if (!row->apply(options, value)) return options.error.empty() ? missing_value(given, *row) : std::exchange(options.error, {});
    return {};
}

bool names_existing_file(const std::string& name) {
    struct stat status {};
    return lstat(name.c_str(), &status) == 0;  // a link that leads nowhere counts
}

bool looks_like_input(std::string_view name) {
    for (const std::string_view extension : INPUT_EXTENSIONS) {
        if (name.size() >= extension.size() && same_word(name.substr(name.size() - extension.size()), extension)) return true;
    }
    return false;
}

// The map's file name without its folder and its extension: maps/alps.mp -> alps.
std::string map_base_name(std::string_view map_name) {
    const std::size_t slash = map_name.rfind('/');
    if (slash != std::string_view::npos) map_name.remove_prefix(slash + 1);
    const std::size_t dot = map_name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) map_name = map_name.substr(0, dot);
    return std::string(map_name);
}

// Only a flight level or a height above sea level can be compared with every lower limit.
bool is_below_altitude(std::string_view text) {
    const altitude_reference reference = read_altitude(text).reference;
    return reference == altitude_reference::sea_level || reference == altitude_reference::flight_level;
}

run_options refuse(run_options options, std::string_view message) {
    options.action = command::refuse;
    options.error = message;
    return options;
}

}  // namespace

namespace {

// A file beside the map: its name with a final .mp replaced by the extension, or the extension
// appended to a name without it.
std::string beside_map(std::string_view map_name, std::string_view extension) {
    std::string name(map_name);
    if (name.ends_with(MAP_EXTENSION)) name.resize(name.size() - MAP_EXTENSION.size());
    return name.append(extension);
}

}  // namespace

std::string derive_typ_name(std::string_view map_name) { return beside_map(map_name, TYP_EXTENSION); }

std::string derive_image_name(std::string_view map_name) { return beside_map(map_name, IMAGE_EXTENSION); }

std::string derive_output_name(std::string_view input_name) {
    std::string output(input_name);
    const std::size_t n = output.size();
    if (n >= 4 && output[n - 4] == '.' && (output[n - 3] == 't' || output[n - 3] == 'T')) output.resize(n - 4);
    output.append(MAP_EXTENSION);
    return output;
}

std::string derive_preview_name(std::string_view map_name) { return beside_map(map_name, PREVIEW_EXTENSION); }

std::string derive_geojson_name(std::string_view map_name) { return beside_map(map_name, GEOJSON_EXTENSION); }

std::string derive_kml_name(std::string_view map_name) { return beside_map(map_name, KML_EXTENSION); }

run_options parse_options(int argc, const char* const* argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    run_options options;
    if (args.empty()) return options;

    // Options stand anywhere before "--"; "-" alone is a name. After a refusal the rest is still
    // read, so that the message goes where -o - wants it, but the first refusal is the one told.
    std::vector<std::string_view> names;
    std::string refusal;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || !arg.starts_with('-') || arg == STANDARD_STREAM) {
            names.push_back(arg);
        } else if (arg == END_OF_OPTIONS) {
            options_ended = true;
        } else {
            std::string message = apply_option(options, args, i);
            if (refusal.empty()) refusal = std::move(message);
        }
        if (refusal.empty() && (options.action == command::help || options.action == command::version)) return options;
    }
    if (!refusal.empty()) return refuse(options, refusal);
    if (!options.filters.below.empty() && !is_below_altitude(options.filters.below)) {
        return refuse(options, std::string(BAD_ALTITUDE).append(options.filters.below).append("\n"));
    }

    if (names.empty()) return refuse(options, INCORRECT_ARGUMENTS);
    // A first name that is a file, or looks like an input's, makes every name an input; else it
    // is the label string, and one input follows.
    const bool several = names.size() > 1 && (names_existing_file(std::string(names.front())) || looks_like_input(names.front()));
    if (!several && names.size() > 2) return refuse(options, INCORRECT_ARGUMENTS);
    if (options.label_fields.given && ((!several && names.size() == 2) || options.template_given)) return refuse(options, TWO_LABELS);
    if (!several && names.size() == 2) {
        if (options.template_given) return refuse(options, TEMPLATE_TWICE);
        options.label_template = names.front();
        names.erase(names.begin());
    }
    // A line break in a label would end its line of the map early and break the file's structure.
    if (holds_line_break(options.label_template)) return refuse(options, LINE_BREAK_IN_TEMPLATE);
    options.input_names.assign(names.begin(), names.end());
    for (const std::string& name : options.input_names) {
        if (name.size() > MAX_INPUT_NAME) return refuse(options, NAME_TOO_LONG);
    }
    options.input_name = options.input_names.front();
    if (options.format_given && !options.check) return refuse(options, FORMAT_NEEDS_CHECK);
    if (several && !options.check && options.map_name.empty()) return refuse(options, SEVERAL_INPUTS_NEED_MAP);
    // The map is named by its file, as one map of several inputs has no name of its own.
    if (several && !options.map_name_given && !writes_standard_output(options) && !options.check) {
        options.map.name = map_base_name(options.map_name);
    }
    if (options.check) {
        if (!options.map_name.empty() || options.svg) return refuse(options, CHECK_WRITES_NO_MAP);
        if (options.geojson || options.kml) return refuse(options, CHECK_WRITES_NO_FILES);
    } else if (options.map_name.empty()) {
        if (reads_standard_input(options)) return refuse(options, STANDARD_INPUT_NEEDS_MAP);
        options.map_name = derive_output_name(options.input_name);
    }
    if (options.svg && writes_standard_output(options)) return refuse(options, PREVIEW_NEEDS_MAP_FILE);
    if ((options.geojson || options.kml) && writes_standard_output(options)) return refuse(options, FILES_NEED_MAP_FILE);
    // The device map needs its TYP file, and the TYP file describes the groups' line types.
    if (options.img) options.typ = true;
    if (options.typ) options.map.types = true;
    if (options.typ && options.check) return refuse(options, CHECK_BUILDS_NO_DEVICE_MAP);
    if (options.typ && writes_standard_output(options)) return refuse(options, DEVICE_MAP_NEEDS_MAP_FILE);
    // mkgmap would refuse it as the description only after the map and the TYP file are written.
    if (options.img && character_count(options.map.name) > MAX_DEVICE_MAP_NAME) {
        return refuse(options, "error: --map-name is longer than the " + std::to_string(MAX_DEVICE_MAP_NAME) +
                                   " characters that a device map (--img) takes!\n");
    }
    options.action = command::convert;
    return options;
}

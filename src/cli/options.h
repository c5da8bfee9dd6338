// The command line: options anywhere up to "--", an optional label template and the input file,
// or two inputs or more.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "mapout/map_writer.h"
#include "device/typ_writer.h"
#include "run/record_filter.h"
#include "run/warnings.h"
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
    std::string input_name;  // the first input, the only one but with several
    std::vector<std::string> input_names;  // every input, in order
    std::string map_name;  // -o MAP, or the name derived from the input's; "-": standard output
    bool svg = false;      // --svg: a preview beside the map
    bool geojson = false;  // --geojson: the airspaces as GeoJSON beside the map
    bool kml = false;      // --kml: the airspaces as 3D volumes in KML beside the map
    bool strict = false;   // --strict: any warning fails the run
    bool check = false;    // --check, --lint: warnings as with --strict, the checks, and no map at all
    report_format format = report_format::gnu;  // --format: how --check prints its warnings
    bool format_given = false;
    check_set checks_off = 0;  // --no-check NAME, for each NAME
    bool geodesic = false; // --geodesic: circles and arcs on the WGS84 ellipsoid
    map_settings map;      // --map-id, --map-name, --types, --code-page
    bool map_name_given = false;  // --map-name: with several inputs the map is named by its file else
    bool keep_duplicates = false;  // --keep-duplicates: airspaces that several inputs share stay in each
    bool code_page_given = false;  // --code-page: else a UTF-8 input's map takes the page its labels need
    bool typ = false;      // --typ: the TYP file beside the map (implies --types)
    bool img = false;      // --img: the device's map file beside the map (implies --typ)
    typ_settings device;   // --family-id, --product-id
    std::string mkgmap;    // --mkgmap PATH; empty: found on the PATH
    label_format label_fields;     // --label FORMAT
    std::size_t label_length = 0;  // --label-length N; 0 for no limit
    input_encoding encoding = input_encoding::automatic;  // --encoding NAME
    filter_settings filters;  // --below, --only, --skip, --within
    bool standard_output_closed = false;  // descriptor 1 was closed when the program started
};

// The longest map name (--map-name) that mkgmap takes as a device map's description.
constexpr std::size_t MAX_DEVICE_MAP_NAME = 50;

run_options parse_options(int argc, const char* const* argv);

inline bool reads_standard_input(const run_options& options) { return options.input_name == STANDARD_STREAM; }
inline bool several_inputs(const run_options& options) { return options.input_names.size() > 1; }
inline bool writes_standard_output(const run_options& options) { return options.map_name == STANDARD_STREAM; }

// europe.txt -> europe.mp; a name without a three-letter extension starting with t gets .mp added.
std::string derive_output_name(std::string_view input_name);

// The TYP file beside the map: europe.mp -> europe.typ.txt.
std::string derive_typ_name(std::string_view map_name);

// The device's map file beside the map: europe.mp -> europe.img.
std::string derive_image_name(std::string_view map_name);

// The preview beside the map: europe.mp -> europe.svg; a name not ending in .mp gets .svg added.
std::string derive_preview_name(std::string_view map_name);

// The GeoJSON and the KML file beside the map, named as the preview is: europe.geojson, europe.kml.
std::string derive_geojson_name(std::string_view map_name);
std::string derive_kml_name(std::string_view map_name);

#include "cli/convert_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "mapout/map_writer.h"
#include "device/typ_writer.h"
#include "run/conversion.h"
#include "run/line_reader.h"
#include "device/map_compiler.h"
#include "common/utf8.h"
#include "files/replacing_file.h"
#include "geojsonout/geojson_writer.h"
#include "cli/exit_status.h"
#include "kmlout/kml_writer.h"
#include "text/text_codec.h"

namespace {

constexpr const char* OPENING_FAILED = "error: Unsuccessful file opening!\n";
constexpr const char* READING_FAILED = "error: Unsuccessful file reading!\n";
constexpr const char* WRITING_FAILED = "error: Unsuccessful file writing!\n";
constexpr const char* CLOSING_FAILED = "error: Unsuccessful file closing!\n";
constexpr const char* MAP_IS_INPUT = "error: The map would replace the input!\n";
constexpr const char* PREVIEW_IS_INPUT = "error: The preview would replace the input!\n";
constexpr const char* GEOJSON_IS_INPUT = "error: The GeoJSON file would replace the input!\n";
constexpr const char* KML_IS_INPUT = "error: The KML file would replace the input!\n";
constexpr const char* TYP_IS_INPUT = "error: The TYP file would replace the input!\n";
constexpr const char* IMAGE_IS_INPUT = "error: The device map would replace the input!\n";
constexpr const char* MKGMAP_NOT_FOUND = "error: mkgmap not found!\n";
constexpr const char* COMPILER_FAILED = "error: The map compiler failed!\n";
constexpr const char* STRICT_FAILED = "error: Lines not understood, no map written!\n";
constexpr const char* CHECK_FAILED = "error: Warnings found, no map written!\n";
constexpr const char* CODE_PAGE_MISSING = "error: Code page not available!\n";
constexpr const char* REGION_FAILED = "error: The region could not be made!\n";
constexpr const char* REGION_LINE_REFUSED = "error: The region file holds a line other than DP!\n";
constexpr std::string_view PROGRAM_NAME = "zelkor";
constexpr const char* STANDARD_OUTPUT_CLOSED = "error: Standard output is closed!\n";

// The fixed message, and the reason on standard error.
int fail(std::FILE* messages, const char* message, const std::string& reason) {
    std::fputs(message, messages);
    std::fflush(messages);
    std::fprintf(stderr, "zelkor: %s\n", reason.c_str());
    return EXIT_FAILED;
}

// "cannot read input europe.txt: Is a directory"
std::string because(std::string_view what, std::string_view name, int error) {
    return std::string(what).append(" ").append(name).append(": ").append(std::strerror(error));
}

std::string resolved(const std::string& name) {
    char* path = realpath(name.c_str(), nullptr);
    if (path == nullptr) return {};
    std::string result(path);
    std::free(path);
    return result;
}

// True when the open input is the very file that `status` describes.
bool is_input_file(std::FILE* input, const struct stat& status) {
    struct stat opened {};
    return fstat(fileno(input), &opened) == 0 && S_ISREG(opened.st_mode) && S_ISREG(status.st_mode) &&
           opened.st_dev == status.st_dev && opened.st_ino == status.st_ino;
}

// True when the output would take the input's own place: the same name, or the file that a link
// at the input's name leads to. A link at the output's name is replaced, not written through.
// Standard input has no name: then the file at the output's name must not be the one it reads.
// Standard output is written in place: it must not be the input file.
bool replaces_input(const std::string& input_name, std::FILE* input, const std::string& output_name) {
    struct stat status {};
    if (output_name == STANDARD_STREAM) return fstat(STDOUT_FILENO, &status) == 0 && is_input_file(input, status);
    if (input_name == STANDARD_STREAM) return lstat(output_name.c_str(), &status) == 0 && is_input_file(input, status);
    const std::size_t slash = output_name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : output_name.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? output_name : output_name.substr(slash + 1);
    const std::string input_path = resolved(input_name);
    const std::string map_folder = resolved(folder);
    return !input_path.empty() && !map_folder.empty() && input_path == map_folder + (map_folder.ends_with('/') ? "" : "/") + leaf;
}

// An input, open for reading.
struct open_input {
    std::string_view name;  // as warnings and messages name it
    const std::string* path = nullptr;
    std::FILE* file = nullptr;
};

void close_inputs(std::vector<open_input>& inputs) {
    for (open_input& input : inputs) {
        if (input.file != nullptr && input.file != stdin) std::fclose(input.file);
        input.file = nullptr;
    }
}

// The input whose place the output would take, or none.
const open_input* input_replaced(const std::vector<open_input>& inputs, const std::string& output_name) {
    for (const open_input& input : inputs) {
        if (replaces_input(*input.path, input.file, output_name)) return &input;
    }
    return nullptr;
}

// The map on its way: into a temporary file beside its name, onto standard output, or nowhere.
struct map_target {
    replacing_file file;
    bool to_standard_output = false;
    bool none = false;  // --check
};

// The GeoJSON and the KML file: written as the records come, like the preview, and put in place
// after it.
struct beside_file {
    bool wanted = false;
    std::string name;
    const char* is_input = nullptr;  // the message when it would replace the input
    std::string_view what;           // "GeoJSON file", for the reasons
    replacing_file file;
};

using beside_files = std::array<beside_file, 2>;

// Removes every temporary file still open: one never opened, or already put in place, is left
// as it is, so that every failure, wherever it comes, ends here.
void abandon(map_target& map, replacing_file& preview, replacing_file& typ, beside_files& files) {
    abandon_replacing(map.file);
    abandon_replacing(preview);
    abandon_replacing(typ);
    for (beside_file& f : files) abandon_replacing(f.file);
}

// The state a reading of the inputs starts from: the labels and outlines as the options ask.
conversion_state fresh_state(const run_options& options, text_codec& text) {
    conversion_state state;
    state.label_template = options.label_template;
    state.geodesic = options.geodesic;
    state.label_fields = options.label_fields;
    state.label_length = options.label_length;
    state.text = &text;
    return state;
}

// Writes the TYP file into its temporary file; false, with its error, when writing failed.
bool write_typ_file(const replacing_file& typ_file, const typ_settings& settings, int& error) {
    block_output typ;
    typ.file = typ_file.file;
    write_typ(typ, settings);
    error = typ.error;
    return !typ.failed;
}

// Empties a file written from its start, to write it again; false, with the error kept, when that fails.
bool start_over(block_output& output) {
    if (output.file == nullptr) return true;
    if (std::fflush(output.file) != 0 || ftruncate(fileno(output.file), 0) != 0 || std::fseek(output.file, 0, SEEK_SET) != 0) {
        output.error = errno;
        return false;
    }
    return true;
}

// Reports what became of the device map, and returns the exit status.
int report_image(std::FILE* messages, const compile_outcome& outcome, const compile_request& request) {
    switch (outcome.status) {
        case compile_status::done: return EXIT_DONE;
        case compile_status::not_started:
            if (outcome.error == ENOENT || outcome.error == EACCES || outcome.error == ENOEXEC) {
                return fail(messages, MKGMAP_NOT_FOUND, because("cannot run", request.mkgmap, outcome.error));
            }
            return fail(messages, COMPILER_FAILED, because("cannot start", request.mkgmap, outcome.error));
        case compile_status::no_folder:
            return fail(messages, OPENING_FAILED, because("cannot create a folder beside", request.image_name, outcome.error));
        case compile_status::failed:
            for (const std::string& line : outcome.lines) std::fprintf(stderr, "mkgmap: %s\n", line.c_str());
            return fail(messages, COMPILER_FAILED, outcome.reason);
        case compile_status::not_renamed:
            return fail(messages, CLOSING_FAILED, because("cannot write device map", request.image_name, outcome.error));
    }
    return EXIT_FAILED;
}

}  // namespace

// Standard output carries the map, or the findings of --format json and github.
std::FILE* message_stream(const run_options& options) {
    return writes_standard_output(options) || options.format != report_format::gnu ? stderr : stdout;
}

int run_convert(const run_options& options) {
    std::FILE* const messages = message_stream(options);
    // A map on standard output would go nowhere, and the run would pass for a success.
    if (writes_standard_output(options) && options.standard_output_closed) {
        return fail(messages, STANDARD_OUTPUT_CLOSED, "the map goes to standard output, which was closed when zelkor started");
    }
    install_interrupt_handlers();
    // Before any file is touched: a system whose iconv(3) lacks the code pages can't write labels.
    text_codec text;
    if (!open_text_codec(text, options.encoding, options.map.code_page)) {
        return fail(messages, CODE_PAGE_MISSING, "iconv cannot read code page " + std::to_string(options.map.code_page) + " or the input's encoding: " + std::strerror(errno));
    }
    // The device map needs mkgmap: without it, nothing is converted.
    std::string mkgmap;
    if (options.img) {
        std::string reason;
        mkgmap = find_mkgmap(options.mkgmap, reason);
        if (mkgmap.empty()) return fail(messages, MKGMAP_NOT_FOUND, reason);
    }
    const std::string_view map_name = writes_standard_output(options) ? STANDARD_OUTPUT_NAME : std::string_view(options.map_name);
    // Every input is opened before any output is made: a missing one changes nothing.
    std::vector<open_input> inputs;
    for (const std::string& path : options.input_names) {
        const bool standard = path == STANDARD_STREAM;
        open_input input{standard ? STANDARD_INPUT_NAME : std::string_view(path), &path, standard ? stdin : std::fopen(path.c_str(), "rb")};
        if (input.file == nullptr) {
            const int error = errno;
            close_inputs(inputs);
            return fail(messages, OPENING_FAILED, because("cannot open input", input.name, error));
        }
        inputs.push_back(input);
    }
    // The region of --within FILE, read before any output is made.
    filter_settings filters = options.filters;
    if (filters.within_file) {
        std::FILE* file = std::fopen(filters.within.c_str(), "rb");
        if (file == nullptr) {
            const int error = errno;
            close_inputs(inputs);
            return fail(messages, OPENING_FAILED, because("cannot open region", filters.within, error));
        }
        line_reader region_lines;
        region_lines.file = file;
        const std::size_t refused = read_region_file(region_lines, filters.within_outline);
        std::fclose(file);
        if (region_lines.failed || refused != 0) {
            close_inputs(inputs);
            if (region_lines.failed) return fail(messages, READING_FAILED, because("cannot read region", filters.within, region_lines.error));
            return fail(messages, REGION_LINE_REFUSED,
                        "region " + filters.within + ":" + std::to_string(refused) + ": not a DP line whose coordinates are understood");
        }
    }
    map_target map_file;
    map_file.none = options.check;
    map_file.to_standard_output = writes_standard_output(options);
    if (!map_file.none && input_replaced(inputs, options.map_name) != nullptr) {
        close_inputs(inputs);
        return fail(messages, MAP_IS_INPUT, std::string("map ").append(map_name).append(" is the input file itself"));
    }
    const std::string preview_name = options.svg ? derive_preview_name(options.map_name) : std::string();
    if (options.svg && input_replaced(inputs, preview_name) != nullptr) {
        close_inputs(inputs);
        return fail(messages, PREVIEW_IS_INPUT, "preview " + preview_name + " is the input file itself");
    }
    const std::string typ_name = options.typ ? derive_typ_name(options.map_name) : std::string();
    if (options.typ && input_replaced(inputs, typ_name) != nullptr) {
        close_inputs(inputs);
        return fail(messages, TYP_IS_INPUT, "TYP file " + typ_name + " is the input file itself");
    }
    beside_files beside;
    beside[0].wanted = options.geojson;
    beside[0].name = options.geojson ? derive_geojson_name(options.map_name) : std::string();
    beside[0].is_input = GEOJSON_IS_INPUT;
    beside[0].what = "GeoJSON file";
    beside[1].wanted = options.kml;
    beside[1].name = options.kml ? derive_kml_name(options.map_name) : std::string();
    beside[1].is_input = KML_IS_INPUT;
    beside[1].what = "KML file";
    for (const beside_file& f : beside) {
        if (f.wanted && input_replaced(inputs, f.name) != nullptr) {
            close_inputs(inputs);
            return fail(messages, f.is_input, std::string(f.what).append(" ").append(f.name).append(" is the input file itself"));
        }
    }
    const std::string image_name = options.img ? derive_image_name(options.map_name) : std::string();
    if (options.img && input_replaced(inputs, image_name) != nullptr) {
        close_inputs(inputs);
        return fail(messages, IMAGE_IS_INPUT, "device map " + image_name + " is the input file itself");
    }
    if (options.img && !may_replace(image_name)) {
        const int error = errno;
        close_inputs(inputs);
        return fail(messages, OPENING_FAILED, because("cannot create device map", image_name, error));
    }
    if (!map_file.none && !map_file.to_standard_output && !open_replacing(map_file.file, options.map_name)) {
        const int error = errno;
        close_inputs(inputs);
        return fail(messages, OPENING_FAILED, because("cannot create map", map_name, error));
    }
    replacing_file preview_file;
    replacing_file typ_file;
    if (options.svg && !open_replacing(preview_file, preview_name)) {
        const int error = errno;
        abandon(map_file, preview_file, typ_file, beside);
        close_inputs(inputs);
        return fail(messages, OPENING_FAILED, because("cannot create preview", preview_name, error));
    }
    if (options.typ && !open_replacing(typ_file, typ_name)) {
        const int error = errno;
        abandon(map_file, preview_file, typ_file, beside);
        close_inputs(inputs);
        return fail(messages, OPENING_FAILED, because("cannot create TYP file", typ_name, error));
    }
    for (beside_file& f : beside) {
        if (f.wanted && !open_replacing(f.file, f.name)) {
            const int error = errno;
            abandon(map_file, preview_file, typ_file, beside);
            close_inputs(inputs);
            return fail(messages, OPENING_FAILED, because(std::string("cannot create ").append(f.what), f.name, error));
        }
    }

    map_output map;
    if (map_file.to_standard_output) {
        // The writer hands over large blocks itself; a second buffer would only copy them.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        map.file = stdout;
    } else {
        map.file = map_file.file.file;
    }
    preview_output preview;
    preview.bytes.file = preview_file.file;
    preview.code_page = options.map.code_page;
    geojson_output geojson;
    geojson.bytes.file = beside[0].file.file;
    geojson.source_name = valid_utf8(inputs.front().name);  // a file's name is bytes; each input names its own records
    kml_output kml;
    kml.bytes.file = beside[1].file.file;
    conversion_state state = fresh_state(options, text);
    // The GeoJSON and the KML file are UTF-8: the records keep their texts in Unicode too.
    if (options.geojson || options.kml) state.unicode_code_page = &text.output.characters;
    state.trace_points = options.check;
    std::vector<line_reader> readers(inputs.size());
    std::vector<warning_report> reports(inputs.size());
    std::vector<conversion_input> sources;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        readers[i].file = inputs[i].file;
        reports[i].input_name = inputs[i].name;
        reports[i].stream = stderr;
        reports[i].named = options.check;
        reports[i].format = options.format;
        reports[i].findings = stdout;
        reports[i].off = options.checks_off;
        sources.push_back({&readers[i], &reports[i]});
    }
    conversion_outputs outputs;
    if (!map_file.none) outputs.map = &map;
    if (options.svg) outputs.preview = &preview;
    if (options.geojson) outputs.geojson = &geojson;
    if (options.kml) outputs.kml = &kml;
    outputs.map_header = &options.map;
    // Without --code-page a UTF-8 input may be written again in the page its labels need: only
    // inputs that can be read again into outputs that can be written again. With several inputs
    // the page is the one that the labels of all of them need.
    outputs.code_page_open = !options.code_page_given && !map_file.to_standard_output;
    for (const open_input& input : inputs) {
        if (*input.path == STANDARD_STREAM || std::fseek(input.file, 0, SEEK_CUR) != 0) outputs.code_page_open = false;
    }
    linter lint;
    lint.off = options.checks_off;
    if (options.check) outputs.lint = &lint;
    record_filter filter;
    if (filters_records(filters)) {
        if (!make_record_filter(filters, filter)) {
            abandon(map_file, preview_file, typ_file, beside);
            close_inputs(inputs);
            return fail(messages, REGION_FAILED, "no region of three points or more in --within " + filters.within);
        }
        outputs.filter = &filter;
    }
    shared_records shared;
    // The notes on the whole map are named by it (or, without a map, by the program).
    warning_report whole;
    whole.input_name = map_file.none ? PROGRAM_NAME : map_name;
    whole.stream = stderr;
    // Every input read into the outputs, with the warnings and notes to the reports given.
    const auto convert_all = [&](conversion_state& settings, std::vector<conversion_input>& each, warning_report& about_all) {
        if (several_inputs(options)) {
            shared = shared_records{};
            if (!options.keep_duplicates) outputs.shared = &shared;
            convert_inputs(each, settings, outputs, about_all);
        } else {
            outputs.warnings = each.front().warnings;
            convert(*each.front().reader, settings, outputs);
        }
    };
    const auto reading_failed = [&readers] {
        return std::any_of(readers.begin(), readers.end(), [](const line_reader& r) { return r.failed; });
    };
    convert_all(state, sources, whole);
    map_settings chosen_map = options.map;
    typ_settings chosen_device = options.device;
    // Without a map or a preview (--check) there is nothing to write again.
    if (outputs.chosen_code_page != 0 && (!map_file.none || options.svg) && !reading_failed() && !map.failed && !preview.bytes.failed) {
        // Everything again, in that page, in silence: the warnings and notes are said already.
        chosen_map.code_page = outputs.chosen_code_page;
        chosen_device.code_page = static_cast<unsigned>(outputs.chosen_code_page);
        text = text_codec{};
        if (!open_text_codec(text, options.encoding, chosen_map.code_page)) {
            abandon(map_file, preview_file, typ_file, beside);
            close_inputs(inputs);
            return fail(messages, CODE_PAGE_MISSING, "iconv cannot read code page " + std::to_string(chosen_map.code_page) + ": " + std::strerror(errno));
        }
        std::vector<warning_report> silent(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            readers[i] = line_reader{};
            readers[i].file = inputs[i].file;
            if (std::fseek(inputs[i].file, 0, SEEK_SET) != 0) {
                readers[i].failed = true;
                readers[i].error = errno;
            }
            silent[i].input_name = inputs[i].name;
            sources[i].warnings = &silent[i];
        }
        warning_report silent_whole;
        map = map_output{};
        map.file = map_file.file.file;
        if (!map_file.none && !start_over(map)) map.failed = true;
        preview = preview_output{};
        preview.bytes.file = preview_file.file;
        preview.code_page = chosen_map.code_page;
        if (options.svg && !start_over(preview.bytes)) preview.bytes.failed = true;
        state = fresh_state(options, text);
        outputs.lint = nullptr;
        // The GeoJSON and the KML file hold the texts in Unicode, whatever the page: they are
        // complete after the first reading.
        outputs.geojson = nullptr;
        outputs.kml = nullptr;
        outputs.map_header = &chosen_map;
        outputs.code_page_open = false;
        outputs.chosen_code_page = 0;
        record_filter again;
        if (filters_records(filters)) {
            make_record_filter(filters, again);  // made once already
            outputs.filter = &again;
        }
        if (!reading_failed() && !map.failed && !preview.bytes.failed) {
            if (several_inputs(options)) {
                convert_all(state, sources, silent_whole);
            } else {
                outputs.warnings = nullptr;
                convert(readers.front(), state, outputs);
            }
        }
    }
    // The input that failed is the last one read.
    const line_reader* failed_reader = nullptr;
    std::size_t warning_count = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (readers[i].failed) failed_reader = &readers[i];
        warning_count += reports[i].count;
    }
    int typ_error = 0;
    const block_output* const beside_bytes[] = {&geojson.bytes, &kml.bytes};
    const bool beside_failed = beside_bytes[0]->failed || beside_bytes[1]->failed;
    const bool typ_failed = options.typ && failed_reader == nullptr && !map.failed && !preview.bytes.failed && !beside_failed &&
                            !write_typ_file(typ_file, chosen_device, typ_error);

    if (failed_reader != nullptr || map.failed || preview.bytes.failed || beside_failed || typ_failed) {
        abandon(map_file, preview_file, typ_file, beside);
        close_inputs(inputs);
        if (failed_reader != nullptr) {
            const std::string_view input_name = inputs[static_cast<std::size_t>(failed_reader - readers.data())].name;
            return fail(messages, READING_FAILED, because("cannot read input", input_name, failed_reader->error));
        }
        if (map.failed) return fail(messages, WRITING_FAILED, because("cannot write map", map_name, map.error));
        if (typ_failed) return fail(messages, WRITING_FAILED, because("cannot write TYP file", typ_name, typ_error));
        for (std::size_t i = 0; i < beside.size(); ++i) {
            if (beside_bytes[i]->failed) {
                return fail(messages, WRITING_FAILED, because(std::string("cannot write ").append(beside[i].what), beside[i].name, beside_bytes[i]->error));
            }
        }
        return fail(messages, WRITING_FAILED, because("cannot write preview", preview_name, preview.bytes.error));
    }
    // The findings of --format json and github are the run's output, on standard output.
    for (const warning_report& report : reports) {
        if (!report.findings_failed) continue;
        abandon(map_file, preview_file, typ_file, beside);
        close_inputs(inputs);
        return fail(messages, WRITING_FAILED, because("cannot write warnings to", STANDARD_OUTPUT_NAME, report.findings_error));
    }
    if ((options.strict || options.check) && warning_count > 0) {
        // The warnings and their count on standard error say why. On standard output the map
        // has gone out already: the status is what tells its reader.
        abandon(map_file, preview_file, typ_file, beside);
        close_inputs(inputs);
        std::fputs(options.check ? CHECK_FAILED : STRICT_FAILED, messages);
        std::fflush(messages);
        return EXIT_FAILED;
    }
    // Each input is closed; the first that fails to is reported once the map is in place.
    const open_input* unclosed = nullptr;
    int input_error = 0;
    for (open_input& input : inputs) {
        const bool closed = std::fclose(input.file) == 0;
        if (!closed && unclosed == nullptr) {
            unclosed = &input;
            input_error = errno;
        }
        input.file = nullptr;
    }
    if (map_file.to_standard_output && std::fclose(stdout) != 0) {
        return fail(messages, CLOSING_FAILED, because("cannot write map", map_name, errno));
    }
    if (!map_file.none && !map_file.to_standard_output && !commit_replacing(map_file.file)) {
        const int error = errno;
        abandon(map_file, preview_file, typ_file, beside);
        return fail(messages, CLOSING_FAILED, because("cannot write map", map_name, error));
    }
    // The map is complete and in place; a preview that can't follow it is a failed run.
    if (options.svg && !commit_replacing(preview_file)) {
        const int error = errno;
        abandon(map_file, preview_file, typ_file, beside);
        return fail(messages, WRITING_FAILED, because("cannot write preview", preview_name, error));
    }
    for (beside_file& f : beside) {
        if (f.wanted && !commit_replacing(f.file)) {
            const int error = errno;
            abandon(map_file, preview_file, typ_file, beside);
            return fail(messages, WRITING_FAILED, because(std::string("cannot write ").append(f.what), f.name, error));
        }
    }
    if (options.typ && !commit_replacing(typ_file)) return fail(messages, WRITING_FAILED, because("cannot write TYP file", typ_name, errno));
    // The map is complete and in place even when only an input failed to close.
    if (unclosed != nullptr) return fail(messages, CLOSING_FAILED, because("cannot close input", unclosed->name, input_error));
    // The map and its TYP file are in place: mkgmap compiles them into the device's map file.
    if (options.img) {
        const compile_request request{mkgmap, options.map_name, typ_name, image_name, chosen_map, chosen_device};
        return report_image(messages, compile_image(request), request);
    }
    return EXIT_DONE;
}

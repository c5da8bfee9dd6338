#include "cli/convert_command.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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
#include "kmlout/kml_writer.h"
#include "text/text_codec.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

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
bool replaces_input(const run_options& options, std::FILE* input, const std::string& output_name) {
    struct stat status {};
    if (output_name == STANDARD_STREAM) return fstat(STDOUT_FILENO, &status) == 0 && is_input_file(input, status);
    if (reads_standard_input(options)) return lstat(output_name.c_str(), &status) == 0 && is_input_file(input, status);
    const std::size_t slash = output_name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : output_name.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? output_name : output_name.substr(slash + 1);
    const std::string input_path = resolved(options.input_name);
    const std::string map_folder = resolved(folder);
    return !input_path.empty() && !map_folder.empty() && input_path == map_folder + (map_folder.ends_with('/') ? "" : "/") + leaf;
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

void abandon_beside(beside_files& files) {
    for (beside_file& f : files) {
        if (f.wanted && f.file.file != nullptr) abandon_replacing(f.file);
    }
}

void abandon(map_target& map, replacing_file& preview, replacing_file& typ, beside_files& files, const run_options& options) {
    if (!map.none && !map.to_standard_output) abandon_replacing(map.file);
    if (options.svg) abandon_replacing(preview);
    if (options.typ) abandon_replacing(typ);
    abandon_beside(files);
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
    const std::string_view input_name = reads_standard_input(options) ? STANDARD_INPUT_NAME : std::string_view(options.input_name);
    const std::string_view map_name = writes_standard_output(options) ? STANDARD_OUTPUT_NAME : std::string_view(options.map_name);
    std::FILE* input = reads_standard_input(options) ? stdin : std::fopen(options.input_name.c_str(), "rb");
    if (input == nullptr) return fail(messages, OPENING_FAILED, because("cannot open input", input_name, errno));
    map_target map_file;
    map_file.none = options.check;
    map_file.to_standard_output = writes_standard_output(options);
    if (!map_file.none && replaces_input(options, input, options.map_name)) {
        std::fclose(input);
        return fail(messages, MAP_IS_INPUT, std::string("map ").append(map_name).append(" is the input file itself"));
    }
    const std::string preview_name = options.svg ? derive_preview_name(options.map_name) : std::string();
    if (options.svg && replaces_input(options, input, preview_name)) {
        std::fclose(input);
        return fail(messages, PREVIEW_IS_INPUT, "preview " + preview_name + " is the input file itself");
    }
    const std::string typ_name = options.typ ? derive_typ_name(options.map_name) : std::string();
    if (options.typ && replaces_input(options, input, typ_name)) {
        std::fclose(input);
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
        if (f.wanted && replaces_input(options, input, f.name)) {
            std::fclose(input);
            return fail(messages, f.is_input, std::string(f.what).append(" ").append(f.name).append(" is the input file itself"));
        }
    }
    const std::string image_name = options.img ? derive_image_name(options.map_name) : std::string();
    if (options.img && replaces_input(options, input, image_name)) {
        std::fclose(input);
        return fail(messages, IMAGE_IS_INPUT, "device map " + image_name + " is the input file itself");
    }
    if (options.img && !may_replace(image_name)) {
        const int error = errno;
        std::fclose(input);
        return fail(messages, OPENING_FAILED, because("cannot create device map", image_name, error));
    }
    if (!map_file.none && !map_file.to_standard_output && !open_replacing(map_file.file, options.map_name)) {
        const int error = errno;
        std::fclose(input);
        return fail(messages, OPENING_FAILED, because("cannot create map", map_name, error));
    }
    replacing_file preview_file;
    if (options.svg && !open_replacing(preview_file, preview_name)) {
        const int error = errno;
        abandon_replacing(map_file.file);
        std::fclose(input);
        return fail(messages, OPENING_FAILED, because("cannot create preview", preview_name, error));
    }
    replacing_file typ_file;
    if (options.typ && !open_replacing(typ_file, typ_name)) {
        const int error = errno;
        abandon_replacing(map_file.file);
        if (options.svg) abandon_replacing(preview_file);
        std::fclose(input);
        return fail(messages, OPENING_FAILED, because("cannot create TYP file", typ_name, error));
    }
    for (beside_file& f : beside) {
        if (f.wanted && !open_replacing(f.file, f.name)) {
            const int error = errno;
            abandon_replacing(map_file.file);
            if (options.svg) abandon_replacing(preview_file);
            if (options.typ) abandon_replacing(typ_file);
            abandon_beside(beside);
            std::fclose(input);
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
    geojson.source_name = valid_utf8(input_name);  // a file's name is bytes
    kml_output kml;
    kml.bytes.file = beside[1].file.file;
    conversion_state state;
    // The GeoJSON and the KML file are UTF-8: the records keep their texts in Unicode too.
    if (options.geojson || options.kml) state.unicode_code_page = &text.output.characters;
    state.label_template = options.label_template;
    state.geodesic = options.geodesic;
    state.label_fields = options.label_fields;
    state.label_length = options.label_length;
    state.text = &text;
    state.trace_points = options.check;
    line_reader reader;
    reader.file = input;
    warning_report warnings;
    warnings.input_name = input_name;
    warnings.stream = stderr;
    warnings.named = options.check;
    warnings.format = options.format;
    warnings.findings = stdout;
    warnings.off = options.checks_off;
    conversion_outputs outputs;
    if (!map_file.none) outputs.map = &map;
    if (options.svg) outputs.preview = &preview;
    if (options.geojson) outputs.geojson = &geojson;
    if (options.kml) outputs.kml = &kml;
    outputs.warnings = &warnings;
    outputs.map_header = &options.map;
    // Without --code-page a UTF-8 input may be written again in the page its labels need: only
    // an input that can be read again into outputs that can be written again.
    outputs.code_page_open = !options.code_page_given && !reads_standard_input(options) && !map_file.to_standard_output &&
                             std::fseek(input, 0, SEEK_CUR) == 0;
    linter lint;
    lint.off = options.checks_off;
    if (options.check) outputs.lint = &lint;
    record_filter filter;
    if (filters_records(options.filters)) {
        filter = make_record_filter(options.filters);
        outputs.filter = &filter;
    }
    convert(reader, state, outputs);
    map_settings chosen_map = options.map;
    typ_settings chosen_device = options.device;
    // Without a map or a preview (--check) there is nothing to write again.
    if (outputs.chosen_code_page != 0 && (!map_file.none || options.svg) && !reader.failed && !map.failed && !preview.bytes.failed) {
        // Everything again, in that page, in silence: the warnings and notes are said already.
        chosen_map.code_page = outputs.chosen_code_page;
        chosen_device.code_page = static_cast<unsigned>(outputs.chosen_code_page);
        text = text_codec{};
        if (!open_text_codec(text, options.encoding, chosen_map.code_page)) {
            abandon(map_file, preview_file, typ_file, beside, options);
            std::fclose(input);
            return fail(messages, CODE_PAGE_MISSING, "iconv cannot read code page " + std::to_string(chosen_map.code_page) + ": " + std::strerror(errno));
        }
        reader = line_reader{};
        reader.file = input;
        if (std::fseek(input, 0, SEEK_SET) != 0) {
            reader.failed = true;
            reader.error = errno;
        }
        map = map_output{};
        map.file = map_file.file.file;
        if (!map_file.none && !start_over(map)) map.failed = true;
        preview = preview_output{};
        preview.bytes.file = preview_file.file;
        preview.code_page = chosen_map.code_page;
        if (options.svg && !start_over(preview.bytes)) preview.bytes.failed = true;
        state = conversion_state{};
        state.label_template = options.label_template;
        state.geodesic = options.geodesic;
        state.label_fields = options.label_fields;
        state.label_length = options.label_length;
        state.text = &text;
        outputs.warnings = nullptr;
        outputs.lint = nullptr;
        // The GeoJSON and the KML file hold the texts in Unicode, whatever the page: they are
        // complete after the first reading.
        outputs.geojson = nullptr;
        outputs.kml = nullptr;
        outputs.map_header = &chosen_map;
        outputs.code_page_open = false;
        outputs.chosen_code_page = 0;
        record_filter again;
        if (filters_records(options.filters)) {
            again = make_record_filter(options.filters);
            outputs.filter = &again;
        }
        if (!reader.failed && !map.failed && !preview.bytes.failed) convert(reader, state, outputs);
    }
    int typ_error = 0;
    const block_output* const beside_bytes[] = {&geojson.bytes, &kml.bytes};
    const bool beside_failed = beside_bytes[0]->failed || beside_bytes[1]->failed;
    const bool typ_failed = options.typ && !reader.failed && !map.failed && !preview.bytes.failed && !beside_failed &&
                            !write_typ_file(typ_file, chosen_device, typ_error);

    if (reader.failed || map.failed || preview.bytes.failed || beside_failed || typ_failed) {
        abandon(map_file, preview_file, typ_file, beside, options);
        std::fclose(input);
        if (reader.failed) return fail(messages, READING_FAILED, because("cannot read input", input_name, reader.error));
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
    if (warnings.findings_failed) {
        abandon(map_file, preview_file, typ_file, beside, options);
        std::fclose(input);
        return fail(messages, WRITING_FAILED, because("cannot write warnings to", STANDARD_OUTPUT_NAME, warnings.findings_error));
    }
    if ((options.strict || options.check) && warnings.count > 0) {
        // The warnings and their count on standard error say why. On standard output the map
        // has gone out already: the status is what tells its reader.
        abandon(map_file, preview_file, typ_file, beside, options);
        std::fclose(input);
        std::fputs(options.check ? CHECK_FAILED : STRICT_FAILED, messages);
        std::fflush(messages);
        return EXIT_FAILED;
    }
    const bool input_closed = std::fclose(input) == 0;
    const int input_error = errno;
    if (map_file.to_standard_output && std::fclose(stdout) != 0) {
        return fail(messages, CLOSING_FAILED, because("cannot write map", map_name, errno));
    }
    if (!map_file.none && !map_file.to_standard_output && !commit_replacing(map_file.file)) {
        const int error = errno;
        if (options.svg) abandon_replacing(preview_file);
        if (options.typ) abandon_replacing(typ_file);
        abandon_beside(beside);
        return fail(messages, CLOSING_FAILED, because("cannot write map", map_name, error));
    }
    // The map is complete and in place; a preview that can't follow it is a failed run.
    if (options.svg && !commit_replacing(preview_file)) {
        const int error = errno;
        if (options.typ) abandon_replacing(typ_file);
        abandon_beside(beside);
        return fail(messages, WRITING_FAILED, because("cannot write preview", preview_name, error));
    }
    for (beside_file& f : beside) {
        if (f.wanted && !commit_replacing(f.file)) {
            const int error = errno;
            if (options.typ) abandon_replacing(typ_file);
            abandon_beside(beside);
            return fail(messages, WRITING_FAILED, because(std::string("cannot write ").append(f.what), f.name, error));
        }
    }
    if (options.typ && !commit_replacing(typ_file)) return fail(messages, WRITING_FAILED, because("cannot write TYP file", typ_name, errno));
    // The map is complete and in place even when only the input failed to close.
    if (!input_closed) return fail(messages, CLOSING_FAILED, because("cannot close input", input_name, input_error));
    // The map and its TYP file are in place: mkgmap compiles them into the device's map file.
    if (options.img) {
        const compile_request request{mkgmap, options.map_name, typ_name, image_name, chosen_map, chosen_device};
        return report_image(messages, compile_image(request), request);
    }
    return EXIT_DONE;
}

#include "run/convert_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mapout/map_writer.h"
#include "mapout/typ_writer.h"
#include "run/conversion.h"
#include "run/line_reader.h"
#include "run/map_compiler.h"
#include "run/replacing_file.h"

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

constexpr const char* OPENING_FAILED = "error: Unsuccessful file opening!\n";
constexpr const char* READING_FAILED = "error: Unsuccessful file reading!\n";
constexpr const char* WRITING_FAILED = "error: Unsuccessful file writing!\n";
constexpr const char* CLOSING_FAILED = "error: Unsuccessful file closing!\n";
constexpr const char* MAP_IS_INPUT = "error: The map would replace the input!\n";
constexpr const char* PREVIEW_IS_INPUT = "error: The preview would replace the input!\n";
constexpr const char* TYP_IS_INPUT = "error: The TYP file would replace the input!\n";
constexpr const char* IMAGE_IS_INPUT = "error: The device map would replace the input!\n";
constexpr const char* MKGMAP_NOT_FOUND = "error: mkgmap not found!\n";
constexpr const char* COMPILER_FAILED = "error: The map compiler failed!\n";
constexpr const char* STRICT_FAILED = "error: Lines not understood, no map written!\n";

// The fixed message on standard output, and the reason on standard error.
int fail(const char* message, const std::string& reason) {
    std::fputs(message, stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "zelkor: %s\n", reason.c_str());
    return EXIT_FAILED;
}

// "cannot read input europe.txt: Is a directory"
std::string because(std::string_view what, const std::string& name, int error) {
    return std::string(what).append(" ").append(name).append(": ").append(std::strerror(error));
}

std::string resolved(const std::string& name) {
    char* path = realpath(name.c_str(), nullptr);
    if (path == nullptr) return {};
    std::string result(path);
    std::free(path);
    return result;
}

// True when the map would take the input's own place: the same name, or the file that a link
// at the input's name leads to. A link at the map's name is replaced, not written through.
bool replaces_input(const std::string& input_name, const std::string& map_name) {
    const std::size_t slash = map_name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : map_name.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? map_name : map_name.substr(slash + 1);
    const std::string input = resolved(input_name);
    const std::string map_folder = resolved(folder);
    return !input.empty() && !map_folder.empty() && input == map_folder + (map_folder.ends_with('/') ? "" : "/") + leaf;
}

// Writes the TYP file into its temporary file; false, with its error, when writing failed.
bool write_typ_file(const replacing_file& typ_file, const typ_settings& settings, int& error) {
    block_output typ;
    typ.file = typ_file.file;
    write_typ(typ, settings);
    error = typ.error;
    return !typ.failed;
}

// Reports what became of the device map, and returns the exit status.
int report_image(const compile_outcome& outcome, const compile_request& request) {
    switch (outcome.status) {
        case compile_status::done: return EXIT_DONE;
        case compile_status::not_started:
            if (outcome.error == ENOENT || outcome.error == EACCES || outcome.error == ENOEXEC) {
                return fail(MKGMAP_NOT_FOUND, because("cannot run", request.mkgmap, outcome.error));
            }
            return fail(COMPILER_FAILED, because("cannot start", request.mkgmap, outcome.error));
        case compile_status::no_folder:
            return fail(OPENING_FAILED, because("cannot create a folder beside", request.image_name, outcome.error));
        case compile_status::failed:
            for (const std::string& line : outcome.lines) std::fprintf(stderr, "mkgmap: %s\n", line.c_str());
            return fail(COMPILER_FAILED, outcome.reason);
        case compile_status::not_renamed:
            return fail(CLOSING_FAILED, because("cannot write device map", request.image_name, outcome.error));
    }
    return EXIT_FAILED;
}

}  // namespace

int run_convert(const run_options& options) {
    install_interrupt_handlers();
    // The device map needs mkgmap: without it, nothing is converted.
    std::string mkgmap;
    if (options.img) {
        std::string reason;
        mkgmap = find_mkgmap(options.mkgmap, reason);
        if (mkgmap.empty()) return fail(MKGMAP_NOT_FOUND, reason);
    }
    std::FILE* input = std::fopen(options.input_name.c_str(), "rb");
    if (input == nullptr) return fail(OPENING_FAILED, because("cannot open input", options.input_name, errno));
    if (replaces_input(options.input_name, options.map_name)) {
        std::fclose(input);
        return fail(MAP_IS_INPUT, "map " + options.map_name + " is the input file itself");
    }
    const std::string preview_name = options.svg ? derive_preview_name(options.map_name) : std::string();
    if (options.svg && replaces_input(options.input_name, preview_name)) {
        std::fclose(input);
        return fail(PREVIEW_IS_INPUT, "preview " + preview_name + " is the input file itself");
    }
    const std::string typ_name = options.typ ? derive_typ_name(options.map_name) : std::string();
    if (options.typ && replaces_input(options.input_name, typ_name)) {
        std::fclose(input);
        return fail(TYP_IS_INPUT, "TYP file " + typ_name + " is the input file itself");
    }
    const std::string image_name = options.img ? derive_image_name(options.map_name) : std::string();
    if (options.img && replaces_input(options.input_name, image_name)) {
        std::fclose(input);
        return fail(IMAGE_IS_INPUT, "device map " + image_name + " is the input file itself");
    }
    if (options.img && !may_replace(image_name)) {
        const int error = errno;
        std::fclose(input);
        return fail(OPENING_FAILED, because("cannot create device map", image_name, error));
    }
    replacing_file map_file;
    if (!open_replacing(map_file, options.map_name)) {
        const int error = errno;
        std::fclose(input);
        return fail(OPENING_FAILED, because("cannot create map", options.map_name, error));
    }
    replacing_file preview_file;
    if (options.svg && !open_replacing(preview_file, preview_name)) {
        const int error = errno;
        abandon_replacing(map_file);
        std::fclose(input);
        return fail(OPENING_FAILED, because("cannot create preview", preview_name, error));
    }
    replacing_file typ_file;
    if (options.typ && !open_replacing(typ_file, typ_name)) {
        const int error = errno;
        abandon_replacing(map_file);
        if (options.svg) abandon_replacing(preview_file);
        std::fclose(input);
        return fail(OPENING_FAILED, because("cannot create TYP file", typ_name, error));
    }

    map_output map;
    map.file = map_file.file;
    preview_output preview;
    preview.bytes.file = preview_file.file;
    conversion_state state;
    state.label_template = options.label_template;
    state.label_fields = options.label_fields;
    state.label_length = options.label_length;
    line_reader reader;
    reader.file = input;
    warning_report warnings;
    warnings.input_name = options.input_name;
    warnings.stream = stderr;
    conversion_outputs outputs;
    outputs.map = &map;
    if (options.svg) outputs.preview = &preview;
    outputs.warnings = &warnings;
    outputs.map_header = &options.map;
    convert(reader, state, outputs);
    int typ_error = 0;
    const bool typ_failed = options.typ && !reader.failed && !map.failed && !preview.bytes.failed &&
                            !write_typ_file(typ_file, options.device, typ_error);

    if (reader.failed || map.failed || preview.bytes.failed || typ_failed) {
        abandon_replacing(map_file);
        if (options.svg) abandon_replacing(preview_file);
        if (options.typ) abandon_replacing(typ_file);
        std::fclose(input);
        if (reader.failed) return fail(READING_FAILED, because("cannot read input", options.input_name, reader.error));
        if (map.failed) return fail(WRITING_FAILED, because("cannot write map", options.map_name, map.error));
        if (typ_failed) return fail(WRITING_FAILED, because("cannot write TYP file", typ_name, typ_error));
        return fail(WRITING_FAILED, because("cannot write preview", preview_name, preview.bytes.error));
    }
    if (options.strict && warnings.count > 0) {
        // The warnings and their count on standard error say why.
        abandon_replacing(map_file);
        if (options.svg) abandon_replacing(preview_file);
        if (options.typ) abandon_replacing(typ_file);
        std::fclose(input);
        std::fputs(STRICT_FAILED, stdout);
        std::fflush(stdout);
        return EXIT_FAILED;
    }
    const bool input_closed = std::fclose(input) == 0;
    const int input_error = errno;
    if (!commit_replacing(map_file)) {
        const int error = errno;
        if (options.svg) abandon_replacing(preview_file);
        if (options.typ) abandon_replacing(typ_file);
        return fail(CLOSING_FAILED, because("cannot write map", options.map_name, error));
    }
    // The map is complete and in place; a preview that can't follow it is a failed run.
    if (options.svg && !commit_replacing(preview_file)) {
        const int error = errno;
        if (options.typ) abandon_replacing(typ_file);
        return fail(WRITING_FAILED, because("cannot write preview", preview_name, error));
    }
    if (options.typ && !commit_replacing(typ_file)) return fail(WRITING_FAILED, because("cannot write TYP file", typ_name, errno));

    // The map is complete and in place even when only the input failed to close.
    if (!input_closed) return fail(CLOSING_FAILED, because("cannot close input", options.input_name, input_error));
    // The map and its TYP file are in place: mkgmap compiles them into the device's map file.
    if (options.img) {
        const compile_request request{mkgmap, options.map_name, typ_name, image_name, options.map, options.device};
        return report_image(compile_image(request), request);
    }
    return EXIT_DONE;
}

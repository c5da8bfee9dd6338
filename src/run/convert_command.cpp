#include "run/convert_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mapout/map_writer.h"
#include "run/conversion.h"
#include "run/line_reader.h"
#include "run/replacing_file.h"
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
constexpr const char* STRICT_FAILED = "error: Lines not understood, no map written!\n";
constexpr const char* CODE_PAGE_MISSING = "error: Code page not available!\n";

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

}  // namespace

int run_convert(const run_options& options) {
    install_interrupt_handlers();
    // Before any file is touched: a system whose iconv(3) lacks the code pages can't write labels.
    text_codec text;
    if (!open_text_codec(text, options.encoding, options.code_page)) {
        return fail(CODE_PAGE_MISSING, "iconv cannot read code page " + std::to_string(options.code_page) + " or the input's encoding: " + std::strerror(errno));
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

    map_output map;
    map.file = map_file.file;
    preview_output preview;
    preview.bytes.file = preview_file.file;
    preview.code_page = options.code_page;
    conversion_state state;
    state.label_template = options.label_template;
    state.code_page = options.code_page;
    state.text = &text;
    line_reader reader;
    reader.file = input;
    warning_report warnings;
    warnings.input_name = options.input_name;
    warnings.stream = stderr;
    conversion_outputs outputs;
    outputs.map = &map;
    if (options.svg) outputs.preview = &preview;
    outputs.warnings = &warnings;
    convert(reader, state, outputs);

    if (reader.failed || map.failed || preview.bytes.failed) {
        abandon_replacing(map_file);
        if (options.svg) abandon_replacing(preview_file);
        std::fclose(input);
        if (reader.failed) return fail(READING_FAILED, because("cannot read input", options.input_name, reader.error));
        if (map.failed) return fail(WRITING_FAILED, because("cannot write map", options.map_name, map.error));
        return fail(WRITING_FAILED, because("cannot write preview", preview_name, preview.bytes.error));
    }
    if (options.strict && warnings.count > 0) {
        // The warnings and their count on standard error say why.
        abandon_replacing(map_file);
        if (options.svg) abandon_replacing(preview_file);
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
        return fail(CLOSING_FAILED, because("cannot write map", options.map_name, error));
    }
    // The map is complete and in place; a preview that can't follow it is a failed run.
    if (options.svg && !commit_replacing(preview_file)) return fail(WRITING_FAILED, because("cannot write preview", preview_name, errno));
    // The map is complete and in place even when only the input failed to close.
    if (!input_closed) return fail(CLOSING_FAILED, because("cannot close input", options.input_name, input_error));
    return EXIT_DONE;
}

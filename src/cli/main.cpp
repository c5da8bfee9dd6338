// zelkor: converts an OpenAir airspace file into a Polish-format map source file.
#include <cstdio>
#include <new>

#include "cli/convert_command.h"
#include "cli/options.h"
#include "files/replacing_file.h"
#include "cli/usage.h"

namespace {

constexpr const char* OUT_OF_MEMORY = "error: Out of memory!\n";
constexpr int EXIT_FAILED = 1;

int dispatch(const run_options& options) {
    switch (options.action) {
        case command::usage: return print_usage();
        case command::help: return print_help();
        case command::version: return print_version();
        case command::refuse: return refuse_command_line(options.error, message_stream(options));
        case command::convert: return run_convert(options);
    }
    return EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
    run_options options;
    try {
        options = parse_options(argc, argv);
        return dispatch(options);
    } catch (const std::bad_alloc&) {
        // Whatever was half written goes; an existing map stays as it was.
        remove_temporary_files();
        std::fputs(OUT_OF_MEMORY, message_stream(options));
        return EXIT_FAILED;
    }
}

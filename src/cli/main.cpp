// zelkor: converts an OpenAir airspace file into a Polish-format map source file.
#include <cerrno>
#include <cstdio>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "cli/convert_command.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "files/replacing_file.h"
#include "cli/usage.h"

namespace {

constexpr const char* OUT_OF_MEMORY = "error: Out of memory!\n";

constexpr int STANDARD_STREAMS = 3;

// A standard stream that was closed is opened on /dev/null, so that no file of the run takes its
// number: a map opened as descriptor 2 would take the warnings in. Returns whether standard
// output was closed.
bool open_closed_standard_streams() {
    bool output_closed = false;
    for (int fd = 0; fd < STANDARD_STREAMS; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) output_closed = true;
        // The lowest free number is this one; should it fail, the file is left as it is.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != -1 && opened != fd) close(opened);
    }
    return output_closed;
}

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
    const bool output_closed = open_closed_standard_streams();
    run_options options;
    try {
        options = parse_options(argc, argv);
        options.standard_output_closed = output_closed;
        return dispatch(options);
    } catch (const std::bad_alloc&) {
        // Whatever was half written goes; an existing map stays as it was.
        remove_temporary_files();
        std::fputs(OUT_OF_MEMORY, message_stream(options));
        return EXIT_FAILED;
    }
}

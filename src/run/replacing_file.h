// A file that takes the place of its name only once it is complete: it is written under a
// temporary name in the same folder and renamed over its name at the end, so that a failed,
// interrupted or concurrent run never leaves a broken file there and never writes through a link.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct replacing_file {
    std::string final_name;
    std::string temporary_name;
    std::FILE* file = nullptr;
    int slot = -1;  // where the temporary name is kept for the interrupt handler
};

// Creates the temporary file beside final_name, unbuffered, with the mode a new file gets.
// Fails, with errno set, when final_name is a folder (EISDIR), a device, a FIFO or a socket, or a
// link to one (ENOTSUP), or when the temporary file can't be created.
bool open_replacing(replacing_file& out, std::string_view final_name);

// Closes the temporary file and renames it over the final name. On failure (errno set) the
// temporary file is removed and whatever stood at the final name stays as it was.
bool commit_replacing(replacing_file& out);

// Closes and removes the temporary file; whatever stands at the final name stays as it was.
void abandon_replacing(replacing_file& out);

// SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every temporary file still open, then end the
// program by the same signal. A file-size limit makes writes fail instead of killing it.
void install_interrupt_handlers();

// Removes every temporary file still open, for a failure that ends the program at once.
void remove_temporary_files();

// A file that takes the place of its name only once it is complete: it is written under a
// temporary name in the same folder and renamed over its name at the end, so that a failed,
// interrupted or concurrent run never leaves a broken file there and never writes through a link.
#pragma once

#include <csignal>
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

// False, with errno set, when a file may not take final_name's place: a folder (EISDIR), a
// device, a FIFO or a socket, or a link to one or into /proc (ENOTSUP), or an empty name.
bool may_replace(const std::string& final_name);

// Makes a temporary folder beside final_name for a child process's files; false, with errno
// set, when it can't. There is one such folder at a time.
bool open_work_folder(std::string& folder, std::string_view final_name);

// The child process (the leader of its own process group) that writes into the work folder:
// the interrupt handler kills its group before it removes the folder.
void watch_child(int pid);
void forget_child();

// Removes the work folder with every file in it.
void remove_work_folder();

// SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every temporary file still open, and the work
// folder after stopping its child, then end the program by the same signal. A file-size limit
// makes writes fail instead of killing it.
void install_interrupt_handlers();

// The signals the handler takes, blocked for the life of a scope: a child is started and
// registered with them blocked, so that an interrupt never misses it.
struct signals_blocked {
    sigset_t previous;
    signals_blocked();
    ~signals_blocked();
    signals_blocked(const signals_blocked&) = delete;
    signals_blocked& operator=(const signals_blocked&) = delete;
};

// The signals the handler takes, each set to its default action, for a child to start with.
void add_handled_signals(sigset_t& set);

// Removes every temporary file still open and the work folder, for a failure that ends the
// program at once.
void remove_temporary_files();

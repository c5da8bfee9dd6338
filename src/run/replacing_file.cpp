#include "run/replacing_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A short fixed name, so that it fits wherever the final name fits.
constexpr std::string_view TEMPORARY_PATTERN = ".zelkor-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as a newly created file gets

// The temporary names the interrupt handler removes. They are kept here, not pointed to, because
// main removes them after an exception has unwound the replacing_file that made them. A slot is
// filled and emptied only while the handled signals are blocked, so the handler never sees one
// half written. No longer name can be created: the system refuses a path of PATH_MAX bytes.
constexpr int TEMPORARY_SLOTS = 4;
char temporary_names[TEMPORARY_SLOTS][PATH_MAX];
volatile std::sig_atomic_t slot_in_use[TEMPORARY_SLOTS] = {};

constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Blocks the handled signals for the life of a scope.
struct signals_blocked {
    sigset_t previous;
    signals_blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : HANDLED_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~signals_blocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    signals_blocked(const signals_blocked&) = delete;
    signals_blocked& operator=(const signals_blocked&) = delete;
};

extern "C" void remove_and_die(int signal_number) {
    // Only async-signal-safe calls from here on.
    for (int slot = 0; slot < TEMPORARY_SLOTS; ++slot) {
        if (slot_in_use[slot] != 0) unlink(temporary_names[slot]);
    }
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return NEW_FILE_MODE & ~mask;
}

std::string folder_of(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(name.substr(0, slash + 1));
}

// Lets the interrupt handler forget the temporary file, removing it first when asked.
void release_slot(replacing_file& out, bool remove) {
    if (out.slot < 0) return;
    const signals_blocked blocked;
    if (remove) unlink(temporary_names[out.slot]);
    slot_in_use[out.slot] = 0;
    out.slot = -1;
}

// A link into /proc, such as /dev/stdout, stands for a file that this very process has open: a
// map renamed over the link would reach no one, and the link would be gone for everyone.
bool links_into_proc(const std::string& name) {
    constexpr std::string_view PROC = "/proc/";
    char target[PROC.size()];
    const ssize_t length = readlink(name.c_str(), target, sizeof target);
    return length == static_cast<ssize_t>(PROC.size()) && std::string_view(target, PROC.size()) == PROC;
}

}  // namespace

bool open_replacing(replacing_file& out, std::string_view final_name) {
    out.final_name = final_name;
    // A folder can't be replaced by a file; say so now rather than after the whole conversion.
    // Nor may a file take the place of a device, a FIFO or a socket, or of a link to one: run as
    // root, a map named /dev/null would otherwise put an end to /dev/null.
    struct stat status {};
    if (stat(out.final_name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
        return false;
    }
    if (links_into_proc(out.final_name)) {
        errno = ENOTSUP;
        return false;
    }
    if (final_name.empty() || final_name.back() == '/') {
        errno = ENOENT;
        return false;
    }
    out.temporary_name = folder_of(final_name).append(TEMPORARY_PATTERN);
    if (out.temporary_name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }

    const signals_blocked blocked;
    int slot = 0;
    while (slot < TEMPORARY_SLOTS && slot_in_use[slot] != 0) ++slot;
    if (slot == TEMPORARY_SLOTS) {
        errno = EMFILE;
        return false;
    }
    char* name = temporary_names[slot];
    std::memcpy(name, out.temporary_name.c_str(), out.temporary_name.size() + 1);
    const int fd = mkstemp(name);
    if (fd < 0) return false;
    slot_in_use[slot] = 1;
    out.slot = slot;
    std::memcpy(out.temporary_name.data(), name, out.temporary_name.size());
    if (fchmod(fd, new_file_mode()) != 0 || (out.file = fdopen(fd, "wb")) == nullptr) {
        const int error = errno;
        close(fd);
        unlink(name);
        slot_in_use[slot] = 0;
        out.slot = -1;
        errno = error;
        return false;
    }
    // The writers hand over large blocks themselves; a second buffer would only copy them.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    return true;
}

bool commit_replacing(replacing_file& out) {
    std::FILE* file = out.file;
    out.file = nullptr;
    bool done = std::fflush(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done) {
        // Renamed and forgotten at once, so that an interrupt never removes a name already gone.
        const signals_blocked blocked;
        if (std::rename(out.temporary_name.c_str(), out.final_name.c_str()) == 0) {
            release_slot(out, false);
        } else {
            done = false;
            error = errno;
        }
    }
    release_slot(out, true);
    errno = done ? 0 : error;
    return done;
}

void abandon_replacing(replacing_file& out) {
    if (out.file != nullptr) std::fclose(out.file);
    out.file = nullptr;
    release_slot(out, true);
}

void install_interrupt_handlers() {
    for (const int s : HANDLED_SIGNALS) {
        struct sigaction action {};
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        if (sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = remove_and_die;
        sigemptyset(&action.sa_mask);
        for (const int other : HANDLED_SIGNALS) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

void remove_temporary_files() {
    const signals_blocked blocked;
    for (int slot = 0; slot < TEMPORARY_SLOTS; ++slot) {
        if (slot_in_use[slot] != 0) unlink(temporary_names[slot]);
        slot_in_use[slot] = 0;
    }
}

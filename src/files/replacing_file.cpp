#include "files/replacing_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A short fixed name, so that it fits wherever the final name fits.
constexpr std::string_view TEMPORARY_PATTERN = ".zelkor-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as a newly created file gets

// The temporary names the interrupt handler removes. They are kept here, not pointed to, because
// main removes them after an exception has unwound the replacing_file that made them. A slot is
// filled and emptied only while the handled signals are blocked, so the handler never sees one
// half written. No longer name can be created: the system refuses a path of PATH_MAX bytes.
// One for each file a run may have in the making at once: the map, the preview, the TYP file, the
// GeoJSON file and the KML file.
constexpr int FILES_BESIDE_THE_MAP = 4;
constexpr int TEMPORARY_SLOTS = 1 + FILES_BESIDE_THE_MAP;
char temporary_names[TEMPORARY_SLOTS][PATH_MAX];
volatile std::sig_atomic_t slot_in_use[TEMPORARY_SLOTS] = {};

constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The work folder and the child that writes into it, kept for the handler as the names are.
char work_folder[PATH_MAX];
volatile std::sig_atomic_t work_folder_in_use = 0;
volatile std::sig_atomic_t child_pid = 0;

// Room for the folder's entries, read a buffer at a time; used only while the handled signals
// are blocked or from the handler, so never by two at once.
alignas(struct dirent64) char folder_entries[4096];

// Stops the child's whole process group (a script may have started the compiler as its own
// child) and waits for the child, so that nothing writes into the folder any more.
// Async-signal-safe.
void stop_child() {
    const pid_t pid = child_pid;
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_pid = 0;
}

// Unlinks every entry of the folder, then the folder; async-signal-safe, so it reads the
// entries with getdents64 into a fixed buffer. The folder is read again after a pass that
// removed something, since removing while reading may skip entries.
void empty_and_remove(const char* folder) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        bool removed = true;
        for (int pass = 0; removed && pass < 100; ++pass) {
            removed = false;
            if (lseek(fd, 0, SEEK_SET) != 0) break;
            ssize_t size = 0;
            while ((size = getdents64(fd, folder_entries, sizeof folder_entries)) > 0) {
                for (ssize_t at = 0; at < size;) {
                    const auto* entry = reinterpret_cast<const struct dirent64*>(folder_entries + at);
                    at += entry->d_reclen;
                    const char* name = entry->d_name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                    if (unlinkat(fd, name, 0) == 0) removed = true;
                }
            }
        }
        close(fd);
    }
    rmdir(folder);
}

extern "C" void remove_and_die(int signal_number) {
    // Only async-signal-safe calls from here on.
    for (int slot = 0; slot < TEMPORARY_SLOTS; ++slot) {
        if (slot_in_use[slot] != 0) unlink(temporary_names[slot]);
    }
    stop_child();
    if (work_folder_in_use != 0) empty_and_remove(work_folder);
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

signals_blocked::signals_blocked() {
    sigset_t set;
    sigemptyset(&set);
    add_handled_signals(set);
    sigprocmask(SIG_BLOCK, &set, &previous);
}

signals_blocked::~signals_blocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

void add_handled_signals(sigset_t& set) {
    for (const int s : HANDLED_SIGNALS) sigaddset(&set, s);
}

namespace {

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

bool may_replace(const std::string& final_name) {
    // A folder can't be replaced by a file; say so now rather than after the whole conversion.
    // Nor may a file take the place of a device, a FIFO or a socket, or of a link to one: run as
    // root, a map named /dev/null would otherwise put an end to /dev/null.
    struct stat status {};
    if (stat(final_name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
        return false;
    }
    if (links_into_proc(final_name)) {
        errno = ENOTSUP;
        return false;
    }
    if (final_name.empty() || final_name.back() == '/') {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool open_work_folder(std::string& folder, std::string_view final_name) {
    folder = folder_of(final_name).append(TEMPORARY_PATTERN);
    if (folder.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    const signals_blocked blocked;
    if (work_folder_in_use != 0) {
        errno = EBUSY;
        return false;
    }
    std::memcpy(work_folder, folder.c_str(), folder.size() + 1);
    if (mkdtemp(work_folder) == nullptr) return false;
    work_folder_in_use = 1;
    folder = work_folder;
    return true;
}

void watch_child(int pid) { child_pid = pid; }

void forget_child() { child_pid = 0; }

void remove_work_folder() {
    const signals_blocked blocked;
    stop_child();
    if (work_folder_in_use != 0) empty_and_remove(work_folder);
    work_folder_in_use = 0;
}

bool open_replacing(replacing_file& out, std::string_view final_name) {
    out.final_name = final_name;
    if (!may_replace(out.final_name)) return false;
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
    remove_work_folder();
}

#include "device/map_compiler.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "files/replacing_file.h"

extern char** environ;

namespace {

constexpr std::string_view DEFAULT_MKGMAP = "mkgmap";
constexpr std::string_view LOG_NAME = "/mkgmap.log";
constexpr std::string_view IMAGE_LEAF = "/gmapsupp.img";
// Base maps are drawn at mkgmap's default of 25; the airspaces go on top of them.
constexpr int DRAW_PRIORITY = 25 + 6;
// At most this many of mkgmap's lines are shown when none of them names an error.
constexpr std::size_t LAST_LINES = 20;
// mkgmap's lines that name an error; the line splitter's SEVERE lines concern only routing.
constexpr std::string_view ERROR_MARKS[] = {"Exception", "SEVERE", "ERROR", "Error", "error"};
constexpr std::string_view HARMLESS_MARK = "SEVERE (LineSizeSplitterFilter)";
// mkgmap may exit with 0 after these.
constexpr std::string_view FATAL_MARKS[] = {"Exception:", "SEVERE (global)"};

bool is_program(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string leaf_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool holds_any(std::string_view line, const auto& marks) {
    for (const std::string_view mark : marks) {
        if (line.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

// What mkgmap's log tells, read a line at a time: whether it names a fatal error, and the lines
// to show when the run failed (those that name an error, or the last ones when none does).
struct log_summary {
    bool fatal = false;
    std::vector<std::string> errors;
    std::vector<std::string> last;  // the last LAST_LINES lines
};

log_summary read_log(const std::string& log_name) {
    log_summary summary;
    std::FILE* log = std::fopen(log_name.c_str(), "rb");
    if (log == nullptr) return summary;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t size = 0;
    while ((size = getline(&buffer, &capacity, log)) >= 0) {
        std::string_view line(buffer, static_cast<std::size_t>(size));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        summary.fatal = summary.fatal || holds_any(line, FATAL_MARKS);
        if (holds_any(line, ERROR_MARKS) && line.find(HARMLESS_MARK) == std::string_view::npos) summary.errors.emplace_back(line);
        if (summary.last.size() == LAST_LINES) summary.last.erase(summary.last.begin());
        summary.last.emplace_back(line);
    }
    std::free(buffer);
    std::fclose(log);
    return summary;
}

// A file's name as mkgmap's argument: one that starts with a dash would pass for an option.
std::string file_argument(const std::string& name) { return name.starts_with('-') ? "./" + name : name; }

std::vector<std::string> mkgmap_arguments(const compile_request& request, const std::string& folder,
                                          const std::string& map_link) {
    return {
        request.mkgmap,
        "--output-dir=" + folder,
        "--gmapsupp",
        "--transparent",
        "--family-id=" + std::to_string(request.device.family_id),
        "--product-id=" + std::to_string(request.device.product_id),
        "--family-name=" + request.map.name,
        "--mapname=" + request.map.id,
        "--description=" + request.map.name,
        "--code-page=" + std::to_string(request.device.code_page),
        "--lower-case",
        "--draw-priority=" + std::to_string(DRAW_PRIORITY),
        // The map's levels hold every point, each at its level's resolution: simplified further,
        // circles become polygons, and an arc two zones share is drawn twice, apart.
        "--reduce-point-density=0",
        file_argument(map_link),
        file_argument(request.typ_name),
    };
}

// Starts mkgmap in its own process group, its output into the log; 0 and errno set on failure.
pid_t start_mkgmap(const std::vector<std::string>& arguments, const std::string& log_name) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (const int error = posix_spawn_file_actions_init(&actions); error != 0) {
        errno = error;
        return 0;
    }
    if (const int error = posix_spawnattr_init(&attributes); error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        errno = error;
        return 0;
    }
    int error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The child starts with no signal blocked and with the default action for a file-size
    // limit, which this program ignores; the signals it handles are reset by exec, and those it
    // was started to ignore (nohup) stay ignored.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0) error = posix_spawnattr_setpgroup(&attributes, 0);
    if (error == 0) {
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }

    pid_t pid = 0;
    if (error == 0) {
        // Started and watched at once, so that an interrupt in between can't leave it running.
        const signals_blocked blocked;
        error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        if (error == 0) watch_child(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        errno = error;
        return 0;
    }
    return pid;
}

// Waits for mkgmap to end and returns its wait status. It is forgotten by the interrupt handler
// before it is reaped, so that the handler never signals a process id that is free again.
int wait_for(pid_t pid) {
    siginfo_t info {};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    const signals_blocked blocked;
    forget_child();
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Why a finished mkgmap run did not give an image; empty when it did.
std::string what_went_wrong(int status, const log_summary& log, const std::string& image) {
    if (WIFSIGNALED(status)) return "mkgmap was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status)) return "mkgmap ended abnormally";
    if (WEXITSTATUS(status) != 0) return "mkgmap exited with status " + std::to_string(WEXITSTATUS(status));
    if (log.fatal) return "mkgmap reported an error";
    struct stat status_of_image {};
    if (stat(image.c_str(), &status_of_image) != 0 || status_of_image.st_size == 0) return "mkgmap wrote no gmapsupp.img";
    return {};
}

compile_outcome failure(compile_status status, int error) {
    compile_outcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

}  // namespace

std::string find_mkgmap(const std::string& given, std::string& reason) {
    const std::string name = given.empty() ? std::string(DEFAULT_MKGMAP) : given;
    if (name.find('/') != std::string::npos) {
        if (is_program(name)) return name;
        reason = "cannot run " + name + ": " + (access(name.c_str(), F_OK) == 0 ? "not an executable file" : std::strerror(ENOENT));
        return {};
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry of the PATH is the current folder.
        const std::string candidate = std::string(folder.empty() ? "." : folder).append("/").append(name);
        if (is_program(candidate)) return candidate;
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    reason = name + " is not on the PATH; install it (Debian: sudo apt-get install mkgmap), or give its path with --mkgmap PATH";
    return {};
}

compile_outcome compile_image(const compile_request& request) {
    std::string folder;
    if (!open_work_folder(folder, request.image_name)) return failure(compile_status::no_folder, errno);
    // mkgmap reads a Polish-format file by its name's .mp: it is given the map under that name,
    // whatever the map's own name.
    const std::string map_link = folder + "/" + leaf_of(request.map_name) + (request.map_name.ends_with(".mp") ? "" : ".mp");
    if (symlink(("../" + leaf_of(request.map_name)).c_str(), map_link.c_str()) != 0) {
        const int error = errno;
        remove_work_folder();
        return failure(compile_status::no_folder, error);
    }
    const std::string log_name = folder + std::string(LOG_NAME);
    const pid_t pid = start_mkgmap(mkgmap_arguments(request, folder, map_link), log_name);
    if (pid == 0) {
        const int error = errno;
        remove_work_folder();
        return failure(compile_status::not_started, error);
    }
    const int status = wait_for(pid);
    log_summary log = read_log(log_name);
    const std::string image = folder + std::string(IMAGE_LEAF);
    compile_outcome outcome;
    outcome.reason = what_went_wrong(status, log, image);
    if (!outcome.reason.empty()) {
        remove_work_folder();
        outcome.status = compile_status::failed;
        outcome.lines = std::move(log.errors.empty() ? log.last : log.errors);
        return outcome;
    }
    if (std::rename(image.c_str(), request.image_name.c_str()) != 0) {
        const int error = errno;
        remove_work_folder();
        return failure(compile_status::not_renamed, error);
    }
    remove_work_folder();
    return outcome;
}

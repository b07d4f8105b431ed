// Process start-up for the launcher: posix_spawn with a clean signal state
// and closed descriptors, plus a detached waiter so no child is left a zombie.
#include "os/launcher.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fmt/format.h>

extern char** environ;

namespace fenrow {
namespace {

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // The child must not inherit our blocked signals or GLib's handlers' dispositions.
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // The window's X connection, WebKit's sockets and the database stay ours.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

void reapInBackground(pid_t child) {
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child runs all the same and is reaped when we exit.
    }
}

}  // namespace

Result<void> startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return fail("no program to start");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    pid_t child = 0;
    int error = ::posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) return fail(fmt::format("cannot start {}: {}", program, std::strerror(error)));
    reapInBackground(child);
    return {};
}

Result<void> openWithShell(const std::string& path) {
    if (path.empty()) return fail("nothing to open");
    // xdg-open takes no "--": keep a file name that starts with "-" from reading as an option.
    std::string argument = path.front() == '-' ? "./" + path : path;
    return startProcess("xdg-open", {argument});
}

}  // namespace fenrow

// Focus: the window toolkit stays out of every process that shows no window.
// Browser mode, --help and --version must never map GTK or WebKitGTK (their
// loading would be most of the start-up), and neither must these tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"

extern char** environ;

namespace fenrow {
namespace {

const char* const kToolkitLibraries[] = {"libgtk-3.so", "libwebkit2gtk-4.1.so", "libjavascriptcoregtk-4.1.so",
                                         "fenrow-window.so"};

std::string fileText(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

class WindowToolkitLoading : public testing::TempHome {};

TEST_F(WindowToolkitLoading, TheBackendTestsMapNoToolkit) {
    const std::string maps = fileText("/proc/self/maps");
    ASSERT_NE(maps.find("libsqlite3"), std::string::npos) << "the memory map could not be read";
    for (const char* library : kToolkitLibraries) EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

// The program is there to start only in builds with the hosts.
#ifdef FENROW_PROGRAM

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// The first line starting with the server's address, or "" at the end of
// the output. Log lines before it are skipped.
std::string readAddress(int fd) {
    std::string line;
    for (char c; ::read(fd, &c, 1) == 1;) {
        if (c != '\n') {
            line += c;
        } else if (line.rfind("http://", 0) == 0) {
            return line;
        } else {
            line.clear();
        }
    }
    return {};
}

// The program started with the arguments and extra environment entries
// (which win over the inherited ones), its stdout and stderr going to one pipe.
struct Started {
    pid_t pid = -1;
    int output = -1;
};

Started start(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    auto overridden = [&](std::string_view entry) {
        for (const auto& extra : extraEnvironment) {
            if (entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) return true;
        }
        return false;
    };
    for (char** entry = environ; *entry; ++entry) {
        if (!overridden(*entry)) environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    Started started;
    if (::posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    started.output = pipeEnds[0];
    return started;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(WindowToolkitLoading, BrowserModeMapsNoToolkitEvenWithADisplay) {
    // A display in the environment must not tempt the server to load the window.
    Started server = start(FENROW_PROGRAM, {"--serve", "--port", "0"}, {"DISPLAY=:99"});
    ASSERT_GT(server.pid, 0);
    const std::string address = readAddress(server.output);
    const std::string maps = fileText("/proc/" + std::to_string(server.pid) + "/maps");
    ::kill(server.pid, SIGTERM);
    const int status = waitFor(server.pid);
    ::close(server.output);

    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    ASSERT_NE(maps.find("libsqlite3"), std::string::npos) << "the server's memory map could not be read";
    for (const char* library : kToolkitLibraries) EXPECT_EQ(maps.find(library), std::string::npos) << library;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(WindowToolkitLoading, HelpAndVersionLoadNoToolkit) {
    for (const char* option : {"--help", "--version"}) {
        // The dynamic loader lists every library it loads, from first to last.
        Started program = start(FENROW_PROGRAM, {option}, {"LD_DEBUG=files"});
        ASSERT_GT(program.pid, 0);
        const std::string output = readAll(program.output);
        ::close(program.output);
        EXPECT_EQ(waitFor(program.pid), 0) << option;
        ASSERT_NE(output.find("libsqlite3"), std::string::npos) << option << ": no loader listing\n" << output;
        for (const char* library : kToolkitLibraries) {
            EXPECT_EQ(output.find(library), std::string::npos) << option << " loads " << library;
        }
    }
}
#endif

#if defined(FENROW_PROGRAM) && defined(FENROW_WINDOW_MODULE)
// Where the program looks for its window: beside itself, else in the library
// folder of an installation. Without a display, a loaded module says so; a
// program without its module points to browser mode.
TEST_F(WindowToolkitLoading, TheWindowModuleIsFoundBesideTheProgramOrInstalled) {
    struct Layout {
        const char* name;
        const char* moduleFolder;  // relative to the program's folder; nullptr: no module
        const char* expectedError;
    };
    const Layout layouts[] = {
        {"no module", nullptr, "Error: this build of Fenrow has no window; start it with --serve to use it in a browser\n"},
        {"beside the program", ".", "Error: cannot open a display for the window\n"},
        {"installed", FENROW_INSTALLED_MODULE_DIR, "Error: cannot open a display for the window\n"},
    };
    for (const Layout& layout : layouts) {
        const auto bin = root / layout.name / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(FENROW_PROGRAM, bin / "fenrow");
        if (layout.moduleFolder) {
            const auto folder = bin / layout.moduleFolder;
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(FENROW_WINDOW_MODULE, folder / "fenrow-window.so");
        }
        // Binding every symbol at load shows at once a module that needs
        // something of the backend the program does not carry.
        Started program = start((bin / "fenrow").string(), {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "LD_BIND_NOW=1"});
        ASSERT_GT(program.pid, 0) << layout.name;
        const std::string output = readAll(program.output);
        ::close(program.output);
        const int status = waitFor(program.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << layout.name;
        EXPECT_NE(output.find(layout.expectedError), std::string::npos) << layout.name << ":\n" << output;
    }
}
#endif

}  // namespace
}  // namespace fenrow

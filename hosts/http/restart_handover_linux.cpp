// Starting the successor process and picking up what it inherits.
#include "hosts/http/restart_handover.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "hosts/http/access_token.hpp"
#include "os/folders.hpp"

extern char** environ;

namespace fenrow {
namespace {

// Our environment without any previous token, plus the one to hand over.
std::vector<std::string> successorEnvironment(const std::string& token) {
    std::string prefix = std::string(kInheritedTokenVariable) + "=";
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) variables.emplace_back(*entry);
    }
    variables.push_back(prefix + token);
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Result<void> startSuccessor(int port, const std::string& token) {
    auto program = executablePath();
    if (!program) return fail("cannot tell the path of this program");

    std::vector<std::string> arguments{*program, "--serve", "--port", std::to_string(port)};
    std::vector<std::string> environment = successorEnvironment(token);
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);

    // Only standard input, output and error pass on: an inherited listening
    // socket would keep the port taken from the successor itself.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    int failed = posix_spawn(&child, program->c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return fail(fmt::format("cannot start {}: {}", *program, std::strerror(failed)));
    return {};
}

std::string takeInheritedToken() {
    const char* value = std::getenv(kInheritedTokenVariable);
    std::string token = value ? value : "";
    ::unsetenv(kInheritedTokenVariable);
    return looksLikeAccessToken(token) ? token : std::string();
}

}  // namespace fenrow

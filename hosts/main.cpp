// The program's entry: reads the command line, then runs Fenrow in its
// window or, with --serve, as a server for a web browser on this computer.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/config_files.hpp"
#include "app/version.hpp"
#include "hosts/hosts.hpp"
#include "hosts/http/restart_handover.hpp"

namespace {

// Printed to stdout for --help, and to stderr after the reason when the command line is not
// understood.
constexpr const char* kUsage =
    "Usage: fenrow [--serve [--port N]]\n"
    "\n"
    "Fenrow plans a household's money around its paydays.\n"
    "\n"
    "  (no options)   open Fenrow in its window\n"
    "  --serve        serve Fenrow to a web browser on this computer only (127.0.0.1)\n"
    "                 and print the address to open, access token included\n"
    "  --port N       with --serve: listen on port N (default: any free port)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n";

struct CommandLine {
    // Window when no option is given; port 0 stands for any free port, as the usage text says.
    enum class Mode { Window, Serve, Help, Version } mode = Mode::Window;
    int port = 0;
};

std::optional<int> parsePort(std::string_view text) {
    int port = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars must consume the whole text and land in 0 to 65535: "8080" gives 8080, while
    // "80x", "" and "70000" give nothing.
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
    return port;
}

// The parsed command line, or nothing (after printing why) when it is not understood.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    // Remembered so --port without --serve can be refused once every option is read, whatever
    // their order.
    bool portGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help and version end parsing on the spot, so later options, even unknown ones, are not
        // checked; an unknown option earlier still fails first.
        if (argument == "--help" || argument == "-h") return CommandLine{CommandLine::Mode::Help};
        if (argument == "--version") return CommandLine{CommandLine::Mode::Version};
        if (argument == "--serve") {
            command.mode = CommandLine::Mode::Serve;
        } else if (argument == "--port" || argument.rfind("--port=", 0) == 0) {
            std::string_view value;
            if (argument == "--port") {
                if (i + 1 == arguments.size()) {
                    std::fprintf(stderr, "fenrow: --port needs a number\n");
                    return std::nullopt;
                }
                // The next argument is the value and is skipped by the loop: "--port 8080".
                value = arguments[++i];
            } else {
                // The seven characters of "--port=" are dropped: "--port=8080" leaves "8080".
                value = argument.substr(7);
            }
            auto port = parsePort(value);
            if (!port) {
                std::fprintf(stderr, "fenrow: %.*s is not a port number (0 to 65535)\n", static_cast<int>(value.size()),
                             value.data());
                return std::nullopt;
            }
            // A repeated --port keeps the last value.
            command.port = *port;
            portGiven = true;
        } else {
            std::fprintf(stderr, "fenrow: unknown option %.*s\n", static_cast<int>(argument.size()), argument.data());
            return std::nullopt;
        }
    }
    if (portGiven && command.mode != CommandLine::Mode::Serve) {
        std::fprintf(stderr, "fenrow: --port only goes with --serve\n");
        return std::nullopt;
    }
    return command;
}

int runHost(const CommandLine& command) {
    using namespace fenrow;
    if (command.mode == CommandLine::Mode::Serve) {
        App app;
        // Serve mode passes the port from the command line; 0 leaves the choice of port to the
        // server.
        return runServeHost(app, ServeOptions{command.port, takeInheritedToken()});
    }
    WindowState window = loadWindowState();
    App app;
    return runWindowHost(app, window);
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program's own path, is left out.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto command = parseCommandLine(arguments);
    if (!command) {
        std::fputs(kUsage, stderr);
        // Exit code 2 for a command line not understood, 0 for help and version, 1 for an error
        // thrown while running.
        return 2;
    }
    switch (command->mode) {
        case CommandLine::Mode::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandLine::Mode::Version:
            std::printf("Fenrow %s\n", fenrow::programVersion().c_str());
            return 0;
        default:
            break;
    }
    // An exception escaping either host is reported in one line instead of ending the program with
    // no message.
    try {
        return runHost(*command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Error: %s\n", error.what());
        return 1;
    }
}

/*
 * Times the start of the window for the debug log. The process start comes from /proc/self/stat in
 * clock ticks, turned into milliseconds, and the present from CLOCK_BOOTTIME; both count from
 * boot, so their difference is the time since the process started. The environment check and the
 * start time are each read once and kept in function statics, so later milestones only read the
 * clock.
 */
#include "hosts/gtk/debug_log.hpp"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "util/log.hpp"

namespace fenrow::gtk {
namespace {

// When this process started, in milliseconds since boot, from /proc/self/stat
// (field 22, in clock ticks); nothing when it cannot be read.
std::optional<double> processStartMs() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto afterName = stat.rfind(')');  // the name in parentheses may hold spaces
    if (afterName == std::string::npos) return std::nullopt;
    // The + 2 skips the ')' and the space after it, so the stream begins at field 3, where the
    // numbering below begins.
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    // If the text ends before field 22, the loop stops and nothing is returned.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        // For example, 4200 ticks at 100 ticks per second gives 4200 * 1000 / 100 = 42000 ms.
        if (number == 22) return std::strtod(field.c_str(), nullptr) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return std::nullopt;
}

double msSinceBoot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

bool debugLogRequested() {
    // Read once per process; any value but exactly "1" leaves the log off.
    static const bool requested = [] {
        const char* value = std::getenv("FENROW_LOG_BRIDGE");
        return value && std::string_view(value) == "1";
    }();
    return requested;
}

void logStartupMilestone(std::string_view milestone) {
    if (!debugLogRequested()) return;
    // A failed read is cached too, so then no milestone is logged for the rest of the run.
    static const std::optional<double> started = processStartMs();
    if (!started) return;
    logf("startup: {} after {:.0f} ms", milestone, msSinceBoot() - *started);
}

}  // namespace fenrow::gtk

// Routes SIGINT and SIGTERM into a pipe the main thread reads.
#include "hosts/http/stop_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fmt/format.h>

namespace fenrow {

struct StopSignal::Channel {
    int readEnd;
    int writeEnd;
};

namespace {

volatile sig_atomic_t signalPipe = -1;

// Runs in signal context: only write(2), which is async-signal-safe.
void onStopSignal(int) {
    int saved = errno;
    char byte = 1;
    if (signalPipe >= 0) (void)!::write(signalPipe, &byte, 1);
    errno = saved;
}

}  // namespace

Result<StopSignal*> StopSignal::install() {
    static StopSignal* installed = nullptr;
    if (installed) return installed;

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return fail(fmt::format("cannot create a pipe: {}", std::strerror(errno)));
    // The reading end blocks; the writing end never does, so a flood of
    // signals cannot stall the handler.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
    signalPipe = ends[1];

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A browser that drops a connection mid-answer must not end the process.
    ::signal(SIGPIPE, SIG_IGN);

    installed = new StopSignal(new Channel{ends[0], ends[1]});
    return installed;
}

void StopSignal::request() {
    char byte = 1;
    (void)!::write(channel_->writeEnd, &byte, 1);
}

void StopSignal::wait() {
    char byte;
    while (::read(channel_->readEnd, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace fenrow

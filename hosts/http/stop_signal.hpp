// The one event browser mode's main thread waits for: the system asking the
// program to stop (SIGINT or SIGTERM on Linux; Ctrl+C, Ctrl+Break, closing
// the console, logging off or shutting down on Windows) or a quit request from
// the page. The system's notice only marks the event (on Linux a byte written
// into a pipe, the self-pipe trick); everything else happens on the main
// thread afterwards.
#pragma once

#include "util/result.hpp"

namespace fenrow {

class StopSignal {
public:
    // Sets up the event and routes the system's stop requests into it. Once per process.
    static Result<StopSignal*> install();

    // Asks the main thread to stop. Safe from any thread.
    void request();
    // Blocks until a stop was requested or a signal arrived.
    void wait();

private:
    struct Channel;
    explicit StopSignal(Channel* channel) : channel_(channel) {}
    Channel* channel_;
};

}  // namespace fenrow

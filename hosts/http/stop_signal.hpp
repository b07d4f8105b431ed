// The one event browser mode's main thread waits for: SIGINT, SIGTERM or a
// quit request from the page. Signals only write a byte into a pipe (the
// self-pipe trick); everything else happens on the main thread afterwards.
#pragma once

#include "util/result.hpp"

namespace fenrow {

class StopSignal {
public:
    // Creates the pipe and routes SIGINT and SIGTERM into it. Once per process.
    static Result<StopSignal*> install();

    // Asks the main thread to stop. Safe from any thread.
    void request();
    // Blocks until a stop was requested or a signal arrived.
    void wait();

private:
    StopSignal(int readEnd, int writeEnd) : readEnd_(readEnd), writeEnd_(writeEnd) {}
    int readEnd_;
    int writeEnd_;
};

}  // namespace fenrow

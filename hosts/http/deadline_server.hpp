// cpp-httplib's server with a whole deadline for each request. The library
// times out each read on its own, so a client that sends one byte now and
// then keeps its request, and the worker serving it, alive for ever. Here a
// request's headers must all arrive within a fixed time of its first byte,
// and its body within a time that grows with its declared length; a request
// that runs out of time is dropped. The headers may also take only so many
// bytes, so a fast flood of header lines cannot fill the memory either.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace fenrow {

struct RequestLimits {
    std::chrono::milliseconds headers{5000};
    std::chrono::milliseconds bodyBase{10000};
    std::size_t bodyBytesPerSecond = 4 * 1024 * 1024;
    std::size_t headerBytes = 64 * 1024;
    // Bodies from this size on count against one budget for the whole
    // process: however many clients send large files at once, the bodies
    // held in memory together stay within it.
    std::size_t largeBodyFrom = 1024 * 1024;
    std::size_t largeBodyBudget = 512 * 1024 * 1024;
};

class DeadlineServer : public httplib::Server {
public:
    explicit DeadlineServer(RequestLimits limits = {}) : limits_(limits) {}

    // Called from a handler before the body is read (the pre-routing handler):
    // the request being served on this thread may now read a body of that
    // many bytes, in the time allowed for it.
    static void allowBody(std::size_t bytes);

    // Reads and drops a refused request's body of that many bytes (in the
    // time a body that large is allowed), so the client, still sending,
    // reads the refusal instead of a reset connection.
    static void discardBody(std::size_t bytes);

    // Called before the body is read: takes a body of that many bytes from
    // the budget for large bodies until the request is answered. False when
    // the budget cannot hold it now (the request is then refused unread).
    static bool takeBodyBudget(std::size_t bytes);

    // The connection ends once the answer is sent: its request's body was
    // not read, so what follows on it is no request to parse.
    static void closeAfterAnswer();

    // Lets the system complete this many connections before they are
    // accepted; the library listens with room for 5, and connections past
    // that wait on the handshake's retries, seconds at a time, the page's
    // among them. Call after binding.
    void widenBacklog(int connections);

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForRequest(socket_t sock) const;

    RequestLimits limits_;
    std::atomic<std::size_t> largeBodiesInFlight_{0};
};

}  // namespace fenrow

#include "hosts/http/deadline_server.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "hosts/http/socket_calls.hpp"

namespace fenrow {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait looks up from the socket to see whether the server stops.
constexpr int kStopCheckMilliseconds = 100;

int millisecondsUntil(SteadyClock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits for the socket to become readable (or writable) by end; false when
// the time runs out or the wait fails.
bool waitFor(socket_t sock, bool writing, SteadyClock::time_point end) {
    return waitOnSocket(sock, writing, millisecondsUntil(end));
}

void peerAddress(socket_t sock, bool local, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int got = local ? ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length)
                    : ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0 || address.ss_family != AF_INET) return;
    const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text)) ip = text;
    port = ntohs(inet.sin_port);
}

// One request's reading and writing on the connection's socket. Every read
// must finish before the request's deadline, and within the per-read timeout
// of the last one; reads past the byte budget fail.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout,
                   SteadyClock::time_point deadline, std::size_t budget)
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout), deadline_(deadline), budget_(budget) {}

    void extend(SteadyClock::time_point deadline, std::size_t moreBytes) {
        deadline_ = std::max(deadline_, deadline);
        budget_ += moreBytes;
    }

    bool is_readable() const override {
        return buffered_ < filled_ || waitFor(sock_, false, readEnd());
    }
    bool is_writable() const override { return waitFor(sock_, true, SteadyClock::now() + writeTimeout_); }

    ssize_t read(char* ptr, std::size_t size) override {
        if (buffered_ < filled_) {
            std::size_t n = std::min(size, filled_ - buffered_);
            std::memcpy(ptr, buffer_.data() + buffered_, n);
            buffered_ += n;
            return static_cast<ssize_t>(n);
        }
        if (budget_ == 0 || !waitFor(sock_, false, readEnd())) {
            failed_ = true;
            return -1;
        }
        // Small reads (the header lines come a byte at a time) go through the buffer.
        const bool small = size < buffer_.size();
        char* into = small ? buffer_.data() : ptr;
        std::size_t wanted = std::min(small ? buffer_.size() : size, budget_);
        ssize_t got = receive(into, wanted);
        if (got <= 0) return got;
        budget_ -= static_cast<std::size_t>(got);
        if (!small) return got;
        buffered_ = 0;
        filled_ = static_cast<std::size_t>(got);
        return read(ptr, size);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) return -1;
        return sendOnSocket(sock_, ptr, size);
    }

    // A read ran out of time or bytes: what follows on the connection is no
    // request to trust.
    bool failed() const { return failed_; }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { peerAddress(sock_, false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { peerAddress(sock_, true, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    SteadyClock::time_point readEnd() const { return std::min(deadline_, SteadyClock::now() + readTimeout_); }

    ssize_t receive(char* into, std::size_t size) {
        return receiveOnSocket(sock_, into, size);
    }

    socket_t sock_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    SteadyClock::time_point deadline_;
    std::size_t budget_;
    std::array<char, 4096> buffer_{};
    std::size_t buffered_ = 0;
    std::size_t filled_ = 0;
    bool failed_ = false;
};

// The stream and limits of the request this worker thread serves now, the
// budget it holds, and whether its connection ends with its answer.
struct CurrentRequest {
    DeadlineStream* stream = nullptr;
    const RequestLimits* limits = nullptr;
    std::atomic<std::size_t>* inFlight = nullptr;
    std::size_t budgetHeld = 0;
    bool closeAfter = false;
};
thread_local CurrentRequest current;

// The client may still be sending a body that was left unread: closing at
// once would reset the connection, and the reset can reach the client before
// the answer does. So the answer is sent, writing stops, and what still
// arrives is read and dropped for a moment (up to a few MiB) before closing.
void lingerBeforeClose(socket_t sock) {
    constexpr std::size_t kMostDropped = 4 * 1024 * 1024;
    stopSendingOnSocket(sock);
    const auto end = SteadyClock::now() + std::chrono::seconds(1);
    std::array<char, 16 * 1024> sink;
    for (std::size_t dropped = 0; dropped < kMostDropped && waitFor(sock, false, end);) {
        long got = receiveOnSocket(sock, sink.data(), sink.size());
        if (got <= 0) break;
        dropped += static_cast<std::size_t>(got);
    }
}

std::chrono::milliseconds fromSeconds(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

}  // namespace

void DeadlineServer::allowBody(std::size_t bytes) {
    if (!current.stream) return;
    auto seconds = std::chrono::seconds(bytes / current.limits->bodyBytesPerSecond);
    current.stream->extend(SteadyClock::now() + current.limits->bodyBase + seconds, bytes);
}

bool DeadlineServer::takeBodyBudget(std::size_t bytes) {
    if (!current.inFlight || bytes < current.limits->largeBodyFrom) return true;
    std::size_t held = current.inFlight->load();
    do {
        if (bytes > current.limits->largeBodyBudget - std::min(held, current.limits->largeBodyBudget)) return false;
    } while (!current.inFlight->compare_exchange_weak(held, held + bytes));
    current.budgetHeld += bytes;
    return true;
}

void DeadlineServer::closeAfterAnswer() { current.closeAfter = true; }

void DeadlineServer::widenBacklog(int connections) {
    // Listening again on a listening socket only changes its backlog.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, connections);
}

void DeadlineServer::discardBody(std::size_t bytes) {
    if (!current.stream) return;
    allowBody(bytes);
    std::array<char, 64 * 1024> sink;
    for (std::size_t left = bytes; left > 0;) {
        ssize_t got = current.stream->read(sink.data(), std::min(left, sink.size()));
        if (got <= 0) return;
        left -= static_cast<std::size_t>(got);
    }
}

bool DeadlineServer::waitForRequest(socket_t sock) const {
    auto end = SteadyClock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        auto step = std::min(end, SteadyClock::now() + std::chrono::milliseconds(kStopCheckMilliseconds));
        if (waitFor(sock, false, step)) return true;
        if (SteadyClock::now() >= end) return false;
    }
    return false;
}

bool DeadlineServer::process_and_close_socket(socket_t sock) {
    bool ok = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && waitForRequest(sock); --left) {
        DeadlineStream stream(sock, fromSeconds(read_timeout_sec_, read_timeout_usec_),
                              fromSeconds(write_timeout_sec_, write_timeout_usec_),
                              SteadyClock::now() + limits_.headers, limits_.headerBytes);
        current = {&stream, &limits_, &largeBodiesInFlight_};
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        largeBodiesInFlight_ -= current.budgetHeld;
        const bool leftUnread = current.closeAfter;
        current = {};
        if (leftUnread) lingerBeforeClose(sock);
        if (!ok || closed || leftUnread || stream.failed()) break;
    }
    closeSocket(sock);
    return ok;
}

}  // namespace fenrow

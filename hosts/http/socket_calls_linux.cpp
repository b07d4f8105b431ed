/*
 * Linux versions of browser mode's socket calls: each wraps one system call, and poll, send and
 * recv are retried when a signal interrupts them, so callers never see EINTR.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/http/socket_calls.hpp"

namespace fenrow {

bool waitOnSocket(socket_t sock, bool writing, int milliseconds) {
    for (;;) {
        pollfd watched{sock, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
        int ready = ::poll(&watched, 1, milliseconds);
        if (ready > 0) return true;
        // A timeout (0) or any error other than EINTR gives false; an interrupted poll starts over
        // with the full timeout, so a wait can last longer than asked.
        if (ready == 0 || errno != EINTR) return false;
    }
}

long sendOnSocket(socket_t sock, const char* bytes, std::size_t size) {
    for (;;) {
        // MSG_NOSIGNAL makes a closed peer give -1 with EPIPE instead of raising SIGPIPE.
        ssize_t sent = ::send(sock, bytes, size, MSG_NOSIGNAL);
        if (sent >= 0 || errno != EINTR) return static_cast<long>(sent);
    }
}

long receiveOnSocket(socket_t sock, char* into, std::size_t size) {
    for (;;) {
        ssize_t got = ::recv(sock, into, size, 0);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

void stopSendingOnSocket(socket_t sock) { ::shutdown(sock, SHUT_WR); }

void closeSocket(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

// Only SO_REUSEADDR, so a restart can take the port while old connections
// linger; never SO_REUSEPORT, which would let two servers share one port.
void prepareListeningSocket(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::fcntl(sock, F_SETFD, FD_CLOEXEC);
}

long currentProcessId() { return static_cast<long>(::getpid()); }

}  // namespace fenrow

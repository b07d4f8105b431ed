#include <winsock2.h>
#include <windows.h>

#include "hosts/http/socket_calls.hpp"

namespace fenrow {

bool waitOnSocket(socket_t sock, bool writing, int milliseconds) {
    WSAPOLLFD watched{sock, static_cast<short>(writing ? POLLWRNORM : POLLRDNORM), 0};
    return ::WSAPoll(&watched, 1, milliseconds) > 0;
}

long sendOnSocket(socket_t sock, const char* bytes, std::size_t size) {
    const int chunk = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    const int sent = ::send(sock, bytes, chunk, 0);
    return sent == SOCKET_ERROR ? -1 : sent;
}

long receiveOnSocket(socket_t sock, char* into, std::size_t size) {
    const int chunk = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    const int got = ::recv(sock, into, chunk, 0);
    return got == SOCKET_ERROR ? -1 : got;
}

void stopSendingOnSocket(socket_t sock) { ::shutdown(sock, SD_SEND); }

void closeSocket(socket_t sock) {
    ::shutdown(sock, SD_BOTH);
    ::closesocket(sock);
}

// On Windows SO_REUSEADDR would let any program, another user's too, bind
// the same port and take connections meant for us; SO_EXCLUSIVEADDRUSE
// forbids that. A successor started on restart waits until the port is free.
void prepareListeningSocket(socket_t sock) {
    BOOL yes = TRUE;
    ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
    ::SetHandleInformation(reinterpret_cast<HANDLE>(sock), HANDLE_FLAG_INHERIT, 0);
}

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace fenrow

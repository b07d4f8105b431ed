// The few socket calls browser mode's server makes itself, beside what
// cpp-httplib does: waiting, sending, receiving, closing and setting up the
// listening socket. Linux and Windows differ in each (poll or WSAPoll, close
// or closesocket, which option keeps the port ours), so each system has its
// own file behind this header.
#pragma once

#include <httplib.h>

#include <cstddef>

namespace fenrow {

// Waits up to milliseconds for the socket to become readable (or writable):
// true when it did, false when the time ran out or the wait failed.
bool waitOnSocket(socket_t sock, bool writing, int milliseconds);

// What send and recv answer: the bytes moved, 0 at the end, -1 on failure.
// An interrupted call is made again; a peer gone never raises a signal.
long sendOnSocket(socket_t sock, const char* bytes, std::size_t size);
long receiveOnSocket(socket_t sock, char* into, std::size_t size);

// Ends the sending direction only: the peer reads the end of the answer,
// and what it still sends can be read and dropped.
void stopSendingOnSocket(socket_t sock);

// Ends both directions and closes the socket.
void closeSocket(socket_t sock);

// The listening socket belongs to this server alone: no other program, of
// this user or another, may bind the port beside it while it listens, yet a
// restarted server can take it over while old connections linger. No
// program this process starts inherits it.
void prepareListeningSocket(socket_t sock);

// This process's number, as the system shows it.
long currentProcessId();

}  // namespace fenrow

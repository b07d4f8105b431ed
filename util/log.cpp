/*
 * Builds each log line from a local-time prefix and the message, then writes and flushes it to
 * standard error under one process-wide lock.
 */
#include "util/log.hpp"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace fenrow {

std::string logPrefix(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S ", &local);
    return buffer;
}

void logLine(std::string_view message) {
    static std::mutex writeLock;
    std::string line = logPrefix(std::time(nullptr));
    line.append(message);
    line.push_back('\n');
    // The line is built before locking; only the write is locked, so lines never interleave.
    std::lock_guard guard(writeLock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace fenrow

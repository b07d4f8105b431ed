// The open database: one SQLite connection whose users take turns, and the
// slot through which the program publishes it. A bridge call copies the
// shared pointer out of the slot, so replacing the database (switching files)
// never pulls a connection from under a call that is still running.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "store/sqlite.hpp"

namespace fenrow {

class Database {
public:
    Database(Connection connection, std::string path)
        : connection_(std::move(connection)), path_(std::move(path)) {}

    // Runs work with exclusive use of the connection and returns what it returns.
    // Every operation holds the connection for its whole duration, so a
    // multi-statement change never interleaves with another caller's.
    template <class Work>
    auto use(Work&& work) {
        std::lock_guard guard(lock_);
        return std::forward<Work>(work)(connection_);
    }

    const std::string& path() const { return path_; }

private:
    std::mutex lock_;
    Connection connection_;
    const std::string path_;
};

using DatabasePtr = std::shared_ptr<Database>;

class DatabaseSlot {
public:
    // The published database, or null while none is open.
    DatabasePtr get() const {
        std::lock_guard guard(lock_);
        return current_;
    }

    // Publishes a fully opened and migrated database; returns the one it replaces.
    DatabasePtr publish(DatabasePtr next) {
        std::lock_guard guard(lock_);
        std::swap(current_, next);
        return next;
    }

    DatabasePtr take() { return publish(nullptr); }

private:
    mutable std::mutex lock_;
    DatabasePtr current_;
};

}  // namespace fenrow

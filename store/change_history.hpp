// The history of changes a user made through the page, kept in the database
// file so it belongs to that file and survives a restart. Each step holds the
// SQLite changeset of one page operation's transaction (the session extension
// records every row the transaction touched, before and after); undo applies
// its inverse, redo applies it again, both refused whole when a row they would
// touch no longer looks as the step left it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/sqlite.hpp"
#include "util/result.hpp"
#include "util/timestamp.hpp"

struct sqlite3_session;

namespace fenrow {

// At least this many of the latest changes can be undone; older ones are forgotten.
inline constexpr int kChangeHistoryLimit = 50;

// The table the history lives in; never part of what leaves the machine.
inline constexpr const char* kChangeHistoryTable = "change_history";

// Names, for the current thread, the page operation whose changes are being
// made: while one is named, every Database::change is recorded under it.
// Changes made outside a page operation (opening, migrating) are not steps.
class RecordedOperation {
public:
    explicit RecordedOperation(std::string name);
    ~RecordedOperation();
    RecordedOperation(const RecordedOperation&) = delete;
    RecordedOperation& operator=(const RecordedOperation&) = delete;

    // The operation named on this thread, or null.
    static const std::string* current();

private:
    std::string name_;
    const std::string* previous_;
};

// Watches one transaction's writes. Inert when no operation is named.
class ChangeRecording {
public:
    static Result<ChangeRecording> start(Connection& db, Clock::time_point now = Clock::now());
    ChangeRecording(ChangeRecording&& other) noexcept;
    ChangeRecording& operator=(ChangeRecording&&) = delete;
    ChangeRecording(const ChangeRecording&) = delete;
    ChangeRecording& operator=(const ChangeRecording&) = delete;
    ~ChangeRecording();

    // Stores what the transaction changed as the newest step, dropping steps
    // that were undone and the oldest beyond the limit. Nothing when nothing changed.
    Result<void> keep(Connection& db);

private:
    ChangeRecording(sqlite3_session* session, std::string operation, Clock::time_point now)
        : session_(session), operation_(std::move(operation)), now_(now) {}
    sqlite3_session* session_ = nullptr;
    std::string operation_;
    Clock::time_point now_;
};

// One step of the history as the page sees it.
struct HistoryStep {
    std::int64_t id = 0;
    std::string label;  // "Deleted Rent", "Regenerated period"
};

struct UndoState {
    std::optional<HistoryStep> undo;  // what Ctrl+Z would take back
    std::optional<HistoryStep> redo;  // what Ctrl+Shift+Z would make again
    // The latest change, when it was too large to keep: the page says it can't be undone.
    std::optional<HistoryStep> notKept;
};

UndoState readUndoState(Connection& db);

// Forgets every step: a copy that leaves the machine, or one that arrives,
// starts with no history. The freed pages are overwritten.
Result<void> forgetChangeHistory(Connection& db);

// True when the database has a history table with at least one step.
bool hasChangeHistory(Connection& db);

}  // namespace fenrow

// Undo and redo as the page asks for them, the bounds the history keeps to,
// and the one shape of its table (see store/change_history.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/change_history.hpp"

namespace fenrow {

// The steps kept together hold at most this many bytes of changes; the oldest
// go first. A single change larger than this is not kept, and the history
// before it ends: those steps could only be taken back out of order.
inline constexpr std::int64_t kChangeHistoryByteLimit = std::int64_t{64} * 1024 * 1024;

// What taking back or making again a step came to.
struct StepMove {
    HistoryStep step;
    // Why the step could not be applied, when it could not: the rows it
    // touched have moved on. Such a step is taken off the history, so the
    // steps before it can still be undone.
    std::optional<std::string> refused;
};

// Takes back the newest step still done (expectedId, when not 0, must be it).
// Run inside a transaction; an error leaves the database as it was once that
// transaction is rolled back; a refusal is kept.
Result<StepMove> takeBackLatestChange(Connection& db, std::int64_t expectedId);
// Makes again the step undone last (expectedId, when not 0, must be it).
Result<StepMove> makeAgainLatestChange(Connection& db, std::int64_t expectedId);

// The latest change, when it was too large to keep and no change came after it.
std::optional<HistoryStep> readNotKeptChange(Connection& db);

// Drops whatever table a file holds under the history's name (in any case):
// a file that arrives from elsewhere brings no steps, and no other shape,
// along. The program makes its own table when it keeps the first step.
Result<void> removeChangeHistory(Connection& db);

// True when the file holds no history table, or exactly the one this program
// makes (no other columns, constraints, indexes or spelling).
bool changeHistoryIsOurs(Connection& db);

}  // namespace fenrow

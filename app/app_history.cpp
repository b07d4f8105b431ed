// App's undo and redo: the history of page changes kept in the database file
// (store/change_history.hpp). Every change a page operation makes is recorded
// where the bridge runs it; here the steps are taken back and made again,
// each as one transaction of its own that is not itself a step.
#include "app/app.hpp"

#include <set>

#include "store/undo_steps.hpp"

namespace fenrow {
namespace {

// Operations that change the database without being the user's edit: undo
// and redo themselves, handing over marks an older version kept in the page,
// and remembering which statement alert was dismissed.
const std::set<std::string, std::less<>> kUnrecordedOperations = {
    "UndoChange", "RedoChange", "AdoptLocalPlanMarks", "SetStatementDismissed",
};

Json stepJson(const std::optional<HistoryStep>& step) {
    if (!step) return nullptr;
    return Json{{"id", step->id}, {"label", step->label}};
}

// The state as the page reads it, with the latest change when it was too
// large to keep, so the page can say it can't be undone.
UndoState readState(Connection& db) {
    UndoState state = readUndoState(db);
    if (!state.undo) state.notKept = readNotKeptChange(db);
    return state;
}

Result<UndoState> noDatabase() { return fail("no database is open"); }

// Undoes or redoes the step. One that could not be applied is taken off the
// history in the same transaction, which is kept, and refused tells why.
Result<UndoState> moveStep(Connection& db, std::int64_t expectedId, bool redo, std::optional<std::string>& refused) {
    auto moved = redo ? makeAgainLatestChange(db, expectedId) : takeBackLatestChange(db, expectedId);
    if (!moved) return fail(moved.error());
    refused = moved->refused;
    return readState(db);
}

}  // namespace

void to_json(Json& json, const UndoState& state) {
    json = Json{{"undo", stepJson(state.undo)}, {"redo", stepJson(state.redo)}, {"notKept", stepJson(state.notKept)}};
}

bool recordsAsStep(std::string_view operation) { return !kUnrecordedOperations.contains(operation); }

UndoState App::GetUndoState() {
    return withDatabase([](Connection& db) { return readState(db); }, [] { return UndoState{}; });
}

Result<UndoState> App::UndoChange(std::int64_t expectedId) {
    std::optional<std::string> refused;
    auto state = withChange([&](Connection& db) { return moveStep(db, expectedId, false, refused); }, noDatabase);
    if (state && refused) return fail(*refused);
    return state;
}

Result<UndoState> App::RedoChange(std::int64_t expectedId) {
    std::optional<std::string> refused;
    auto state = withChange([&](Connection& db) { return moveStep(db, expectedId, true, refused); }, noDatabase);
    if (state && refused) return fail(*refused);
    return state;
}

}  // namespace fenrow

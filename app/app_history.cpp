// App's undo and redo: the history of page changes kept in the database file
// (store/change_history.hpp). Every change a page operation makes is recorded
// where the bridge runs it; here the steps are taken back and made again,
// each as one transaction of its own that is not itself a step.
#include "app/app.hpp"

#include <set>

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

}  // namespace

void to_json(Json& json, const UndoState& state) {
    json = Json{{"undo", stepJson(state.undo)}, {"redo", stepJson(state.redo)}};
}

bool recordsAsStep(std::string_view operation) { return !kUnrecordedOperations.contains(operation); }

UndoState App::GetUndoState() {
    return withDatabase([](Connection& db) { return readUndoState(db); }, [] { return UndoState{}; });
}

Result<UndoState> App::UndoChange(std::int64_t expectedId) {
    return withChange(
        [&](Connection& db) -> Result<UndoState> {
            if (auto undone = undoLatestChange(db, expectedId); !undone) return fail(undone.error());
            return readUndoState(db);
        },
        []() -> Result<UndoState> { return fail("no database is open"); });
}

Result<UndoState> App::RedoChange(std::int64_t expectedId) {
    return withChange(
        [&](Connection& db) -> Result<UndoState> {
            if (auto redone = redoLatestChange(db, expectedId); !redone) return fail(redone.error());
            return readUndoState(db);
        },
        []() -> Result<UndoState> { return fail("no database is open"); });
}

}  // namespace fenrow

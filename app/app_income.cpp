// App's income operations. Each change carries what it did into the stored
// plan in the same transaction and answers with the fresh list; a failure
// is logged and answered with the list as it now stands. Without an open
// database every operation answers an empty list and changes nothing.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/record_plan_sync.hpp"
#include "records/income.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Income> noIncome() { return {}; }

// Runs one change, logs its failure under the operation's name, carries it
// into the plan, then answers the list.
template <class Change>
std::vector<Income> changeIncome(Connection& db, const char* operation, Change&& change) {
    return changeRecordsInPlan(db, [](Connection& c) { return readIncome(c); }, [&] {
        if (auto changed = change(); !changed) logf("{}: {}", operation, changed.error());
    });
}

}  // namespace

Result<std::vector<Income>> App::GetIncome() {
    return withRead([](Connection& db) { return readIncome(db); }, noIncome);
}

Result<std::vector<Income>> App::AddIncome(std::string name, double amount, std::string recurrence, DueDay dueDay,
                                   DueMonth dueMonth, std::optional<std::string> anchorDate) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount), checkAnchorDate(anchorDate.value_or(""))});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            return changeIncome(db, "AddIncome", [&]() -> Result<void> {
                auto id = insertIncome(db, name, amount, recurrence, dueDay, dueMonth);
                if (!id) return fail(id.error());
                return anchorDate ? setIncomeAnchorDate(db, *id, *anchorDate) : Result<void>();
            });
        },
        noIncome);
}

Result<std::vector<Income>> App::UpdateIncome(std::string id, std::string name, double amount, std::string recurrence,
                                      DueDay dueDay, DueMonth dueMonth, std::optional<std::string> anchorDate) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount), checkAnchorDate(anchorDate.value_or(""))});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            return changeIncome(db, "UpdateIncome", [&]() -> Result<void> {
                if (auto updated = updateIncome(db, id, name, amount, recurrence, dueDay, dueMonth); !updated) return updated;
                return anchorDate ? setIncomeAnchorDate(db, id, *anchorDate) : Result<void>();
            });
        },
        noIncome);
}

Result<std::vector<Income>> App::SetIncomeAnchorDate(std::string id, std::string anchorDate) {
    if (auto refused = checkAnchorDate(anchorDate); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeIncome(db, "SetIncomeAnchorDate", [&] { return setIncomeAnchorDate(db, id, anchorDate); });
        },
        noIncome);
}

Result<std::vector<Income>> App::SetIncomeDueDay(std::string id, DueDay dueDay) {
    return withChange(
        [&](Connection& db) {
            return changeIncome(db, "SetIncomeDueDay", [&] { return setIncomeDueDay(db, id, dueDay); });
        },
        noIncome);
}

Result<std::vector<Income>> App::ToggleIncomeActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeIncome(db, "ToggleIncomeActive", [&] { return toggleIncomeActive(db, id); });
        },
        noIncome);
}

Result<std::vector<Income>> App::DeleteIncome(std::string id) {
    return withChange(
        [&](Connection& db) { return changeIncome(db, "DeleteIncome", [&] { return deleteIncome(db, id); }); },
        noIncome);
}

}  // namespace fenrow

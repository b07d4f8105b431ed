// Shared writes of the routines that change a stored plan in place.
#include "plan/plan_changes.hpp"

#include "plan/plan_store.hpp"
#include "util/uuid.hpp"

namespace fenrow {

// Casting the size to int keeps the comparison signed, so a negative index is rejected rather than
// wrapped to a huge unsigned value.
bool isPeriodIndex(const std::vector<StoredPeriod>& periods, int index) {
    return index >= 0 && index < static_cast<int>(periods.size());
}

// Replaces the whole periods_json value with the freshly encoded list; an id that matches no row
// changes nothing and still succeeds.
Result<void> storePeriods(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods) {
    return runStatement(db, "UPDATE plans SET periods_json = ? WHERE id = ?", encodePeriods(periods), planId);
}

void dropTrailingDeleted(std::vector<StoredPeriod>& periods) {
    while (!periods.empty() && periods.back().deleted) periods.pop_back();
}

// Period indexes are kept in the week column, so firstIdx 3 removes the items of periods 3, 4, 5
// and on.
Result<void> deleteItemsFrom(Connection& db, const std::string& planId, int firstIdx) {
    return runStatement(db, "DELETE FROM plan_items WHERE plan_id = ? AND week >= ?", planId, firstIdx);
}

Result<void> deletePeriodItems(Connection& db, const std::string& planId, int periodIdx) {
    return runStatement(db, "DELETE FROM plan_items WHERE plan_id = ? AND week = ?", planId, periodIdx);
}

Result<void> insertPeriodItems(Connection& db, const std::string& planId, const PeriodItems& items) {
    auto writer = PlanItemWriter::prepare(db);
    if (!writer) return fail(writer.error());
    // position runs on from the expenses into the income, so two expenses and one income get 0, 1
    // and 2.
    int position = 0;
    for (const auto* list : {&items.expenses, &items.income}) {
        for (PlanItem item : *list) {
            item.id = newUuid();
            item.sortOrder = position++;
            item.paid = false;
            item.disabled = false;
            // Stops at the first failed insert; rows already written stay unless the caller's
            // transaction rolls them back.
            if (auto inserted = writer->insert(planId, item); !inserted) return inserted;
        }
    }
    return {};
}

}  // namespace fenrow

// Changes the user makes by hand to single items of the stored plan: ticking
// an item off as paid, switching it off for its period, renaming or
// re-pricing it, adding one-time items and separators, deleting, moving and
// reordering. Each period remembers in its `modified` flag that its items
// were changed by hand; debt synchronisation then keeps an amount the user
// set there. Every routine answers with the plan as currentPlan reads it
// afterwards; a failure is logged under the operation's name, changes
// nothing, and is not reported otherwise. An unknown item id changes nothing.
#pragma once

#include <string>
#include <vector>

#include "plan/plan_data.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// The period index of the item, or -1 when there is no such item.
int planItemPeriod(Connection& db, const std::string& itemId);

// Sets one period's modified flag, writing the period list only when the flag
// changes. Does nothing without a plan or for an index outside the list.
// Failures are logged as "markPeriodModified: ...".
void markPeriodModified(Connection& db, int periodIdx, bool flag);

// markPeriodModified for several periods at once, with the failure handed
// back instead of logged (for callers inside a transaction).
Result<void> setPeriodsModified(Connection& db, const std::vector<int>& periodIdxs, bool flag);

// Flips the item's paid mark, or its disabled mark. The period stays unmarked:
// the page shows a period with a disabled item as modified by itself.
PlanData togglePlanItem(Connection& db, const std::string& itemId);
PlanData togglePlanItemDisabled(Connection& db, const std::string& itemId);

// Renames and re-prices the item (a separator keeps amount 0) and marks its period.
PlanData editPlanItem(Connection& db, const std::string& itemId, const std::string& name, double amount);

// Adds a one-time item of kind "expense", "income" or "separator" (amount 0)
// at the end of its list in a shown period, and marks the period. Any other
// kind, or a period that is not shown, changes nothing.
PlanData addTemporaryPlanItem(Connection& db, int periodIdx, const std::string& kind, const std::string& name,
                              double amount);

// Deletes the item and marks the period it was in.
PlanData deletePlanItem(Connection& db, const std::string& itemId);

// Moves the item after every item of a shown target period and marks both periods.
PlanData movePlanItem(Connection& db, const std::string& itemId, int targetPeriodIdx);

// Numbers the listed items 0, 1, 2, … in list order and marks the period of
// the first. Items left out (the other list of the period) keep their numbers.
PlanData reorderPlanItems(Connection& db, const std::vector<std::string>& itemIds);

// Takes over the marks older versions of the page kept in its own storage:
// disables each listed item, marks each listed period, and stores the
// dismissed statement alert when the text is not empty.
PlanData adoptLocalPlanMarks(Connection& db, const std::vector<std::string>& disabledItemIds,
                             const std::vector<int>& modifiedPeriodIdxs, const std::string& statementDismissed);

}  // namespace fenrow

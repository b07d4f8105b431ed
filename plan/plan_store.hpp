// The stored plan: its one `plans` row with the period list, writing item
// rows, reading the whole plan back for the page, and inserting one debt row
// at the place its due date gives it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/periods.hpp"
#include "plan/plan_data.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

struct StoredPlan {
    std::string id;
    std::string periodType;
    std::vector<StoredPeriod> periods;  // empty when the stored list cannot be decoded
};

// The current plan row; nothing when no plan exists.
Result<std::optional<StoredPlan>> readStoredPlan(Connection& db);

// Inserts plan_items rows through one prepared statement, so a whole plan's
// items cost one statement preparation. Each item keeps its id, week,
// sortOrder, paid and disabled as given.
class PlanItemWriter {
public:
    static Result<PlanItemWriter> prepare(Connection& db);
    Result<void> insert(const std::string& planId, const PlanItem& item);

private:
    explicit PlanItemWriter(Statement statement) : insert_(std::move(statement)) {}
    Statement insert_;
};

// The plan as the page shows it: its visible periods in order, each with its
// expenses (and separators) and income in display order, due dates filled in,
// and the active bank accounts' balance. With no plan stored, `exists` is
// false and `needsSettings` tells whether a payday schedule is missing.
// Read failures are logged as "GetCurrentPlan: ..." and give what was read.
PlanData currentPlan(Connection& db);

// Inserts one unpaid "expense" row into period periodIdx, before the first
// expense of that period whose due date is later than its own, renumbering the
// period's expense list around it. dueOn is the occurrence's own day when its
// schedule names one. Failures are logged as "insertPlanRow: ...".
void insertPlanRow(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                   int periodIdx, const std::string& refId, const std::string& name, double amount,
                   const std::string& recurrence, int dueDay, int dueMonth, std::optional<Date> dueOn = std::nullopt);

// insertPlanRow handing its failure back instead of logging it, for callers
// that roll the whole change back.
Result<void> insertPlanRowTx(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                             int periodIdx, const std::string& refId, const std::string& name, double amount,
                             const std::string& recurrence, int dueDay, int dueMonth,
                             std::optional<Date> dueOn = std::nullopt);

// Inserts the item (kind "expense" or "income", its id, marks and schedule as
// given) into its period's list before the first item of that list due
// later than itself, renumbering the list around it. Failures are handed back.
Result<void> insertPlanItemTx(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                              PlanItem item);

}  // namespace fenrow

// Keeping a stored plan useful as time passes without starting over:
// rebuilding one period or the whole plan from the records, adding periods
// at the end, and hiding a period (archive) or removing it (delete). Every
// routine answers with the plan as currentPlan reads it afterwards. A period
// index outside the stored list changes nothing; a failure is logged under
// the operation's name and leaves the plan as it was.
#pragma once

#include "plan/plan_data.hpp"
#include "store/sqlite.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// Replaces every item of the period (paid, disabled and hand-added ones too)
// with what the current records place there, and clears its modified flag.
// Occurrence limits count from the plan's first period.
PlanData regeneratePeriod(Connection& db, int periodIdx);

// Generates a new plan, starting with the period that contains the local date
// of now, with as many periods as the old one lists that are not deleted
// (archived ones count); 4 when there are none.
PlanData regeneratePlan(Connection& db, Clock::time_point now);

// The length of the stored period list once deleted periods at its end are
// dropped (archived ones count): what an extension adds to. 0 without a plan.
int listedPeriodCount(Connection& db);

// Appends count periods (below 1: none) after the last period that is not
// deleted, each under the current payday schedule, and fills them from the
// records; earlier periods keep their items, marks and flags. Without a
// schedule only needsSettings is set; without a plan (or with every period
// deleted) a new plan of count periods is generated as of now.
PlanData extendPlan(Connection& db, int count, Clock::time_point now);

// Hides the period from the plan and keeps its items, clearing their disabled
// marks and the period's modified flag.
PlanData archivePeriod(Connection& db, int periodIdx);

// archivePeriod for every shown period that ended on or before the local date
// of now, all in one transaction.
PlanData archiveEndedPeriods(Connection& db, Clock::time_point now);

// Hides the period and deletes its items; deleted periods at the end of the
// list are then dropped from it altogether.
PlanData deletePeriod(Connection& db, int periodIdx);

}  // namespace fenrow

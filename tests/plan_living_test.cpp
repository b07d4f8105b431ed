// The plan staying true while the household lives with it: record changes,
// pauses and resumes, and "Next on" days reaching a plan the user has ticked,
// moved, edited and pruned, without touching what the user did and without
// placing an occurrence twice. Record changes are carried in exactly as the
// record operations carry them, with "now" pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "app/record_plan_sync.hpp"
#include "plan/editing.hpp"
#include "plan/placement.hpp"
#include "plan/sources.hpp"
#include "records/records.hpp"
#include "plan_changes_fixture.hpp"

namespace fenrow {
namespace {

using testing::localNoon;
using Rows = std::vector<std::string>;

// Adds a fortnightly schedule, helpers that carry record changes into the plan the way the record
// operations do, and shown(), which turns the whole plan into sorted text rows so a test can
// compare every item at once.
class LivingPlan : public testing::PlanChangesTest {
protected:
    // Every two weeks from Friday 2026-10-23, today Thursday 2026-10-29:
    // periods Oct 23, Nov 6, Nov 20, Dec 4, …
    void fortnightly() {
        // The schedule is two settings: frequency, then the Friday anchor that fixes which Fridays
        // start a period.
        withDb([&](Connection& db) {
            ASSERT_TRUE(writeSetting(db, "payday_frequency", "fortnightly"));
            ASSERT_TRUE(writeSetting(db, "payday_anchor", "2026-10-23"));
        });
        // today is fixture state that syncAll passes on, so every later sync in the test is
        // reckoned from Thursday Oct 29, inside the first period Oct 23 – Nov 5.
        today = localNoon(2026, 10, 29);
    }

    // Runs a change of the expenses (or income) and carries it into the plan
    // the way the record operations do, as of today.
    template <class Change>
    void changeExpenses(Change&& change) {
        // The records are read before the change so syncAll can compare each record's old and new
        // state; if the change fails, the ASSERT leaves this lambda and nothing is synced.
        withDb([&](Connection& db) {
            const auto before = readExpenses(db);
            ASSERT_TRUE(change(db));
            syncAll(db, before, readExpenses(db));
        });
    }
    template <class Change>
    void changeIncome(Change&& change) {
        // Same as changeExpenses, but over the income records.
        withDb([&](Connection& db) {
            const auto before = readIncome(db);
            ASSERT_TRUE(change(db));
            syncAll(db, before, readIncome(db));
        });
    }
    // Visits only records present after the change; a new record has no old one, so placementOf
    // gets an empty optional for its before side.
    template <class Record>
    void syncAll(Connection& db, const std::vector<Record>& before, const std::vector<Record>& after) {
        for (const Record& record : after) {
            const auto old = findRecord(before, record.id);
            // Records whose Json form is unchanged are skipped, so only records the change touched
            // are carried into the plan.
            if (old && Json(*old) == Json(record)) continue;
            ASSERT_TRUE(syncRecordOnPlanTx(db, placementOf(old), placementOf(std::optional(record)), today));
        }
    }

    std::string expenseId(const std::string& name) {
        // The name is pasted into the SQL text; the tests only pass plain names without quotes.
        return query("SELECT id FROM expenses WHERE name = '" + name + "'");
    }
    std::string incomeId(const std::string& name) { return query("SELECT id FROM income WHERE name = '" + name + "'"); }
    std::string itemOn(const std::string& dueOn) {
        // Finds an item by its stored due_date; the tests call it only on days where one item
        // falls.
        return query("SELECT id FROM plan_items WHERE due_date = '" + dueOn + "'");
    }

    // "<period> <due day> <amount>[ late][ paid]" for every item of the
    // plan as the page reads it, sorted.
    Rows shown() {
        // A row looks like "2 2026-11-07 150 late": period index, due day, amount, then the flags.
        Rows rows;
        for (const WeekData& week : current().weeks) {
            for (const auto* list : {&week.expenses, &week.income}) {
                for (const PlanItem& item : *list) {
                    rows.push_back(fmt::format("{} {} {}{}{}", week.periodIdx, item.dueOn, item.amount,
                                               item.late ? " late" : "", item.paid ? " paid" : ""));
                }
            }
        }
        // Sorting makes the comparison independent of list order and of whether an item is an
        // expense or income.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    void toggleExpense(const std::string& name) {
        // The id is looked up before the change so the lambda toggles the record being paused or
        // resumed.
        const std::string id = expenseId(name);
        changeExpenses([&](Connection& db) { return toggleExpenseActive(db, id); });
    }
};

// Groceries every Saturday over periods Oct 23 – Nov 5, Nov 6–19 and Nov 20 – Dec 3. Nov 7 is
// moved to period 2 and shows as late there, because its day falls before Nov 20. Oct 31 is
// deleted.
TEST_F(LivingPlan, PauseAndResumeKeepWhatTheUserMovedAndDeleted) {
    fortnightly();
    expense("Groceries", 150, "weekly", 6);
    generate(3);
    {
        const std::string item = itemOn("2026-11-07");
        withDb([&](Connection& db) { movePlanItem(db, item, 2); });
    }
    {
        const std::string item = itemOn("2026-10-31");
        withDb([&](Connection& db) { deletePlanItem(db, item); });
    }
    const Rows before = shown();
    EXPECT_EQ(before, (Rows{"0 2026-10-24 150", "1 2026-11-14 150", "2 2026-11-07 150 late", "2 2026-11-21 150",
                            "2 2026-11-28 150"}));

    // Pausing removes the record's own items; the moved one stays because it is the user's.
    toggleExpense("Groceries");
    EXPECT_EQ(shown(), (Rows{"2 2026-11-07 150 late"})) << "only the user's moved item stays while paused";
    // On resume the record places again only what is not deleted and not held elsewhere: Nov 21
    // returns, Oct 31 and a second Nov 7 do not.
    toggleExpense("Groceries");
    EXPECT_EQ(shown(), before) << "resumed as before: the moved Nov 7 once, Nov 21 back, the deleted Oct 31 gone";

    // An amount change leaves the deleted occurrence deleted and the moved one as the user left it.
    const std::string id = expenseId("Groceries");
    // Only the record's own items take 160; the moved Nov 7 keeps the 150 it had when the user
    // moved it.
    changeExpenses([&](Connection& db) { return updateExpense(db, id, "Groceries", 160, "weekly", 6, 0); });
    EXPECT_EQ(shown(), (Rows{"0 2026-10-24 160", "1 2026-11-14 160", "2 2026-11-07 150 late", "2 2026-11-21 160",
                             "2 2026-11-28 160"}));
}

// Without a Next on day the Monday and Wednesday occurrences land every other period (0 and 2).
// Anchoring them on Nov 2 and Nov 4 shifts them one week, so they fall in every one of the four
// periods, and the Oct 26 and Oct 28 items go because they are no longer occurrences.
TEST_F(LivingPlan, ANextOnDayReachesThePlanWithItsRecord) {
    fortnightly();
    expense("Daycare", 250, "biweekly", 1);
    income("Pay", 900, "biweekly", 3);
    generate(4);
    EXPECT_EQ(shown(), (Rows{"0 2026-10-26 250", "0 2026-10-28 900", "2 2026-11-23 250", "2 2026-11-25 900"}));

    const std::string daycare = expenseId("Daycare"), pay = incomeId("Pay");
    changeExpenses([&](Connection& db) { return setExpenseAnchorDate(db, daycare, "2026-11-02"); });
    changeIncome([&](Connection& db) { return setIncomeAnchorDate(db, pay, "2026-11-04"); });
    EXPECT_EQ(shown(), (Rows{"0 2026-11-02 250", "0 2026-11-04 900", "1 2026-11-16 250", "1 2026-11-18 900",
                             "2 2026-11-30 250", "2 2026-12-02 900", "3 2026-12-14 250", "3 2026-12-16 900"}));
}

// Thursdays Mar 5, 12, 19 and 26 fall one per weekly period. The user moves Mar 12 to period 2,
// deletes Mar 19 and ticks Mar 5, and these stay at 40 through the amount change, the pause and
// the resume; only the record's own Mar 26 follows to 55.
TEST_F(LivingPlan, RecordChangesNeverTouchTheUsersItems) {
    // Weekly pay on Fridays, today Saturday 2026-02-28: periods Feb 27, Mar 6, Mar 13, Mar 20.
    today = localNoon(2026, 2, 28);
    expense("Gym", 40, "weekly", 4);
    generate(4);
    {
        const std::string item = itemOn("2026-03-12");
        withDb([&](Connection& db) { movePlanItem(db, item, 2); });
    }
    {
        const std::string item = itemOn("2026-03-19");
        withDb([&](Connection& db) { deletePlanItem(db, item); });
    }
    {
        const std::string item = itemOn("2026-03-05");
        withDb([&](Connection& db) { togglePlanItem(db, item); });
    }

    const std::string id = expenseId("Gym");
    changeExpenses([&](Connection& db) { return updateExpense(db, id, "Gym", 55, "weekly", 4, 0); });
    EXPECT_EQ(shown(), (Rows{"0 2026-03-05 40 paid", "2 2026-03-12 40 late", "3 2026-03-26 55"}));

    toggleExpense("Gym");
    EXPECT_EQ(shown(), (Rows{"0 2026-03-05 40 paid", "2 2026-03-12 40 late"}));
    toggleExpense("Gym");
    EXPECT_EQ(shown(), (Rows{"0 2026-03-05 40 paid", "2 2026-03-12 40 late", "3 2026-03-26 55"}));
}

// A bill paid for its month, quarter or year is not placed again in it when
// its day changes; the next month, quarter or year follows the new day.
TEST_F(LivingPlan, ABillPaidForItsTimeIsNotPlacedAgainInIt) {
    // Each case gives the rows expected after the Rent day moves from the 1st to the 20th with Nov
    // 1 already ticked. Monthly gets Dec 20 in period 3. Quarterly and yearly, due in month 11,
    // have no later occurrence inside the four periods.
    const struct {
        const char* recurrence;
        int dueMonth;
        Rows after;
    } cases[] = {
        {"monthly", 0, {"0 2026-11-01 1500 paid", "3 2026-12-20 1500"}},
        {"quarterly", 11, {"0 2026-11-01 1500 paid"}},
        {"yearly", 11, {"0 2026-11-01 1500 paid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recurrence);
        // Each case starts from empty tables so one recurrence's items cannot satisfy or break the
        // next case.
        exec("DELETE FROM expenses; DELETE FROM plans; DELETE FROM plan_items");
        // Twice a month on the 1st and the 15th, today Monday 2026-11-02.
        setPayday("biweekly", 1, 15);
        today = localNoon(2026, 11, 2);
        expense("Rent", 1500, c.recurrence, 1, c.dueMonth);
        generate(4);
        {
        // Ticking Nov 1 marks Rent as paid for its month, quarter or year before its day changes.
        const std::string item = itemOn("2026-11-01");
        withDb([&](Connection& db) { togglePlanItem(db, item); });
    }
        const std::string id = expenseId("Rent");
        changeExpenses([&](Connection& db) { return updateExpense(db, id, "Rent", 1500, c.recurrence, 20, c.dueMonth); });
        EXPECT_EQ(shown(), c.after);
    }
}

// Rent on the 1st falls on Nov 1 in period 0 and on Dec 1 in period 2. Moving Nov 1 into period 1
// makes it late and counted on Nov 6, that period's first day, while its displayed due date stays
// Nov 1.
TEST_F(LivingPlan, AMovedBillCountsOnTheFirstDayOfItsNewPeriod) {
    fortnightly();
    expense("Rent", 250, "monthly", 1);
    generate(3);
    {
        const std::string item = itemOn("2026-11-01");
        withDb([&](Connection& db) { movePlanItem(db, item, 1); });
    }
    const PlanItem moved = testing::itemNamed(current(), 1, "Rent");
    EXPECT_TRUE(moved.late);
    EXPECT_EQ(moved.dueDate, "Sun, Nov 1st");
    EXPECT_EQ(moved.countsOn, "2026-11-06");
    const PlanItem own = testing::itemNamed(current(), 2, "Rent");
    EXPECT_EQ(own.countsOn, "2026-12-01");
}

// Generated households: random schedules and records, then random sequences
// of what users do with a plan and with its records. After every step:
// - each occurrence of a record stands in the open periods at most once;
// - an item the user ticked, moved or edited is exactly as the user left it;
// - every occurrence the record places is there, unless the user deleted it
//   or holds it elsewhere, and the record's own items are as it places them;
// - every item counts on one day inside its period.
// And a pause followed by a resume gives back the plan as it was before.
class GeneratedHousehold : public LivingPlan {
protected:
    // A fixed seed makes every run build the same households and steps, so a failure can be
    // replayed.
    std::mt19937 random{20261029};

    // Uniform in 0 … below−1; callers make sure below is at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

    // The fields a user's action fixes on an item, compared whole with the defaulted ==.
    struct Snapshot {
        int week;
        std::string name;
        double amount;
        bool paid;
        std::string dueOn;
        bool operator==(const Snapshot&) const = default;
    };

    // owned holds the items the user ticked, edited or moved, keyed by item id. deleted holds each
    // occurrence the user removed, keyed by record id and occurrence key, since its item id no
    // longer exists.
    std::map<std::string, Snapshot> owned;                 // item id -> as the user left it
    std::set<std::pair<std::string, std::string>> deleted;  // (record, occurrence) the user removed

    // One plan_items row as stored, read directly rather than through the page's view.
    struct StoredItem {
        std::string id, refId, recurrence, dueOn;
        int week = 0, dueMonth = 0;
        std::string name;
        double amount = 0;
        bool paid = false;
    };

    std::vector<StoredItem> items() {
        return withDb([](Connection& db) {
            std::vector<StoredItem> found;
            // NULL due_date comes back as empty text so the row still loads and checkInvariants
            // can name it; rows are ordered by period, then position in the period.
            auto query = db.prepare(
                "SELECT id, ref_id, recurrence, COALESCE(due_date, ''), week, due_month, name, amount, paid"
                " FROM plan_items WHERE kind IN ('expense', 'income') ORDER BY week, sort_order");
            EXPECT_TRUE(query);
            while (query->step().value()) {
                found.push_back(StoredItem{query->text(0), query->text(1), query->text(2), query->text(3),
                                           static_cast<int>(query->integer(4)), static_cast<int>(query->integer(5)),
                                           query->text(6), query->real(7), query->integer(8) != 0});
            }
            return found;
        });
    }

    static std::string keyOf(const StoredItem& item) {
        // Names which occurrence of its record an item stands for, from its recurrence, due month
        // and day, so a moved item still matches the occurrence it came from.
        return occurrenceKey(item.recurrence, item.dueMonth, parseDate(item.dueOn).value());
    }
    static Snapshot snapshotOf(const StoredItem& item) {
        return Snapshot{item.week, item.name, item.amount, item.paid, item.dueOn};
    }

    // Checks, in order, that every row has a day, that owned items are unchanged and still
    // present, that no occurrence stands twice, that fresh placement is fully present, and that
    // countsOn falls in its period.
    void checkInvariants(const std::string& step) {
        SCOPED_TRACE(step);
        const auto stored = items();
        const auto periods = storedPeriods();
        const std::set<int> open = openPeriods(periods, today);
        std::map<std::pair<std::string, std::string>, int> standing;
        for (const StoredItem& item : stored) {
            ASSERT_TRUE(parseDate(item.dueOn)) << item.name << " has no day of its own";
            ++standing[{item.refId, keyOf(item)}];
            if (auto it = owned.find(item.id); it != owned.end()) {
                const Snapshot& was = it->second;
                EXPECT_TRUE(was == snapshotOf(item))
                    << item.name << " changed: " << fmt::format("{} {} {} {} -> {} {} {} {}", was.week, was.dueOn, was.amount,
                                                                was.paid, item.week, item.dueOn, item.amount, item.paid);
            }
        }
        for (const auto& [id, snapshot] : owned) {
            EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const StoredItem& item) { return item.id == id; }))
                << snapshot.name << " " << snapshot.dueOn << " is gone";
        }
        // standing counts over every stored row, so a record's occurrence appearing in two rows
        // fails here whichever period each is in.
        for (const auto& [occurrence, count] : standing) EXPECT_EQ(count, 1) << occurrence.first << " " << occurrence.second;

        // What the records place now, in the open periods.
        const std::vector<PeriodItems> placed = withDb([&](Connection& db) {
            // placeItems recomputes from scratch what the records would place now, indexed by
            // period, to compare with what syncing left in the plan.
            return placeItems(periods, expenseSources(db), activeIncome(db));
        });
        for (int period : open) {
            const PeriodItems& fresh = placed[static_cast<std::size_t>(period)];
            for (const auto* list : {&fresh.expenses, &fresh.income}) {
                for (const PlanItem& item : *list) {
                    const std::string key = occurrenceKey(item.recurrence, item.dueMonth, parseDate(item.dueOn).value());
                    // An occurrence the user deleted is meant to stay absent, so it is not looked
                    // for.
                    if (deleted.contains({item.refId, key})) continue;
                    auto found = std::find_if(stored.begin(), stored.end(), [&](const StoredItem& row) {
                        return row.refId == item.refId && keyOf(row) == key;
                    });
                    ASSERT_NE(found, stored.end()) << item.name << " " << item.dueOn << " is missing";
                    // A user's item may differ from fresh placement by design; it was already
                    // checked against its snapshot.
                    if (owned.contains(found->id)) continue;
                    EXPECT_EQ(found->week, item.week) << item.name << " " << item.dueOn;
                    EXPECT_EQ(found->dueOn, item.dueOn) << item.name;
                    // Amounts are doubles, so a half-cent tolerance absorbs rounding.
                    EXPECT_NEAR(found->amount, item.amount, 0.005) << item.name << " " << item.dueOn;
                }
            }
        }
        for (const WeekData& week : current().weeks) {
            for (const auto* list : {&week.expenses, &week.income}) {
                for (const PlanItem& item : *list) {
                    // Dates are ISO text, so string order is date order; the period's end day is
                    // excluded.
                    EXPECT_TRUE(week.start <= item.countsOn && item.countsOn < week.end) << item.name;
                }
            }
        }
    }

    // One thing a user does by hand to a random item of an open period.
    void handChange(const std::string& refId) {
        // Only the record's items in open periods that the user has not yet touched are
        // candidates, so each owned snapshot comes from a single action.
        std::vector<StoredItem> candidates;
        const std::set<int> open = openPeriods(storedPeriods(), today);
        for (const StoredItem& item : items()) {
            if (item.refId == refId && open.contains(item.week) && !owned.contains(item.id)) candidates.push_back(item);
        }
        if (candidates.empty()) return;
        const StoredItem item = candidates[static_cast<std::size_t>(pick(static_cast<int>(candidates.size())))];
        const std::vector<int> targets(open.begin(), open.end());
        // Four equally likely actions: tick, raise the amount by 7, move to a random open period,
        // or delete.
        switch (pick(4)) {
            case 0: withDb([&](Connection& db) { togglePlanItem(db, item.id); }); break;
            case 1: withDb([&](Connection& db) { editPlanItem(db, item.id, item.name, item.amount + 7); }); break;
            case 2: {
                const int target = targets[static_cast<std::size_t>(pick(static_cast<int>(targets.size())))];
                // Drawing the item's own period is no move, so nothing is recorded as owned.
                if (target == item.week) return;
                withDb([&](Connection& db) { movePlanItem(db, item.id, target); });
                break;
            }
            default:
                withDb([&](Connection& db) { deletePlanItem(db, item.id); });
                // A deleted item has no row left to snapshot, so it is recorded by occurrence and
                // the function returns early.
                deleted.insert({refId, keyOf(item)});
                return;
        }
        // The snapshot is taken from the row after the action, so owned holds the new week, amount
        // or paid state.
        for (const StoredItem& now : items()) {
            if (now.id == item.id) owned[item.id] = snapshotOf(now);
        }
    }

    // The record's items, less the user's, as "<period> <day> <amount>".
    Rows recordRows(const std::string& refId) {
        Rows rows;
        for (const StoredItem& item : items()) {
            // Every stored row of the record, the user's items included, with paid printed as a
            // bool, so a pause and resume must restore both kinds of row.
            if (item.refId == refId) rows.push_back(fmt::format("{} {} {} {}", item.week, item.dueOn, item.amount, item.paid));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(GeneratedHousehold, ThePlanStaysTrueThroughWhatTheHouseholdDoes) {
    // household % 5 cycles the five schedules, each used by four of the twenty households.
    const PaydaySettings schedules[] = {
        {"weekly", 5, 0, "", ""},          {"monthly", 1, 0, "", ""},
        {"biweekly", 1, 15, "", ""},       {"fortnightly", 0, 0, "2026-10-23", ""},
        {"monthly", 31, 0, "", "before-weekend"},
    };
    const char* recurrences[] = {"weekly", "biweekly", "monthly", "quarterly", "yearly", "daily"};
    for (int household = 0; household < 20; ++household) {
        SCOPED_TRACE(fmt::format("household {}", household));
        // Each household starts from empty tables, and owned and deleted are cleared too because
        // they describe the previous household's items.
        exec("DELETE FROM expenses; DELETE FROM income; DELETE FROM plans; DELETE FROM plan_items;"
             " DELETE FROM plan_item_skips");
        owned.clear();
        deleted.clear();
        withDb([&](Connection& db) { ASSERT_TRUE(writePaySchedule(db, schedules[household % 5])); });
        // Days stop at 28 so every month has the drawn day.
        today = localNoon(2026, 1 + pick(12), 1 + pick(28));

        std::vector<std::string> names;
        for (int r = 0; r < 4; ++r) {
            const std::string recurrence = recurrences[pick(6)];
            // Weekly kinds draw a weekday 1–7; the others draw 0–28.
            const int dueDay = recurrence == "weekly" || recurrence == "biweekly" ? 1 + pick(7) : pick(29);
            const int dueMonth = 1 + pick(12);
            const std::string name = fmt::format("R{}", r);
            const bool yearLike = recurrence == "quarterly" || recurrence == "yearly";
            // Quarterly and yearly records never get day 0; it is raised to 1.
            expense(name, 10 + r, recurrence, yearLike && dueDay == 0 ? 1 : dueDay, dueMonth);
            names.push_back(name);
        }
        generate(4 + pick(4));
        checkInvariants("generated");

        for (int step = 0; step < 14; ++step) {
            const std::string name = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
            const std::string id = expenseId(name);
            // The record is read again at each step, so an amount or day change builds on its
            // latest values.
            const Expense record = withDb([&](Connection& db) { return *findRecord(readExpenses(db), id); });
            // Draws 0–5; 0 and 1 both mean a hand change, making it twice as likely as any other
            // action.
            const int action = pick(6);
            std::string what;
            if (action <= 1) {
                what = "hand change";
                handChange(id);
            } else if (action == 2) {
                what = "amount";
                changeExpenses([&](Connection& db) {
                    return updateExpense(db, id, name, record.amount + 1, record.recurrence, record.dueDay, record.dueMonth);
                });
            } else if (action == 3) {
                what = "day";
                const bool weekly = record.recurrence == "weekly" || record.recurrence == "biweekly";
                // Weekly kinds draw a weekday; the others draw a day of the month from 1 to 28.
                const int day = weekly ? 1 + pick(7) : 1 + pick(28);
                changeExpenses([&](Connection& db) {
                    return updateExpense(db, id, name, record.amount, record.recurrence, day, record.dueMonth);
                });
            } else if (action == 4) {
                what = "next on";
                const Date from = localDate(today);
                // The Next on day falls 0–19 days from today.
                const std::string anchor = formatDate(addDays(from, pick(20)));
                changeExpenses([&](Connection& db) { return setExpenseAnchorDate(db, id, anchor); });
            } else {
                what = "pause and resume";
                const Rows before = recordRows(id);
                toggleExpense(name);
                // The paused state must also keep the invariants, with the user's items still
                // standing.
                checkInvariants("paused");
                toggleExpense(name);
                EXPECT_EQ(recordRows(id), before) << name;
            }
            checkInvariants(fmt::format("step {}: {} of {}", step, what, name));
            // Stops at the first failure so later steps do not pile up failures on a plan that is
            // already wrong.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace fenrow

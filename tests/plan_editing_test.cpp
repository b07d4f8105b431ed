// Plan editing: where added and moved items land in their lists, which
// periods get marked as changed by hand, unknown ids and refused targets,
// changes that fail midway leaving the plan as it was, and the operations
// on the bridge.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "plan/editing.hpp"
#include "plan/upkeep.hpp"
#include "plan_changes_fixture.hpp"

namespace fenrow {
namespace {

using testing::itemNamed;
using testing::names;
using testing::sortOrders;
using testing::week;

// Four weekly periods: Gym every other Wednesday (periods 0 and 2), Rent on
// the 1st (period 3), Salary every Friday; period 1 has no expenses.
class PlanEditing : public testing::PlanChangesTest {
protected:
    // Generated once per test with today pinned to Dec 17. It is the baseline for the toggling
    // test; tests that make their own changes first take a fresh current() instead.
    void SetUp() override {
        PlanChangesTest::SetUp();
        expense("Gym", 20, "biweekly", 3);
        expense("Rent", 900, "monthly", 1);
        income("Salary", 1500, "weekly", 5);
        plan = generate(4);
    }

    // Hands the operation straight to withDb and returns the plan that the operation itself
    // answers with, so a test checks the reply and not a later read.
    template <class Edit>
    PlanData edit(Edit&& change) {
        return withDb(std::forward<Edit>(change));
    }
    // Reads the stored plan afresh on each call, so items added or moved earlier in the test are
    // found. A missing name records a failure through itemNamed and gives an empty id.
    std::string idOf(int periodIdx, const std::string& name) { return itemNamed(current(), periodIdx, name).id; }
    // Gives one flag per stored period in stored order, archived and deleted ones included, so
    // each index of the vector is a period index.
    std::vector<bool> modifiedFlags() {
        std::vector<bool> flags;
        for (const auto& period : storedPeriods()) flags.push_back(period.modified);
        return flags;
    }

    PlanData plan;
};

// Compares whole plans as JSON text, so a change to any field, flag or order shows up as a
// mismatch.
std::string dump(const PlanData& plan) { return Json(plan).dump(); }

// Runs the paid and the disabled mark through the same checks by a function pointer and a member
// pointer. The second toggle must give back exactly the generated plan, so neither toggle may set
// the period's modified flag or renumber anything. Each case ends where it began, so the disabled
// case also starts from the untouched plan.
TEST_F(PlanEditing, TogglingAMarkTwiceRestoresTheItemAndNeverMarksThePeriod) {
    const std::string gym = idOf(0, "Gym");
    const struct {
        PlanData (*toggle)(Connection&, const std::string&);
        bool PlanItem::*mark;
    } cases[] = {{togglePlanItem, &PlanItem::paid}, {togglePlanItemDisabled, &PlanItem::disabled}};
    for (const auto& c : cases) {
        const PlanData once = edit([&](Connection& db) { return c.toggle(db, gym); });
        EXPECT_TRUE(itemNamed(once, 0, "Gym").*c.mark);
        EXPECT_FALSE(week(once, 0).modified);
        const PlanData twice = edit([&](Connection& db) { return c.toggle(db, gym); });
        EXPECT_FALSE(itemNamed(twice, 0, "Gym").*c.mark);
        EXPECT_EQ(dump(twice), dump(plan));
        // An unknown id is answered with the unchanged plan rather than an error.
        EXPECT_EQ(dump(edit([&](Connection& db) { return c.toggle(db, "no-such-item"); })), dump(plan));
    }
}

TEST_F(PlanEditing, AnAddedItemFollowsEveryItemOfItsOwnList) {
    // Period 3: Rent renumbered to 7 and a separator at 9.
    exec("UPDATE plan_items SET sort_order = 7 WHERE name = 'Rent'");
    // Inserted straight into the table, so the separator's number 9 is higher than Rent's 7, and
    // the next expense in period 3 must follow the separator with 10.
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount, sort_order)"
         " SELECT 'sep', id, 3, 'separator', '', '', 'once', 0, 9 FROM plans");
    const struct {
        const char* what;
        int period;
        const char* kind;
        const char* name;
        double amount;
        int sortOrder;
        double storedAmount;
    } steps[] = {
        {"first expense of a period without expenses", 1, "expense", "Coffee", 4.5, 1, 4.5},
        {"separator after it, stored without an amount", 1, "separator", "Later", 12, 2, 0},
        {"income after the period's income only", 1, "income", "Refund", 30, 1, 30},
        {"expense after a separator numbered 9", 3, "expense", "Gift", 20, 10, 20},
        {"separator added next", 3, "separator", "", 0, 11, 0},
    };
    // The steps run in order on the same plan, so each number depends on the steps before. In
    // period 1 the empty expense list gives Coffee 1 and the separator then gets 2. Refund counts
    // only the income list, where Salary holds 0, so it also gets 1.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const PlanData after =
            edit([&](Connection& db) { return addTemporaryPlanItem(db, step.period, step.kind, step.name, step.amount); });
        const WeekData& shown = week(after, step.period);
        // Separators live in the expense list, so only income items are looked up in the other
        // list.
        const auto& list = std::string(step.kind) == "income" ? shown.income : shown.expenses;
        ASSERT_FALSE(list.empty());
        const PlanItem& added = list.back();
        EXPECT_EQ(added.kind, step.kind);
        EXPECT_EQ(added.name, step.name);
        EXPECT_EQ(added.sortOrder, step.sortOrder);
        EXPECT_EQ(added.amount, step.storedAmount);
        // Each added item gets a new 36-character id of its own and no source reference.
        EXPECT_EQ(added.id.size(), 36u);
        EXPECT_EQ(added.refId, "");
        EXPECT_EQ(added.recurrence, "once");
        EXPECT_EQ(added.dueDay + added.dueMonth, 0);
        EXPECT_FALSE(added.paid || added.disabled);
        EXPECT_TRUE(shown.modified);
    }
    // Only periods 1 and 3 received items, so only they are flagged. The mark is written to the
    // stored periods, not just set in the reply.
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(PlanEditing, AddingToAPeriodThatIsNotShownOrWithAnUnknownKindChangesNothing) {
    auto periods = storedPeriods();
    // Archiving period 2 hides it from the plan, so it must be refused just like an index outside
    // the list.
    periods[2].archived = true;
    storePeriods(periods);
    const PlanData before = current();
    const struct {
        int period;
        const char* kind;
        const char* logged;
    } refused[] = {
        {0, "bogus", "AddTemporaryPlanItem: unknown item kind \"bogus\""},
        {4, "expense", "AddTemporaryPlanItem: period 4 is not shown in the plan"},
        {-1, "income", "AddTemporaryPlanItem: period -1 is not shown in the plan"},
        {2, "expense", "AddTemporaryPlanItem: period 2 is not shown in the plan"},
    };
    // Each refusal is logged to stderr with its reason and answered with the plan as it was.
    for (const auto& c : refused) {
        ::testing::internal::CaptureStderr();
        const PlanData after = edit([&](Connection& db) { return addTemporaryPlanItem(db, c.period, c.kind, "X", 1); });
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.logged), std::string::npos) << c.logged;
        EXPECT_EQ(dump(after), dump(before));
    }

    // With no plan row at all, the reply is an empty plan and no item is written.
    exec("DELETE FROM plans");
    const PlanData none = edit([](Connection& db) { return addTemporaryPlanItem(db, 0, "expense", "X", 1); });
    EXPECT_FALSE(none.exists);
    EXPECT_EQ(query("SELECT COUNT(*) FROM plan_items WHERE name = 'X'"), "0");
}

TEST_F(PlanEditing, EditingAndDeletingMarkThePeriodTheItemWasIn) {
    const std::string gym = idOf(2, "Gym"), rent = idOf(3, "Rent");
    // The edit touches only the row with that id. Period 0's Gym comes from the same source but is
    // a separate row.
    const PlanData edited = edit([&](Connection& db) { return editPlanItem(db, gym, "Gym class", 25); });
    EXPECT_EQ(names(week(edited, 2).expenses), (std::vector<std::string>{"Gym class"}));
    EXPECT_EQ(week(edited, 2).expenses[0].amount, 25);
    EXPECT_EQ(itemNamed(edited, 0, "Gym").amount, 20);  // the same source elsewhere is left alone

    edit([](Connection& db) { return addTemporaryPlanItem(db, 1, "separator", "", 0); });
    // Period 1 had no expenses, so the added separator is the only expense in it.
    const std::string separator = current().weeks[1].expenses[0].id;
    // Renaming a separator works, but its amount stays 0 whatever amount is passed.
    const PlanData renamed = edit([&](Connection& db) { return editPlanItem(db, separator, "Bills", 40); });
    EXPECT_EQ(week(renamed, 1).expenses[0].name, "Bills");
    EXPECT_EQ(week(renamed, 1).expenses[0].amount, 0);

    const PlanData deleted = edit([&](Connection& db) { return deletePlanItem(db, rent); });
    EXPECT_TRUE(week(deleted, 3).expenses.empty());
    // Period 1 is marked by the added separator, period 2 by the edit and period 3 by the
    // deletion; period 0 stays unmarked.
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{false, true, true, true}));

    const PlanData before = current();
    EXPECT_EQ(dump(edit([](Connection& db) { return editPlanItem(db, "no-such-item", "X", 1); })), dump(before));
    EXPECT_EQ(dump(edit([](Connection& db) { return deletePlanItem(db, "no-such-item"); })), dump(before));
}

TEST_F(PlanEditing, AMovedItemGoesAfterEveryItemOfTheTargetAndMarksBothPeriods) {
    // Clearing period 1 leaves a move target with no items at all.
    exec("DELETE FROM plan_items WHERE week = 1");                            // an empty period
    // Moving the income to 5 makes it last in period 2, so the move must count the income list
    // too.
    exec("UPDATE plan_items SET sort_order = 5 WHERE week = 2 AND kind = 'income'");  // income last in period 2
    const struct {
        const char* what;
        int from;
        const char* name;
        int to;
        int sortOrder;
    } moves[] = {
        {"into a period with no items", 0, "Gym", 1, 0},
        {"after the target's income as well", 3, "Rent", 2, 6},
    };
    // A moved item gets one more than the largest number among all items of the target period, or
    // 0 when the period has none. Gym moved into the empty period 1 gets 0. Rent moved into period
    // 2, with Gym at 0 and income at 5, gets 6. Unlike an added item, the count spans both lists.
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const std::string moving = idOf(move.from, move.name);
        const PlanData after = edit([&](Connection& db) { return movePlanItem(db, moving, move.to); });
        const PlanItem& moved = week(after, move.to).expenses.back();
        EXPECT_EQ(moved.name, move.name);
        EXPECT_EQ(moved.sortOrder, move.sortOrder);
        EXPECT_EQ(moved.week, move.to);
        // Periods 0 and 3 each held only the moving item, so both source lists end up empty.
        EXPECT_EQ(names(week(after, move.from).expenses), std::vector<std::string>{});
        EXPECT_TRUE(week(after, move.from).modified);
        EXPECT_TRUE(week(after, move.to).modified);
    }
    EXPECT_EQ(names(week(current(), 2).expenses), (std::vector<std::string>{"Gym", "Rent"}));

    // Period 0 is marked deleted and every flag is cleared, so a refused move that marked anything
    // would show in the dump.
    auto periods = storedPeriods();
    periods[0].deleted = true;
    for (auto& period : periods) period.modified = false;
    storePeriods(periods);
    const PlanData before = current();
    const std::string rent = idOf(2, "Rent");
    // Moves to a deleted period, past the end or to a negative index are refused and leave the
    // plan as it was.
    for (int target : {0, 4, -1}) {
        EXPECT_EQ(dump(edit([&](Connection& db) { return movePlanItem(db, rent, target); })), dump(before)) << target;
    }
    EXPECT_EQ(dump(edit([](Connection& db) { return movePlanItem(db, "no-such-item", 1); })), dump(before));
}

TEST_F(PlanEditing, ReorderingNumbersTheListedItemsAndMarksThePeriodOfTheFirst) {
    // Gym holds 0 in period 0's expenses, so Coffee and the separator take the following numbers.
    edit([](Connection& db) { return addTemporaryPlanItem(db, 0, "expense", "Coffee", 4); });
    edit([](Connection& db) { return addTemporaryPlanItem(db, 0, "separator", "", 0); });
    // The additions marked period 0. Clearing the flag here lets the final check see only the mark
    // made by the reorder.
    withDb([](Connection& db) { markPeriodModified(db, 0, false); });
    const auto listed = current().weeks[0].expenses;  // Gym, Coffee, separator
    ASSERT_EQ(listed.size(), 3u);

    // An empty list changes nothing and answers with the current plan.
    EXPECT_EQ(dump(edit([](Connection& db) { return reorderPlanItems(db, {}); })), dump(current()));
    // Each listed id gets its position in the list as its number, so the unknown id at position 1
    // is skipped and leaves a gap: separator 0, Coffee 2, Gym 3.
    const PlanData after =
        edit([&](Connection& db) { return reorderPlanItems(db, {listed[2].id, "no-such-item", listed[1].id, listed[0].id}); });
    EXPECT_EQ(names(after.weeks[0].expenses), (std::vector<std::string>{"", "Coffee", "Gym"}));
    EXPECT_EQ(sortOrders(after.weeks[0].expenses), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(sortOrders(after.weeks[0].income), (std::vector<int>{0}));  // the other list keeps its numbers
    // Only the period of the first listed item is marked.
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PlanEditing, AdoptedMarksDisableItemsMarkPeriodsAndKeepTheDismissedAlert) {
    const PlanData before = current();
    // The trigger aborts any write to plans. With no ids, no periods and no alert, the call must
    // write nothing and log nothing.
    exec("CREATE TEMP TRIGGER watch BEFORE UPDATE ON plans BEGIN SELECT RAISE(ABORT, 'rewritten'); END");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dump(edit([](Connection& db) { return adoptLocalPlanMarks(db, {}, {}, ""); })), dump(before));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    exec("DROP TRIGGER watch");

    const std::string gym = idOf(0, "Gym"), rent = idOf(3, "Rent");
    const PlanData after = edit([&](Connection& db) {
        // The unknown id is skipped, and the period indexes 9 and -1 lie outside the four periods
        // and are ignored, so only period 1 is marked. The alert text is stored in the
        // stmt_dismissed setting.
        return adoptLocalPlanMarks(db, {gym, rent, "no-such-item"}, {1, 9, -1}, "card-1:2026-12");
    });
    EXPECT_TRUE(itemNamed(after, 0, "Gym").disabled);
    EXPECT_TRUE(itemNamed(after, 3, "Rent").disabled);
    // Disabling goes by row id, so Gym's separate row in period 2 stays enabled.
    EXPECT_FALSE(itemNamed(after, 2, "Gym").disabled);
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(query("SELECT value FROM settings WHERE key = 'stmt_dismissed'"), "card-1:2026-12");
}

TEST_F(PlanEditing, MarkingAPeriodWritesThePeriodsOnlyWhenTheFlagChanges) {
    const std::string rent = idOf(3, "Rent");
    withDb([&](Connection& db) {
        // planItemPeriod gives the stored week of the row, or -1 for an unknown id.
        EXPECT_EQ(planItemPeriod(db, rent), 3);
        EXPECT_EQ(planItemPeriod(db, "no-such-item"), -1);
        markPeriodModified(db, 1, true);
        markPeriodModified(db, 4, true);  // outside the list
        markPeriodModified(db, -1, true);
    });
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{false, true, false, false}));

    // Setting a flag that is already set writes nothing, so the failing trigger is never reached
    // and nothing is logged. Clearing the flag does try a write, which fails, is logged and leaves
    // the flag set.
    failWrites("UPDATE ON plans");
    ::testing::internal::CaptureStderr();
    withDb([](Connection& db) { markPeriodModified(db, 1, true); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // already marked: nothing written
    ::testing::internal::CaptureStderr();
    withDb([](Connection& db) { markPeriodModified(db, 1, false); });
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("markPeriodModified: disk full"), std::string::npos);
    allowWrites();
    EXPECT_EQ(modifiedFlags(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(PlanEditing, AChangeThatFailsMidwayLeavesThePlanAsItWas) {
    const std::string gym = idOf(0, "Gym"), rent = idOf(3, "Rent");
    // Gym's number is moved off 0 so the reorder's first write really changes a row. If that write
    // outlived the failure of the second write, the plan would differ from before.
    exec("UPDATE plan_items SET sort_order = 5 WHERE name = 'Gym'");
    // In each case one write of the call fails while its other writes succeed, so both the reply
    // and the stored plan must show every write of the call undone.
    const struct {
        const char* what;
        const char* failing;
        std::function<PlanData(Connection&)> change;
        const char* logged;
    } cases[] = {
        {"edit whose period mark fails", "UPDATE ON plans",
         [&](Connection& db) { return editPlanItem(db, gym, "Gym class", 25); }, "markPeriodModified: disk full"},
        {"added item whose period mark fails", "UPDATE ON plans",
         [&](Connection& db) { return addTemporaryPlanItem(db, 1, "expense", "Coffee", 4); },
         "markPeriodModified: disk full"},
        {"deletion whose period mark fails", "UPDATE ON plans",
         [&](Connection& db) { return deletePlanItem(db, rent); }, "markPeriodModified: disk full"},
        {"move whose period marks fail", "UPDATE ON plans",
         [&](Connection& db) { return movePlanItem(db, rent, 1); }, "markPeriodModified: disk full"},
        {"reorder failing at its second item", "UPDATE OF sort_order ON plan_items WHEN NEW.sort_order = 1",
         [&](Connection& db) { return reorderPlanItems(db, {gym, rent}); }, "ReorderPlanItems: disk full"},
        {"adopted marks whose alert text fails", "INSERT ON settings",
         [&](Connection& db) { return adoptLocalPlanMarks(db, {gym}, {1}, "card-1:2026-12"); },
         "AdoptLocalPlanMarks: disk full"},
    };
    // One snapshot serves every case, so each failed case must leave the plan exactly as it found
    // it.
    const PlanData before = current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failWrites(c.failing);
        ::testing::internal::CaptureStderr();
        const PlanData after = withDb(c.change);
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The trigger is always named fail, so it is dropped before the checks to let the next
        // case create it again.
        allowWrites();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(dump(after), dump(before));
    }
}

TEST_F(PlanEditing, EveryPlanChangeIsOnTheBridgeAndAnswersAnEmptyPlanWithoutADatabase) {
    const struct {
        const char* operation;
        const char* arguments;
    } calls[] = {
        {"TogglePlanItem", R"(["x"])"},
        {"TogglePlanItemDisabled", R"(["x"])"},
        {"EditPlanItem", R"(["x", "Phone", 40.5])"},
        {"AddTemporaryPlanItem", R"([1, "expense", "Coffee", 3.5])"},
        {"DeletePlanItem", R"(["x"])"},
        {"MovePlanItem", R"(["x", 1])"},
        {"ReorderPlanItems", R"([["x", "y"]])"},
        {"AdoptLocalPlanMarks", R"([["x"], [1], ""])"},
        {"RegeneratePeriod", "[0]"},
        {"ArchivePeriod", "[3]"},
        {"DeletePeriod", "[2]"},
        {"ExtendPlan", "[1]"},
        {"RegeneratePlan", "[]"},
    };
    // An App with no database answers every plan operation with Ok and an empty plan rather than
    // an error.
    App closed;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.operation);
        const BridgeReply none = closed.call(c.operation, c.arguments);
        EXPECT_EQ(none.kind, BridgeReply::Kind::Ok);
        EXPECT_EQ(Json::parse(none.body), Json(PlanData{}));
        // The open app answers even for the unknown id "x" with the existing plan.
        EXPECT_EQ(call(c.operation, c.arguments)["exists"], true);
    }
    // A period index sent as text, or ids sent as numbers, are refused at the bridge as bad
    // arguments.
    EXPECT_EQ(app.call("AddTemporaryPlanItem", R"(["1", "expense", "Coffee", 3.5])").kind,
              BridgeReply::Kind::BadArguments);
    EXPECT_EQ(app.call("ReorderPlanItems", R"([[1, 2]])").kind, BridgeReply::Kind::BadArguments);
}

}  // namespace
}  // namespace fenrow

// Expenses and tags: the list order across recurrences, due months and due
// days; pausing; tag links and what deleting does to them; and damaged rows.
#include <gtest/gtest.h>

#include "records/expenses.hpp"
#include "records_fixture.hpp"

namespace fenrow {
namespace {

using testing::RecordsTest;
using testing::findByName;
using testing::namesOf;

// Checks expense and tag records through App on the fixture's empty in-memory database: the sort
// order of the expense list, values stored unchecked, pausing, tag links, and how deletes and
// failed changes treat those links. Links only attach to tags that exist, so tests that link tags
// first insert three by SQL through addTags. Each change answers with the refreshed list. Failures
// are forced with SQLite triggers or a renamed table while stderr is captured, and unreadable rows
// and failing queries are each checked for how they are reported.
class ExpenseRecords : public RecordsTest {
protected:
    // Links are only stored to tags that exist.
    void addTags() { exec("INSERT INTO tags (id, name) VALUES ('t1', 'One'), ('t2', 'Two'), ('t3', 'Three')"); }
};

// Recurrences rank weekly, biweekly, monthly, quarterly, yearly, then every other value together.
// Within a rank, quarterly rows go by their month's place in the quarter and yearly rows by month.
// Next comes the due day, with 0 after any set day, and then the name bytes.
TEST_F(ExpenseRecords, ListIsOrderedByRecurrenceThenDueMonthThenDayThenNameBytes) {
    struct Row {
        const char* name;
        const char* recurrence;
        int dueDay;
        int dueMonth;
    };
    // Expected order, top to bottom; inserted below in a scrambled order.
    const std::vector<Row> expected = {
        {"Lunch", "weekly", 3, 0},
        {"Allowance", "weekly", 0, 0},     // unset day after every set day
        {"Cleaner", "biweekly", 1, 0},
        {"Rent", "monthly", 1, 0},
        {"Bins", "monthly", 15, 0},        // byte-wise: upper case before lower case
        {"apps", "monthly", 15, 0},
        {"Électricité", "monthly", 15, 0}, // a multi-byte letter after every ASCII one
        {"Gym", "monthly", 0, 0},
        {"Water", "quarterly", 10, 4},     // April: first month of its quarter
        {"Council tax", "quarterly", 20, 1},
        {"Gas", "quarterly", 5, 2},        // February: second month
        {"Septic", "quarterly", 1, 12},    // December: third month
        {"Insurance", "yearly", 31, 1},
        {"Passport", "yearly", 0, 1},
        {"Licence", "yearly", 5, 3},
        {"Odd", "fortnightly", 2, 0},      // unknown recurrences, then "daily", rank last together
        {"Coffee", "daily", 0, 0},
    };
    // The indices add the rows out of order, so the expected order can only come from sorting.
    for (std::size_t i : {8u, 3u, 16u, 0u, 12u, 5u, 10u, 1u, 14u, 6u, 2u, 11u, 15u, 4u, 9u, 7u, 13u}) {
        const Row& row = expected[i];
        EXPECT_TRUE(app.AddExpense(row.name, 10, row.recurrence, row.dueDay, row.dueMonth, {}));
    }
    std::vector<std::string> wanted;
    for (const auto& row : expected) wanted.push_back(row.name);
    EXPECT_EQ(namesOf(*app.GetExpenses()), wanted);
}

// Two rows equal in every sort key come back in the order they were added: 45 before 30.
TEST_F(ExpenseRecords, SameNamesKeepTheOrderTheyWereAddedIn) {
    EXPECT_TRUE(app.AddExpense("Gym", 45, "monthly", 5, 0, {}));
    EXPECT_TRUE(app.AddExpense("Gym", 30, "monthly", 5, 0, {}));
    auto list = *app.GetExpenses();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].amount, 45);
    EXPECT_EQ(list[1].amount, 30);
}

TEST_F(ExpenseRecords, AddStoresValuesUncheckedAndUpdateRewritesThem) {
    // Surrounding spaces, a negative amount, an unknown recurrence, day 99 and month -3 are all
    // kept exactly.
    auto list = *app.AddExpense("  Rent ", -5, "whenever", 99, -3, {});
    ASSERT_EQ(list.size(), 1u);
    const Expense added = list[0];
    EXPECT_EQ(added.id.size(), 36u);
    EXPECT_EQ(added.name, "  Rent ");
    EXPECT_EQ(added.amount, -5);
    EXPECT_EQ(added.recurrence, "whenever");
    EXPECT_EQ(added.dueDay, 99);
    EXPECT_EQ(added.dueMonth, -3);
    EXPECT_TRUE(added.active);
    EXPECT_TRUE(added.tagIDs.empty());

    list = *app.UpdateExpense(added.id, "Rent", 1250.75, "yearly", 28, 2, {});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Json(list[0]).dump(),
              Json(Expense{added.id, "Rent", 1250.75, "yearly", 28, 2, true, {}}).dump());

    // Setting only the due day leaves the month of 2 from the update untouched.
    list = *app.SetDueDay(added.id, 7);
    EXPECT_EQ(list[0].dueDay, 7);
    EXPECT_EQ(list[0].dueMonth, 2);
}

TEST_F(ExpenseRecords, TogglePausesAndResumesAndAnyNonZeroCountsAsActive) {
    const std::string id = (*app.AddExpense("Gym", 45, "monthly", 5, 0, {}))[0].id;
    EXPECT_FALSE((*app.ToggleExpenseActive(id))[0].active);
    EXPECT_TRUE((*app.ToggleExpenseActive(id))[0].active);

    // A value written by something else: it reads as active, so one toggle pauses it.
    exec("UPDATE expenses SET active = 5");
    // The raw value 5 reads as active because any non-zero value counts, and the toggle then
    // stores paused.
    EXPECT_TRUE((*app.GetExpenses())[0].active);
    EXPECT_FALSE((*app.ToggleExpenseActive(id))[0].active);

    // Toggling an unknown id changes nothing and still answers with the list.
    EXPECT_EQ(app.ToggleExpenseActive("no-such-id")->size(), 1u);
}

TEST_F(ExpenseRecords, TagLinksKeepTheGivenOrderAndStoreRepeatsOnce) {
    addTags();
    // "t2" is given twice but stored once, at its first position, so the links read t2, t1, t3.
    auto list = *app.AddExpense("Phone", 65, "monthly", 3, 0, {"t2", "t1", "t2", "t3"});
    EXPECT_EQ(list[0].tagIDs, (std::vector<std::string>{"t2", "t1", "t3"}));

    // An update replaces the whole tag set rather than adding to it, and an empty set clears it.
    list = *app.UpdateExpense(list[0].id, "Phone", 65, "monthly", 3, 0, {"t3"});
    EXPECT_EQ(list[0].tagIDs, std::vector<std::string>{"t3"});

    list = *app.UpdateExpense(list[0].id, "Phone", 65, "monthly", 3, 0, {});
    EXPECT_TRUE(list[0].tagIDs.empty());
}

TEST_F(ExpenseRecords, AnUpdateWhoseTagRewriteFailsHalfwayKeepsTheWholeExpenseAsItWas) {
    addTags();
    const std::string id = (*app.AddExpense("Phone", 65, "monthly", 3, 0, {"t1", "t2"}))[0].id;
    // Only a link to t3 is refused, so the update gets partway through rewriting links before it
    // fails.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON expense_tags WHEN NEW.tag_id = 't3' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto refused = app.UpdateExpense(id, "Phone", 70, "monthly", 3, 0, {"t1", "t3"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the change was not saved: refused");
    auto list = *app.GetExpenses();
    ASSERT_EQ(list.size(), 1u);
    // Amount 65 and both original links survive, so the field change and the link rewrite are
    // undone together.
    EXPECT_EQ(list[0].amount, 65);
    EXPECT_EQ(list[0].tagIDs, (std::vector<std::string>{"t1", "t2"}));
}

TEST_F(ExpenseRecords, OnlyExistingExpensesAndTagsAreLinked) {
    addTags();
    // The link to the missing tag "gone" is dropped without an error, leaving only t1.
    const Expense kept = (*app.AddExpense("Rent", 1200, "monthly", 1, 0, {"t1", "gone"}))[0];
    EXPECT_EQ(kept.tagIDs, std::vector<std::string>{"t1"});
    // Updating an unknown id leaves the list as it was and, as the single stored link shows, adds
    // no links either.
    auto list = *app.UpdateExpense("ghost", "Renamed", 1, "weekly", 2, 0, {"t1", "t2"});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Json(list[0]).dump(), Json(kept).dump());
    auto links = withDb([](Connection& db) { return testing::queryText(db, "SELECT count(*) FROM expense_tags"); });
    EXPECT_EQ(links, "1");
}

TEST_F(ExpenseRecords, DeletingAnExpenseRemovesItsTagLinksToo) {
    addTags();
    const std::string id = (*app.AddExpense("Gym", 45, "monthly", 5, 0, {"t1", "t2"}))[0].id;
    EXPECT_TRUE(app.AddExpense("Fuel", 150, "monthly", 0, 0, {"t1"}));
    auto list = *app.DeleteExpense(id);
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Fuel"});
    // The one link left is Fuel's to t1, because Gym's two links went with Gym.
    EXPECT_EQ(withDb([](Connection& db) { return testing::queryText(db, "SELECT count(*) FROM expense_tags"); }),
              "1");
    EXPECT_EQ(app.DeleteExpense("no-such-id")->size(), 1u);
}

TEST_F(ExpenseRecords, TagsAreListedByNameBytesAndDeletingOneTakesItOffEveryExpense) {
    EXPECT_TRUE(app.AddTag("business", "#22c55e"));
    EXPECT_TRUE(app.AddTag("Kids", "#f97316"));
    auto tags = *app.AddTag("Car", "#6366f1");
    // Tags sort by name bytes, so capitalised "Car" and "Kids" precede "business".
    EXPECT_EQ(namesOf(tags), (std::vector<std::string>{"Car", "Kids", "business"}));

    const std::string car = findByName(tags, "Car")->id;
    const std::string kids = findByName(tags, "Kids")->id;
    EXPECT_TRUE(app.AddExpense("Fuel", 150, "monthly", 0, 0, {car, kids}));
    EXPECT_TRUE(app.AddExpense("Insurance", 110, "yearly", 1, 6, {car}));

    tags = *app.UpdateTag(kids, "Children", "#ef4444");
    EXPECT_EQ(Json(*findByName(tags, "Children")).dump(),
              Json(Tag{kids, "Children", "#ef4444"}).dump());

    // Deleting Car takes it off Fuel, which keeps its Kids link, and leaves Insurance with no
    // tags.
    tags = *app.DeleteTag(car);
    EXPECT_EQ(namesOf(tags), (std::vector<std::string>{"Children", "business"}));
    auto expenses = *app.GetExpenses();
    EXPECT_EQ(findByName(expenses, "Fuel")->tagIDs, std::vector<std::string>{kids});
    EXPECT_TRUE(findByName(expenses, "Insurance")->tagIDs.empty());
}

TEST_F(ExpenseRecords, FailedChangesAreLoggedAndAnsweredWithAnError) {
    EXPECT_TRUE(app.AddExpense("Rent", 1200, "monthly", 1, 0, {}));
    exec("CREATE TRIGGER refuse BEFORE INSERT ON expenses BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    ::testing::internal::CaptureStderr();
    auto refused = app.AddExpense("Gym", 45, "monthly", 5, 0, {"t1"});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused.error(), "the change was not saved: disk says no");
    EXPECT_EQ(namesOf(*app.GetExpenses()), std::vector<std::string>{"Rent"});
    EXPECT_NE(log.find("AddExpense: disk says no\n"), std::string::npos) << log;
    // A failed add links no tags to anything.
    EXPECT_EQ(withDb([](Connection& db) { return testing::queryText(db, "SELECT count(*) FROM expense_tags"); }),
              "0");
}

TEST_F(ExpenseRecords, AFailedDeleteKeepsTheExpenseWithItsTags) {
    addTags();
    const std::string id = (*app.AddExpense("Gym", 45, "monthly", 5, 0, {"t1"}))[0].id;
    exec("CREATE TRIGGER refuse BEFORE DELETE ON expenses BEGIN SELECT RAISE(ABORT, 'locked'); END");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.DeleteExpense(id).error(), "the change was not saved: locked");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("DeleteExpense: locked\n"), std::string::npos) << log;
    auto list = *app.GetExpenses();
    ASSERT_EQ(list.size(), 1u);
    // With the delete refused, the expense keeps its t1 link as well.
    EXPECT_EQ(list[0].tagIDs, std::vector<std::string>{"t1"});
}

TEST_F(ExpenseRecords, ARowThatCannotBeReadIsLoggedAndLeftOut) {
    EXPECT_TRUE(app.AddExpense("Rent", 1200, "monthly", 1, 0, {}));
    // Raw SQL can store text in the amount column, which the reader cannot turn into a number.
    exec("INSERT INTO expenses (id, name, amount, recurrence, due_day, due_month, active) "
         "VALUES ('bad', 'Broken', 'lots', 'monthly', 2, 0, 1)");
    ::testing::internal::CaptureStderr();
    auto list = *app.GetExpenses();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Rent"});
    // The bad row is skipped instead of failing the whole read, and the log names the scan, the
    // column and the value.
    EXPECT_NE(log.find("GetExpenses scan: column amount: \"lots\" is not a number\n"), std::string::npos) << log;
}

// An empty list would tell the page the household has no expenses.
TEST_F(ExpenseRecords, AFailingQueryIsLoggedAndAnsweredWithAnError) {
    EXPECT_TRUE(app.AddExpense("Rent", 1200, "monthly", 1, 0, {}));
    // Renaming the table makes the list query itself fail, not just a single row.
    exec("ALTER TABLE expenses RENAME TO expenses_gone");
    ::testing::internal::CaptureStderr();
    auto list = app.GetExpenses();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(list);
    // The error is SQLite's own message, without the prefix used for failed changes.
    EXPECT_EQ(list.error(), "no such table: expenses");
    EXPECT_NE(log.find("GetExpenses: no such table: expenses\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace fenrow

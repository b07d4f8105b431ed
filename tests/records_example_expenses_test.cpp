// The starter expenses of a new database: which still count as examples,
// and removing them in one change that leaves everything the user made.
#include <gtest/gtest.h>

#include "app/household_schema.hpp"
#include "records/expenses.hpp"
#include "records_fixture.hpp"

namespace fenrow {
namespace {

class ExampleExpenses : public testing::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The fixture starts without the examples; a new database has them.
        auto connection = Connection::open(":memory:");
        ASSERT_TRUE(connection && migrate(*connection));
        app.useDatabase(std::make_shared<Database>(std::move(*connection), ":memory:"));
    }

    std::string idOf(const std::string& name) {
        const auto expenses = app.GetExpenses();
        for (const Expense& expense : *expenses) {
            if (expense.name == name) return expense.id;
        }
        return "";
    }
};

TEST_F(ExampleExpenses, OnlyExpensesStillAsCreatedAreExamplesAndOnlyTheyAreRemoved) {
    ASSERT_EQ(app.GetExampleExpenseIDs().size(), 14u);
    exec("INSERT INTO tags (id, name) VALUES ('t', 'Home')");
    ASSERT_TRUE(app.UpdateExpense(idOf("Rent"), "Rent", 1450, "monthly", 1, 0, {}));     // edited
    ASSERT_TRUE(app.ToggleExpenseActive(idOf("Gym")));                                    // paused
    ASSERT_TRUE(app.UpdateExpense(idOf("Fuel"), "Fuel", 150, "monthly", 0, 0, {"t"}));   // tagged
    ASSERT_TRUE(app.AddExpense("Water", 40, "monthly", 0, 0, {}));                       // the user's own
    EXPECT_EQ(app.GetExampleExpenseIDs().size(), 11u);

    const auto left = app.RemoveExampleExpenses();
    ASSERT_TRUE(left);
    EXPECT_EQ(testing::namesOf(*left), (std::vector<std::string>{"Rent", "Fuel", "Gym", "Water"}));
    EXPECT_TRUE(app.GetExampleExpenseIDs().empty());
}

}  // namespace
}  // namespace fenrow

// Plan operations from several threads at once, as the page sends them while
// an earlier call is still running: each operation must take effect whole,
// as if the calls had come one after another. The checks hold for every
// order the calls may run in, so the test does not depend on timing. Run
// under ThreadSanitizer by the test command.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "plan/plan_store.hpp"
#include "records_fixture.hpp"
#include "store/settings.hpp"

namespace fenrow {
namespace {

class PlanConcurrency : public testing::RecordsTest {};

TEST_F(PlanConcurrency, OverlappingPlanWritersNeverInterleave) {
    EXPECT_TRUE(app.SavePaydaySettings("weekly", 5, 0));
    EXPECT_TRUE(app.AddExpense("Gym", 20, "weekly", 3, 0, {}));
    const std::string card = app.AddCreditCard("Visa", 5000, 2000, 20, 50, 0, 20, 0, 0, 0)->front().id;
    const PlanData start = *app.GeneratePlan(4);
    ASSERT_EQ(start.weeks.size(), 4u);
    std::string gym;
    int lastPosition = -1;  // the largest number in period 0's expense list
    for (const PlanItem& item : start.weeks[0].expenses) {
        if (item.name == "Gym") gym = item.id;
        lastPosition = std::max(lastPosition, item.sortOrder);
    }
    ASSERT_FALSE(gym.empty());

    constexpr int rounds = 12;
    std::vector<std::thread> writers;
    writers.emplace_back([&] {  // lengthens the plan
        for (int i = 0; i < rounds; ++i) EXPECT_TRUE(app.ExtendPlan(1));
    });
    writers.emplace_back([&] {  // reads the largest number in period 0, then adds after it
        for (int i = 0; i < rounds; ++i) EXPECT_TRUE(app.AddTemporaryPlanItem(0, "expense", "Extra", 1));
    });
    writers.emplace_back([&] {  // rebuilds and removes periods while the others write
        for (int i = 0; i < rounds / 2; ++i) {
            EXPECT_TRUE(app.DeletePeriod(2));
            EXPECT_TRUE(app.RegeneratePeriod(1));
        }
    });
    writers.emplace_back([&] {  // ticks an item twice per round; changes the card, ending at 60
        for (int i = 0; i < rounds; ++i) {
            EXPECT_TRUE(app.TogglePlanItem(gym));
            EXPECT_TRUE(app.TogglePlanItem(gym));
            EXPECT_TRUE(app.UpdateCreditCard(card, "Visa", 5000, 2000, 20, i % 2 == 0 ? 55 : 60, 0, 20, 0, 0, 0));
        }
    });
    for (auto& writer : writers) writer.join();

    // Every extension added exactly one period right after the one before.
    const auto periods = app.database()->use([](Connection& db) { return readStoredPlan(db).value().value().periods; });
    ASSERT_EQ(periods.size(), 4u + rounds);
    for (std::size_t i = 1; i < periods.size(); ++i) EXPECT_EQ(periods[i].start, periods[i - 1].end) << i;
    EXPECT_TRUE(periods[2].deleted);
    EXPECT_FALSE(periods.back().deleted);

    const PlanData plan = *app.GetCurrentPlan();
    ASSERT_EQ(plan.weeks.size(), 3u + rounds);
    std::multiset<int> extraPositions;
    std::map<int, int> gymsPerPeriod;
    for (const WeekData& week : plan.weeks) {
        for (const PlanItem& item : week.expenses) {
            if (item.name == "Extra") extraPositions.insert(item.sortOrder);
            if (item.name == "Gym") ++gymsPerPeriod[week.periodIdx];
            if (item.id == gym) {
                EXPECT_FALSE(item.paid);
            }
            if (item.refId == card) {
                EXPECT_EQ(item.amount, 60) << week.label;
            }
        }
    }
    // Each added item got a place of its own after the ones before it.
    std::multiset<int> expectedPositions;
    for (int i = 1; i <= rounds; ++i) expectedPositions.insert(lastPosition + i);
    EXPECT_EQ(extraPositions, expectedPositions);
    // One Gym item in every shown period: no period was filled twice or left out.
    EXPECT_EQ(gymsPerPeriod.size(), plan.weeks.size());
    for (const auto& [period, gyms] : gymsPerPeriod) EXPECT_EQ(gyms, 1) << period;
}

}  // namespace
}  // namespace fenrow

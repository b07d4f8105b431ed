// Switching database files while other bridge calls keep running: every call
// must finish against one whole database, and the catalogue stays readable.
// Run under ThreadSanitizer by the test command.
#include <atomic>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

class SwitchConcurrency : public testing::TempHome {};

TEST_F(SwitchConcurrency, CallsKeepWorkingWhileTheDatabaseIsSwitched) {
    App app;
    app.startup(nullptr);
    ASSERT_TRUE(app.IsReady());
    std::vector<std::string> files{app.GetDBPath()};
    for (int i = 1; i < 3; ++i) {
        std::string path = (fenrowDir() / ("house" + std::to_string(i) + ".db")).string();
        ASSERT_TRUE(openDBAt(path));
        files.push_back(path);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&, t] {
            while (!stop.load()) {
                // Each file starts with the fourteen sample expenses and only gains more.
                auto added = app.AddExpense("Extra", 1, "monthly", 1, 0, {});
                if (!added || added->size() < 15) ++failures;
                if (t == 0 && app.ListDatabases().size() != 3) ++failures;
                if (t == 1 && app.GetDBSize() == "—") ++failures;
            }
        });
    }
    for (int round = 0; round < 60; ++round) {
        auto switched = app.SwitchDatabase(files[round % files.size()]);
        if (!switched) ADD_FAILURE() << switched.error();
    }
    stop = true;
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(app.GetDBPath(), files[59 % files.size()]);
}

}  // namespace
}  // namespace fenrow

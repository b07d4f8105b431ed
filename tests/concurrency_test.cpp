// Bridge calls from many threads at once while the open database is being
// replaced underneath them, as switching database files does. Run under
// ThreadSanitizer by the test command.
#include <atomic>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

class Concurrent : public testing::TempHome {};

TEST_F(Concurrent, CallsSeeEitherNoDatabaseOrAFullyOpenedOne) {
    std::vector<DatabasePtr> files;
    for (int i = 0; i < 3; ++i) {
        auto opened = openDBAt((root / ("house" + std::to_string(i) + ".db")).string());
        ASSERT_TRUE(opened) << opened.error();
        (*opened)->use([&](Connection& db) { ASSERT_TRUE(writeSetting(db, "currency", i == 0 ? "EUR" : "JPY")); });
        files.push_back(*opened);
    }

    App app;
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([&, t] {
            int round = 0;
            while (!stop.load()) {
                std::string currency = app.GetCurrency();
                if (currency != "USD" && currency != "EUR" && currency != "JPY") ++failures;
                auto tools = *app.SaveToolSettings(t % 2 == 0, true, false, true, round % 2 == 0);
                if (!tools.paydown) {
                    // With no database the arguments come back; with one, what was stored.
                    ++failures;
                }
                auto reply = app.call("SavePaydaySettings", R"(["monthly", 15, 0])");
                if (reply.kind != BridgeReply::Kind::Ok) ++failures;
                ++round;
            }
        });
    }
    for (int swap = 0; swap < 300; ++swap) {
        app.useDatabase(swap % 4 == 3 ? nullptr : files[swap % files.size()]);
        std::this_thread::yield();
    }
    stop = true;
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace fenrow

// General settings through App: defaults of a new database, what is stored,
// and the answers given while no database is open.
#include "app/app.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

class Settings : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        auto opened = openDBAt((root / "house.db").string());
        ASSERT_TRUE(opened) << opened.error();
        app.useDatabase(*opened);
    }
    std::string stored(const std::string& key) {
        return app.database()->use([&](Connection& db) { return readSetting(db, key).value_or("<absent>"); });
    }
    void store(const std::string& key, const std::string& value) {
        app.database()->use([&](Connection& db) { ASSERT_TRUE(writeSetting(db, key, value)); });
    }
    App app;
};

TEST_F(Settings, NewDatabaseAnswersDefaults) {
    auto payday = *app.GetPaydaySettings();
    EXPECT_EQ(payday.frequency, "");
    EXPECT_EQ(payday.day1, 0);
    EXPECT_EQ(payday.day2, 0);
    EXPECT_EQ(app.GetCurrency(), "USD");
    EXPECT_EQ(Json(app.GetToolSettings()).dump(),
              R"({"checks":false,"paydown":false,"hourlyRate":false,"homeAffordability":false,"negotiations":false})");
    EXPECT_FALSE(app.GetTagVisibility());
    EXPECT_EQ(app.GetStatementDismissed(), "");
}

TEST_F(Settings, PaydayScheduleIsStoredAsText) {
    auto saved = *app.SavePaydaySettings("weekly", 5, 0);
    EXPECT_EQ(Json(saved).dump(), R"({"frequency":"weekly","day1":5,"day2":0})");
    EXPECT_EQ(stored("payday_frequency"), "weekly");
    EXPECT_EQ(stored("payday_day1"), "5");
    EXPECT_EQ(stored("payday_day2"), "0");

    store("payday_day2", "fifteen");
    EXPECT_EQ(app.GetPaydaySettings()->day2, 0);
}

TEST_F(Settings, CurrencyDefaultsToUsd) {
    EXPECT_EQ(*app.SetCurrency(""), "USD");
    EXPECT_EQ(stored("currency"), "USD");
    EXPECT_EQ(*app.SetCurrency("CHF"), "CHF");
    EXPECT_EQ(app.GetCurrency(), "CHF");
    store("currency", "");
    EXPECT_EQ(app.GetCurrency(), "USD");
}

TEST_F(Settings, FlagsAreTrueOnlyForTheTextOne) {
    for (const char* value : {"true", "yes", "01", " 1", ""}) {
        store("show_tags", value);
        store("tool_checks_enabled", value);
        EXPECT_FALSE(app.GetTagVisibility()) << value;
        EXPECT_FALSE(app.GetToolSettings().checks) << value;
    }
    EXPECT_TRUE(*app.SetTagVisibility(true));
    EXPECT_EQ(stored("show_tags"), "1");
}

TEST_F(Settings, ToolSwitchesAreStoredAndReadBack) {
    auto tools = *app.SaveToolSettings(true, false, true, false, true);
    EXPECT_EQ(Json(tools).dump(),
              R"({"checks":true,"paydown":false,"hourlyRate":true,"homeAffordability":false,"negotiations":true})");
    EXPECT_EQ(stored("tool_paydown_enabled"), "0");
    EXPECT_EQ(stored("tool_negotiations_enabled"), "1");
}

TEST_F(Settings, ToolsSwitchedOffStayOffAfterReopeningAnUpgradedFile) {
    auto file = (root / "old.db").string();
    {
        auto old = Connection::open(file);
        ASSERT_TRUE(old && migrateUpTo(*old, 15));
    }
    {
        auto opened = openDBAt(file);
        ASSERT_TRUE(opened);
        app.useDatabase(*opened);
        EXPECT_TRUE(app.GetToolSettings().checks);  // kept visible for an existing household
        EXPECT_TRUE(app.SaveToolSettings(false, false, false, false, false));
        app.useDatabase(nullptr);  // closed before reopening: a file is open once at a time
    }
    auto reopened = openDBAt(file);
    ASSERT_TRUE(reopened);
    app.useDatabase(*reopened);
    EXPECT_EQ(Json(app.GetToolSettings()).dump(),
              R"({"checks":false,"paydown":false,"hourlyRate":false,"homeAffordability":false,"negotiations":false})");
}

TEST_F(Settings, StatementSignatureRoundTrips) {
    EXPECT_EQ(*app.SetStatementDismissed("card-1@2026-3-5|card-2@2026-3-9"), "card-1@2026-3-5|card-2@2026-3-9");
    EXPECT_EQ(app.GetStatementDismissed(), "card-1@2026-3-5|card-2@2026-3-9");
}

TEST(SettingsWithoutDatabase, GettersAnswerDefaultsAndSettersEchoWithoutWriting) {
    App app;
    EXPECT_EQ(Json(*app.GetPaydaySettings()).dump(), R"({"frequency":"","day1":0,"day2":0})");
    EXPECT_EQ(Json(*app.SavePaydaySettings("monthly", 1, 0)).dump(), R"({"frequency":"","day1":0,"day2":0})");
    EXPECT_EQ(app.GetCurrency(), "USD");
    EXPECT_EQ(*app.SetCurrency(""), "USD");
    EXPECT_EQ(*app.SetCurrency("EUR"), "EUR");
    EXPECT_EQ(app.GetCurrency(), "USD");
    EXPECT_FALSE(app.GetToolSettings().paydown);
    EXPECT_EQ(Json(*app.SaveToolSettings(true, true, false, false, true)).dump(),
              R"({"checks":true,"paydown":true,"hourlyRate":false,"homeAffordability":false,"negotiations":true})");
    EXPECT_FALSE(app.GetToolSettings().checks);
    EXPECT_TRUE(*app.SetTagVisibility(true));
    EXPECT_FALSE(app.GetTagVisibility());
    EXPECT_EQ(*app.SetStatementDismissed("x"), "x");
    EXPECT_EQ(app.GetStatementDismissed(), "");
}

}  // namespace
}  // namespace fenrow

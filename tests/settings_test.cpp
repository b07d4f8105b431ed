// General settings through App: defaults of a new database, what is stored,
// and the answers given while no database is open.
#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

// Each test opens a new database in its temporary home and hands it to App, so getters start from
// a new file's defaults.
class Settings : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        auto opened = openDBAt((root / "house.db").string());
        ASSERT_TRUE(opened) << opened.error();
        app.useDatabase(*opened);
    }
    // Reads the raw stored text, with "<absent>" for a missing row, so tests can tell an empty
    // value from no value.
    std::string stored(const std::string& key) {
        return app.database()->use([&](Connection& db) { return readSetting(db, key).value_or("<absent>"); });
    }
    // Writes text past App so the tests can check how getters parse stored values.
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
    // A new database has no currency row, and the getter answers USD.
    EXPECT_EQ(app.GetCurrency(), "USD");
    // The tool JSON keeps the order checks, paydown, hourlyRate, homeAffordability, negotiations;
    // a new database has no tool rows, so all read false.
    EXPECT_EQ(Json(app.GetToolSettings()).dump(),
              R"({"checks":false,"paydown":false,"hourlyRate":false,"homeAffordability":false,"negotiations":false})");
    EXPECT_FALSE(app.GetTagVisibility());
    EXPECT_EQ(app.GetStatementDismissed(), "");
}

TEST_F(Settings, PaydayScheduleIsStoredAsText) {
    // For a weekly schedule day1 holds the weekday; the refusal table rejects 8 with the weekday
    // message.
    auto saved = *app.SavePaydaySettings("weekly", 5, 0);
    EXPECT_EQ(Json(saved).dump(), R"({"frequency":"weekly","day1":5,"day2":0,"anchor":"","adjust":""})");
    // Each number is stored as decimal text under its own key.
    EXPECT_EQ(stored("payday_frequency"), "weekly");
    EXPECT_EQ(stored("payday_day1"), "5");
    EXPECT_EQ(stored("payday_day2"), "0");

    // Text that does not parse as a number reads back as 0 instead of failing the getter.
    store("payday_day2", "fifteen");
    EXPECT_EQ(app.GetPaydaySettings()->day2, 0);
}

TEST_F(Settings, AWholePayScheduleIsStoredTogetherOrNotAtAll) {
    // The fields are frequency, day1, day2, anchor date and weekend rule, in that order.
    auto saved = app.SavePaySchedule({"fortnightly", 0, 0, "2026-12-04", "before-weekend"});
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(Json(*saved).dump(),
              R"({"frequency":"fortnightly","day1":0,"day2":0,"anchor":"2026-12-04","adjust":"before-weekend"})");
    EXPECT_EQ(stored("payday_anchor"), "2026-12-04");
    EXPECT_EQ(stored("payday_adjust"), "before-weekend");

    // Each invalid schedule must be refused with exactly this message by both save and preview; a
    // 2026-02-30 anchor gets the same message as a missing one.
    const struct {
        PaydaySettings schedule;
        const char* refusal;
    } refused[] = {
        {{"", 0, 0, "", ""}, "choose how often you are paid"},
        {{"fortnightly", 0, 0, "", ""}, "give the date of one payday so the two-week cycle can be counted"},
        {{"fortnightly", 0, 0, "2026-02-30", ""}, "give the date of one payday so the two-week cycle can be counted"},
        {{"monthly", 32, 0, "", ""}, "choose a pay day between the 1st and the 31st"},
        {{"weekly", 8, 0, "", ""}, "choose the weekday you are paid"},
        {{"biweekly", 15, 15, "", ""}, "the two pay days must be different days"},
        {{"biweekly", 1, 0, "", ""}, "choose two pay days between the 1st and the 31st"},
        {{"monthly", 1, 0, "", "after-weekend"}, "that weekend rule is not one Fenrow knows"},
        {{"quarterly", 1, 0, "", ""}, "that pay schedule is not one Fenrow knows"},
    };
    for (const auto& c : refused) {
        auto answer = app.SavePaySchedule(c.schedule);
        ASSERT_FALSE(answer) << c.refusal;
        EXPECT_EQ(answer.error(), c.refusal);
        EXPECT_FALSE(app.PreviewPaySchedule(c.schedule)) << c.refusal;
    }
    // After every refusal the stored schedule equals the first one saved, so a refused save writes
    // none of its keys.
    EXPECT_EQ(Json(*app.GetPaydaySettings()).dump(), Json(*saved).dump());

    // The older operation still writes its three keys and leaves the new two alone.
    EXPECT_EQ(app.SavePaydaySettings("monthly", 1, 0)->anchor, "2026-12-04");
    EXPECT_EQ(app.PreviewPaySchedule({"weekly", 5, 0, "", ""})->size(), 3u);
}

TEST_F(Settings, CurrencyDefaultsToUsd) {
    // An empty currency becomes USD before it is stored, so the stored row reads USD too.
    EXPECT_EQ(*app.SetCurrency(""), "USD");
    EXPECT_EQ(stored("currency"), "USD");
    EXPECT_EQ(*app.SetCurrency("CHF"), "CHF");
    EXPECT_EQ(app.GetCurrency(), "CHF");
    // An empty stored value, not only a missing row, falls back to USD.
    store("currency", "");
    EXPECT_EQ(app.GetCurrency(), "USD");
}

TEST_F(Settings, FlagsAreTrueOnlyForTheTextOne) {
    // Only the exact text "1" reads as true; "true", "yes", "01", " 1" with its leading space, and
    // "" all read false, for tags and tools alike.
    for (const char* value : {"true", "yes", "01", " 1", ""}) {
        store("show_tags", value);
        store("tool_checks_enabled", value);
        EXPECT_FALSE(app.GetTagVisibility()) << value;
        EXPECT_FALSE(app.GetToolSettings().checks) << value;
    }
    // Setting the flag stores "1", the one value the getter accepts.
    EXPECT_TRUE(*app.SetTagVisibility(true));
    EXPECT_EQ(stored("show_tags"), "1");
}

TEST_F(Settings, ToolSwitchesAreStoredAndReadBack) {
    // The five arguments follow the JSON order: checks, paydown, hourlyRate, homeAffordability,
    // negotiations.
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
        // A version-15 file built with a bare Connection, so the upgrade to version 22 happens in
        // the first openDBAt below.
        ASSERT_TRUE(old && migrateUpTo(*old, 15));
    }
    {
        auto opened = openDBAt(file);
        ASSERT_TRUE(opened);
        app.useDatabase(*opened);
        EXPECT_TRUE(app.GetToolSettings().checks);  // kept visible for an existing household
        // Switching every tool off writes explicit 0 rows, which the second open must keep.
        EXPECT_TRUE(app.SaveToolSettings(false, false, false, false, false));
        app.useDatabase(nullptr);  // closed before reopening: a file is open once at a time
    }
    // The file is already at the newest version, so reopening runs no step that could reset the
    // tools.
    auto reopened = openDBAt(file);
    ASSERT_TRUE(reopened);
    app.useDatabase(*reopened);
    EXPECT_EQ(Json(app.GetToolSettings()).dump(),
              R"({"checks":false,"paydown":false,"hourlyRate":false,"homeAffordability":false,"negotiations":false})");
}

TEST_F(Settings, StatementSignatureRoundTrips) {
    // The signature comes back exactly as it was given, separators included.
    EXPECT_EQ(*app.SetStatementDismissed("card-1@2026-3-5|card-2@2026-3-9"), "card-1@2026-3-5|card-2@2026-3-9");
    EXPECT_EQ(app.GetStatementDismissed(), "card-1@2026-3-5|card-2@2026-3-9");
}

// With no database, getters answer defaults and setters echo their input without storing it (an
// empty currency still echoes USD), as each following getter shows.
TEST(SettingsWithoutDatabase, GettersAnswerDefaultsAndSettersEchoWithoutWriting) {
    App app;
    EXPECT_EQ(Json(*app.GetPaydaySettings()).dump(), R"({"frequency":"","day1":0,"day2":0,"anchor":"","adjust":""})");
    EXPECT_EQ(Json(*app.SavePaydaySettings("monthly", 1, 0)).dump(),
              R"({"frequency":"","day1":0,"day2":0,"anchor":"","adjust":""})");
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

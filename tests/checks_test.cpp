// The check writer's stored side: settings and the next-number rules of the
// register, the stored layout and how it is merged with the defaults, the
// signature file beside config.json, and the answers without a database.
#include <filesystem>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "test_support.hpp"
#include "util/base64.hpp"

namespace fenrow {
namespace {

// Each test gets its own database file, house.db, under the temporary root, and hands it to app
// before the test body runs, so settings, layout and checks all start empty and the defaults
// apply.
class Checks : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        auto opened = openDBAt((root / "house.db").string());
        ASSERT_TRUE(opened) << opened.error();
        app.useDatabase(*opened);
    }
    // Reads the setting straight from the database rather than through App, so a test sees the
    // exact text that was stored; "<absent>" stands for a key that has no row.
    std::string stored(const std::string& key) {
        return app.database()->use([&](Connection& db) { return readSetting(db, key).value_or("<absent>"); });
    }
    // Writes raw text under the key without going through App, so a test can plant values App
    // would never save itself. The ASSERT sits inside a lambda that returns void, so a failed
    // write ends the test.
    void store(const std::string& key, const std::string& value) {
        app.database()->use([&](Connection& db) { ASSERT_TRUE(writeSetting(db, key, value)); });
    }
    // Gives the check numbers in the order GetChecks lists them, and dereferences that result, so
    // it relies on GetChecks succeeding.
    std::vector<int> numbers() {
        std::vector<int> result;
        const auto checks = app.GetChecks();
        for (const auto& check : *checks) result.push_back(check.checkNumber);
        return result;
    }
    App app;
};

TEST_F(Checks, NewDatabaseAnswersDefaults) {
    // On an empty database every text setting is empty and the next number is 1001.
    EXPECT_EQ(Json(app.GetCheckSettings()).dump(),
              R"({"accountName":"","accountAddress":"","accountCity":"","accountState":"","accountZip":"",)"
              R"("bankName":"","routingNumber":"","accountNumber":"","nextNumber":1001})");
    auto layout = app.GetCheckLayout();
    EXPECT_EQ(Json(layout.visible).dump(),
              R"({"acctName":true,"acctAddr":true,"bankName":true,"micr":true,"checkNumber":true,"date":true,)"
              R"("payTo":true,"payeeAddr":true,"amount":true,"words":true,"memo":true,"sig":true})");
    // The default layout has twelve positions and no font sizes.
    EXPECT_EQ(layout.positions.size(), 12u);
    EXPECT_EQ(Json(layout.positions.at("ck-micr-el")).dump(), R"({"top":450,"left":405})");
    EXPECT_TRUE(layout.fontSizes.empty());
    EXPECT_TRUE(app.GetChecks()->empty());
}

TEST_F(Checks, SettingsAreStoredAsTextUnderTheirKeys) {
    CheckSettings settings;
    settings.accountName = "Ada Lovelace";
    settings.routingNumber = "12-AB";  // kept as typed
    // A negative next number is accepted as given and stored as its decimal text, "-3".
    settings.nextNumber = -3;
    auto saved = app.SaveCheckSettings(settings);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->accountName, "Ada Lovelace");
    EXPECT_EQ(saved->routingNumber, "12-AB");
    EXPECT_EQ(saved->nextNumber, -3);
    EXPECT_EQ(stored("check_routing_number"), "12-AB");
    EXPECT_EQ(stored("check_next_number"), "-3");

    // Only text that is a whole integer is read back: "0" gives 0 and "1500" gives 1500, while
    // "abc", "12x" and the empty string each fall back to the default 1001.
    const std::pair<const char*, int> nextNumbers[] = {{"0", 0}, {"1500", 1500}, {"abc", 1001}, {"12x", 1001},
                                                       {"", 1001}};
    for (const auto& [text, expected] : nextNumbers) {
        store("check_next_number", text);
        EXPECT_EQ(app.GetCheckSettings().nextNumber, expected) << text;
    }
}

TEST_F(Checks, NextNumberFollowsTheLastCheckSaved) {
    CheckSettings settings;
    settings.nextNumber = 1005;
    (void)app.SaveCheckSettings(settings);

    auto listed = app.SaveCheck(1004, "7/4/2025", "Landlord", "1 Elm St\nSpringfield", 1250.5, "Rent");
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].payeeAddress, "1 Elm St\nSpringfield");
    EXPECT_EQ((*listed)[0].createdAt.size(), 19u);  // "YYYY-MM-DD HH:MM:SS"
    // Saving check 1004 while the next number is already 1005 leaves it at 1004 + 1 = 1005.
    EXPECT_EQ(app.GetCheckSettings().nextNumber, 1005);

    (void)app.SaveCheck(500, "7/5/2025", "Plumber", "", 80, "");
    // The next number follows the last check saved even when it goes down: saving 500 gives 501,
    // although 1005 was set before.
    EXPECT_EQ(app.GetCheckSettings().nextNumber, 501);

    (void)app.SaveCheck(500, "7/6/2025", "Plumber", "", 80, "again");
    // A number already used is accepted again, and checks are listed in the order they were saved,
    // not sorted by number.
    EXPECT_EQ(numbers(), (std::vector<int>{1004, 500, 500}));

    (void)app.DeleteCheck((*listed)[0].id);
    EXPECT_EQ(numbers(), (std::vector<int>{500, 500}));
    // Deleting a check does not roll the next number back; it stays 501.
    EXPECT_EQ(app.GetCheckSettings().nextNumber, 501);

    // The largest number would leave a next number that cannot be read back.
    auto refused = app.SaveCheck(2147483647, "7/7/2025", "Plumber", "", 80, "");
    ASSERT_FALSE(refused);
    // The refusal happens before anything is written, as the unchanged list below shows.
    EXPECT_EQ(refused.error(), "the check number must be at most 2147483646");
    EXPECT_EQ(numbers(), (std::vector<int>{500, 500}));
    ASSERT_TRUE(app.SaveCheck(2147483646, "7/7/2025", "Plumber", "", 80, ""));
    // 2147483646 is the largest number accepted, and its next number, 2147483647, is the largest
    // an int holds.
    EXPECT_EQ(app.GetCheckSettings().nextNumber, 2147483647);
}

TEST_F(Checks, UpdateKeepsTheNumberAndTheNextNumber) {
    auto listed = app.SaveCheck(1001, "7/4/2025", "Landlord", "", 1250, "Rent");
    ASSERT_TRUE(listed) << listed.error();
    // UpdateCheck takes the id and every field except the check number, which cannot be changed
    // this way.
    auto updated = app.UpdateCheck((*listed)[0].id, "7/9/2025", "New landlord", "2 Oak Ave", 1300, "Rent July");
    ASSERT_TRUE(updated) << updated.error();
    ASSERT_EQ(updated->size(), 1u);
    EXPECT_EQ((*updated)[0].checkNumber, 1001);
    EXPECT_EQ((*updated)[0].date, "7/9/2025");
    EXPECT_EQ((*updated)[0].payTo, "New landlord");
    EXPECT_EQ((*updated)[0].payeeAddress, "2 Oak Ave");
    EXPECT_EQ((*updated)[0].amount, 1300);
    EXPECT_EQ((*updated)[0].createdAt, (*listed)[0].createdAt);
    // 1002 comes from the original save of 1001; the update does not advance the next number.
    EXPECT_EQ(app.GetCheckSettings().nextNumber, 1002);
}

TEST_F(Checks, StoredLayoutIsMergedWithTheDefaultPositions) {
    store("check_layout",
          R"({"visible":{"micr":true},"positions":{"ck-micr-el":{"top":10,"left":20},"old-el":{"top":1,"left":2}},)"
          R"("fontSizes":{"ck-micr-el":40}})");
    // Only the stored visible flags are used, so any flag left out reads as false. Positions are
    // the defaults overlaid with the stored ones, and names that are not among the defaults are
    // kept.
    auto layout = app.GetCheckLayout();
    EXPECT_TRUE(layout.visible.micr);
    EXPECT_FALSE(layout.visible.payTo);
    EXPECT_FALSE(layout.visible.sig);
    EXPECT_EQ(Json(layout.positions.at("ck-micr-el")).dump(), R"({"top":10,"left":20})");
    EXPECT_EQ(Json(layout.positions.at("ck-date-el")).dump(), R"({"top":126,"left":1005})");
    EXPECT_EQ(Json(layout.positions.at("old-el")).dump(), R"({"top":1,"left":2})");
    // Twelve default positions plus "old-el" gives 13.
    EXPECT_EQ(layout.positions.size(), 13u);
    EXPECT_EQ(layout.fontSizes.at("ck-micr-el"), 40);
}

TEST_F(Checks, StoredTextThatIsNoLayoutReadsAsTheDefault) {
    auto defaults = Json(defaultCheckLayout()).dump();
    // Each text is either not JSON or has the wrong shape for one part, such as a size too large
    // for an int or font sizes given as an array; any one of these makes the whole layout read as
    // the default.
    for (const char* text : {"not json", "[1,2]", R"({"visible":"yes"})", R"({"positions":{"ck-micr-el":"x"}})",
                             R"({"fontSizes":{"ck-micr-el":1e300}})", R"({"fontSizes":[["ck-micr-el",40]]})"}) {
        store("check_layout", text);
        EXPECT_EQ(Json(app.GetCheckLayout()).dump(), defaults) << text;
        EXPECT_EQ(stored("check_layout"), text) << "a damaged layout is not repaired in place";
    }
    // A null part counts as missing: positions fall back to the defaults and font sizes to none,
    // while the stored visible flags are still used.
    store("check_layout", R"({"visible":{"sig":true},"positions":null,"fontSizes":null})");
    auto layout = app.GetCheckLayout();
    EXPECT_EQ(layout.positions, defaultCheckLayout().positions);
    EXPECT_TRUE(layout.visible.sig);
    EXPECT_TRUE(layout.fontSizes.empty());
}

TEST_F(Checks, SavingEmptyPositionsResetsThemAndKeepsTheRest) {
    auto layout = app.GetCheckLayout();
    layout.visible.memo = false;
    layout.positions["ck-memo-el"] = {5, 6};
    layout.fontSizes["ck-memo-el"] = 18;
    layout.printOffset = {1.5, -0.5};
    auto saved = app.SaveCheckLayout(layout);
    ASSERT_TRUE(saved) << saved.error();
    // What is saved comes back unchanged, printOffset included.
    EXPECT_EQ(Json(*saved).dump(), Json(layout).dump());

    saved->positions.clear();
    // Saving an empty positions map puts the default positions back, and every other part is kept
    // as it was given.
    auto reset = app.SaveCheckLayout(*saved);
    ASSERT_TRUE(reset) << reset.error();
    EXPECT_EQ(reset->positions, defaultCheckLayout().positions);
    EXPECT_FALSE(reset->visible.memo);
    EXPECT_EQ(reset->fontSizes.at("ck-memo-el"), 18);
    EXPECT_EQ(reset->printOffset.xMm, 1.5);
    EXPECT_EQ(reset->printOffset.yMm, -0.5);
}

TEST_F(Checks, SignatureLivesBesideConfigJson) {
    const std::string jpeg("\xFF\xD8\xFF\xE0jpeg", 8);
    ASSERT_TRUE(app.SaveSignature("data:image/png;base64," + encodeBase64(jpeg)));
    EXPECT_EQ(readFile(fenrowDir() / "signature.png"), jpeg);
    // The reported type follows the stored bytes, not the type named in the saved data URL, so a
    // file saved as png is reported as jpeg here.
    EXPECT_EQ(app.GetSignature(), "data:image/jpeg;base64," + encodeBase64(jpeg));

    // These are refused because there is no comma between the header and the data, or because the
    // data is not valid base64; the file already on disk stays as it was.
    for (const char* refused : {"no comma here", "data:image/png;base64,abc", "data:image/png;base64,ab!="}) {
        EXPECT_FALSE(app.SaveSignature(refused)) << refused;
        EXPECT_EQ(readFile(fenrowDir() / "signature.png"), jpeg) << refused;
    }

    const std::string png("\x89PNG\r\n\x1a\n", 8);
    // A bare "data:," header is accepted too, and the type is again taken from the bytes.
    ASSERT_TRUE(app.SaveSignature("data:," + encodeBase64(png)));
    EXPECT_EQ(app.GetSignature(), "data:image/png;base64," + encodeBase64(png));

    EXPECT_TRUE(app.DeleteSignature());
    EXPECT_FALSE(std::filesystem::exists(fenrowDir() / "signature.png"));
    EXPECT_EQ(app.GetSignature(), "");
    // Deleting when there is no file still reports success.
    EXPECT_TRUE(app.DeleteSignature());
}

TEST_F(Checks, OperationsThroughTheBridgeTakeTheirRecords) {
    // Bridge arguments are a JSON array with one element per parameter. The empty positions are
    // filled back to the twelve defaults, and the missing printOffset comes back as zeros.
    auto reply = app.call("SaveCheckLayout", R"([{"visible":{"micr":true},"positions":{},"fontSizes":{}}])");
    ASSERT_EQ(reply.kind, BridgeReply::Kind::Ok) << reply.body;
    auto layout = Json::parse(reply.body);
    EXPECT_EQ(layout["positions"].size(), 12u);
    EXPECT_EQ(layout["printOffset"].dump(), R"({"xMm":0.0,"yMm":0.0})");

    // A size far outside an int is refused, and the stored layout stays.
    reply = app.call("SaveCheckLayout", R"([{"visible":{"micr":true},"fontSizes":{"ck-micr-el":1.6e43}}])");
    // The whole call is refused, so the layout saved by the call above stays: micr is still
    // visible and there are still no font sizes.
    EXPECT_EQ(reply.kind, BridgeReply::Kind::BadArguments) << reply.body;
    EXPECT_TRUE(app.GetCheckLayout().visible.micr);
    EXPECT_TRUE(app.GetCheckLayout().fontSizes.empty());

    reply = app.call("SaveCheck", R"([1001,"7/4/2025","Ada","",12.5,"memo"])");
    ASSERT_EQ(reply.kind, BridgeReply::Kind::Ok) << reply.body;
    // SaveCheck answers with the list of checks, and its first entry is the new check.
    EXPECT_EQ(Json::parse(reply.body)[0]["checkNumber"], 1001);
}

// This App never gets a database: saves hand their input back and store nothing, and reads give
// the defaults.
TEST(ChecksWithoutDatabase, GettersAnswerDefaultsAndNothingIsStored) {
    App app;
    CheckSettings settings;
    settings.bankName = "First National";
    EXPECT_EQ(app.SaveCheckSettings(settings)->bankName, "First National");
    EXPECT_EQ(app.GetCheckSettings().bankName, "");
    EXPECT_EQ(app.GetCheckLayout().positions.size(), 12u);
    // Without a database, saving a check gives an empty list, not an error.
    EXPECT_TRUE(app.SaveCheck(1001, "", "Ada", "", 1, "")->empty());
    EXPECT_TRUE(app.GetChecks()->empty());
}

}  // namespace
}  // namespace fenrow

// The fixture of the record tests: an App over a private in-memory database
// at the newest schema, with the sample expenses of a new database removed so
// each test starts from empty tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "test_support.hpp"
#include "util/json.hpp"

namespace fenrow::testing {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto connection = Connection::open(":memory:");
        ASSERT_TRUE(connection) << connection.error();
        auto migrated = migrate(*connection);
        ASSERT_TRUE(migrated) << migrated.error();
        app.useDatabase(std::make_shared<Database>(std::move(*connection), ":memory:"));
        exec("DELETE FROM expenses");
    }

    // Runs SQL straight on the database, for set-ups the operations cannot make.
    void exec(const std::string& sql) {
        app.database()->use([&](Connection& db) {
            auto done = db.exec(sql);
            ASSERT_TRUE(done) << done.error();
        });
    }

    template <class Work>
    auto withDb(Work&& work) {
        return app.database()->use(std::forward<Work>(work));
    }

    // Calls an operation through the bridge and returns its JSON answer.
    Json call(const std::string& operation, const std::string& arguments) {
        auto reply = app.call(operation, arguments);
        EXPECT_EQ(reply.kind, BridgeReply::Kind::Ok) << operation << ": " << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }

    App app;
};

template <class Record>
std::vector<std::string> namesOf(const std::vector<Record>& records) {
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.name);
    return names;
}

template <class Record>
const Record* findByName(const std::vector<Record>& records, const std::string& name) {
    for (const auto& record : records) {
        if (record.name == name) return &record;
    }
    return nullptr;
}

}  // namespace fenrow::testing

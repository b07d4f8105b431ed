// One program per database file: the lock a Fenrow process holds on its open
// database keeps every other opening of that file out until it is released.
#include <gtest/gtest.h>

#include "store/database_lock.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow::testing {
namespace {

class DatabaseLocking : public TempHome {};

TEST_F(DatabaseLocking, ASecondOpeningOfAnOpenFileIsRefusedUntilTheFirstCloses) {
    const std::string path = (root / "house.db").string();
    auto first = openDBAt(path);
    ASSERT_TRUE(first) << first.error();

    auto second = openDBAt(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "another Fenrow is already using " + path);
    EXPECT_TRUE(isDatabaseInUse(second.error()));
    EXPECT_FALSE(DatabaseLock::acquire(path));

    first->reset();
    auto reopened = openDBAt(path);
    ASSERT_TRUE(reopened) << reopened.error();
    // The database is whole: the refused opening changed nothing.
    EXPECT_EQ((*reopened)->use([](Connection& db) { return queryText(db, "SELECT value FROM schema_meta WHERE key = 'version'"); }),
              "18");
}

TEST_F(DatabaseLocking, OtherFilesAndInMemoryDatabasesAreNotHeldUp) {
    auto house = openDBAt((root / "house.db").string());
    ASSERT_TRUE(house) << house.error();
    EXPECT_TRUE(openDBAt((root / "cabin.db").string()));
    EXPECT_TRUE(openDBAt(":memory:"));
    EXPECT_TRUE(openDBAt(":memory:"));
    EXPECT_FALSE(isDatabaseInUse("open house.db: Permission denied"));
}

}  // namespace
}  // namespace fenrow::testing

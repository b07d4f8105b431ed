// One program per database file: while a Fenrow process has a database open,
// every other process is kept off it, and within the process every opening
// of the file shares the one lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/database_lock.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow::testing {
namespace {

// Whether a separate process could take the lock on path now.
bool anotherProcessCanLock(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DatabaseLocking : public TempHome {};

TEST_F(DatabaseLocking, AnotherProcessIsKeptOffAnOpenDatabaseUntilItsLastHandleCloses) {
    const std::string path = (root / "house.db").string();
    auto first = openDBAt(path);
    ASSERT_TRUE(first) << first.error();
    EXPECT_FALSE(anotherProcessCanLock(path));

    // Switching back to a file a running call still holds shares the lock.
    auto second = openDBAt(path);
    ASSERT_TRUE(second) << second.error();
    first->reset();
    EXPECT_FALSE(anotherProcessCanLock(path));
    // The shared handle still writes: SQLite kept its own locks when the first closed.
    EXPECT_TRUE((*second)->use([](Connection& db) { return db.exec("CREATE TABLE kept (x)"); }));

    second->reset();
    EXPECT_TRUE(anotherProcessCanLock(path));
}

TEST_F(DatabaseLocking, ADatabaseAnotherProcessHoldsIsRefusedAndLeftWhole) {
    const std::string path = (root / "house.db").string();
    ASSERT_TRUE(openDBAt(path));  // made and closed again
    {
        OtherProcessHolding other(path);
        auto refused = openDBAt(path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "another Fenrow is already using " + path);
        EXPECT_TRUE(isDatabaseInUse(refused.error()));
    }
    auto reopened = openDBAt(path);
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_EQ((*reopened)->use([](Connection& db) { return queryText(db, "SELECT value FROM schema_meta WHERE key = 'version'"); }),
              std::to_string(currentSchemaVersion()));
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

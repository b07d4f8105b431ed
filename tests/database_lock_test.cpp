// One program per database file: while a Fenrow process has a database open,
// every other process is kept off it, and within the process every opening
// of the file shares the one lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "negotiations/opened_attachments.hpp"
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

TEST_F(DatabaseLocking, AFenrowRefusedTheFileLeavesTheRunningOnesOpenedCopiesAlone) {
    const std::string path = (fenrowDir() / "fenrow.db").string();
    std::filesystem::create_directories(fenrowDir());
    const std::filesystem::path copy = std::filesystem::path(openedAttachmentsDir()) / "id" / "letter.pdf";
    std::filesystem::create_directories(copy.parent_path());
    writeFile(copy, "%PDF");
    {
        OtherProcessHolding running(path);
        App refused;
        refused.startup(nullptr);
        EXPECT_TRUE(isDatabaseInUse(refused.startupError())) << refused.startupError();
        refused.shutdown();
        EXPECT_TRUE(std::filesystem::exists(copy));
    }
    App next;  // the other one has quit: the copies are left over, and go
    next.startup(nullptr);
    ASSERT_TRUE(next.IsReady());
    EXPECT_FALSE(std::filesystem::exists(copy));
    next.shutdown();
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

// The database catalogue: path identity and human sizes, listing with its
// candidates and order, switching, deleting with companions, and backups
// taken through the save dialog.
#include <sys/stat.h>
#include <utime.h>

#include "app/app.hpp"
#include "app/bridge.hpp"
#include "app/config_files.hpp"
#include "app/household_schema.hpp"
#include "app/shell.hpp"
#include "databases/database_paths.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

using testing::queryText;

// Answers file dialogs from a queue and remembers what was asked.
class ScriptedShell : public Shell {
public:
    // A queue of replies, taken from the front one per dialog; std::nullopt plays the user
    // cancelling.
    std::vector<std::optional<std::string>> answers;
    // The options of every dialog, kept in the order the dialogs were opened.
    std::vector<FileDialogOptions> asked;

    // Quitting and restarting do nothing, so a test keeps running if App asks for either.
    void quit() override {}
    void restart() override {}
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override { return answer(options); }
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override { return answer(options); }

private:
    // Both dialog kinds share this queue. When it is empty, a dialog is answered as cancelled, so
    // a test that queues too few replies sees a cancel, not a crash.
    std::optional<std::string> answer(const FileDialogOptions& options) {
        asked.push_back(options);
        if (answers.empty()) return std::nullopt;
        auto next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
};

class Catalogue : public testing::TempHome {
protected:
    // startup creates or opens the default database in the temporary home, and every test assumes
    // App is ready with it in use.
    void SetUp() override {
        TempHome::SetUp();
        app.startup(&shell);
        ASSERT_TRUE(app.IsReady());
    }
    void TearDown() override {
        // App is shut down before the temporary home is cleared, so the open database is closed
        // before its files are removed.
        app.shutdown();
        TempHome::TearDown();
    }

    std::string defaultPath() const { return (fenrowDir() / "fenrow.db").string(); }

    // A Fenrow database at path, with extra statements run on it afterwards.
    static void makeDatabase(const std::filesystem::path& path, const std::string& sql = "") {
        // Parent folders are created first, so received and nested copies can be made in folders
        // that do not exist yet.
        std::filesystem::create_directories(path.parent_path());
        // openDBAt gives a full database with its schema, and the extra SQL then runs on it. An
        // empty sql runs nothing.
        auto db = openDBAt(path.string());
        ASSERT_TRUE(db) << db.error();
        (*db)->use([&](Connection& c) { ASSERT_TRUE(c.exec(sql)) << c.lastError(); });
    }

    static void touch(const std::filesystem::path& path, std::time_t when) {
        // Sets the access and modification times to the same value, which controls the listing
        // order in the tests below.
        struct utimbuf times {when, when};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        for (const auto& info : app.ListDatabases()) names.push_back(info.name);
        return names;
    }

    ScriptedShell shell;
    App app;
};

TEST(DatabasePaths, IdentityIsCaseSensitiveAndInsideMeansWholeComponents) {
    // Paths are cleaned lexically: doubled slashes and "." are dropped and ".." removes the
    // component before it.
    EXPECT_EQ(cleanPath("/home//me/./Fenrow/../Fenrow/x.db"), "/home/me/Fenrow/x.db");
    // A ".." that climbs past the start of a relative path is kept; at the root it is dropped.
    EXPECT_EQ(cleanPath("a/../../b/"), "../b");
    EXPECT_EQ(cleanPath("/../x"), "/x");
    EXPECT_EQ(cleanPath(""), ".");
    EXPECT_TRUE(samePath("/c/Fenrow//a.db", "/c/Fenrow/./a.db"));
    // Letter case makes two paths different.
    EXPECT_FALSE(samePath("/c/Fenrow/a.db", "/c/fenrow/a.db"));

    EXPECT_TRUE(isInsideFolder("/c/Fenrow/received/a.db", "/c/Fenrow"));
    EXPECT_TRUE(isInsideFolder("/c/Fenrow/a.db", "/c/Fenrow/"));
    // Inside means whole path components, so "Fenrow-other" is not inside "Fenrow"; a folder is
    // not inside itself.
    EXPECT_FALSE(isInsideFolder("/c/Fenrow-other/a.db", "/c/Fenrow"));
    EXPECT_FALSE(isInsideFolder("/c/Fenrow", "/c/Fenrow"));
    // The path is cleaned before the check, so climbing out with ".." counts as outside.
    EXPECT_FALSE(isInsideFolder("/c/Fenrow/../elsewhere.db", "/c/Fenrow"));

    EXPECT_EQ(databaseDisplayName("/x/fenrow-backup.db"), "fenrow-backup");
    // Only a final ".db" is taken off the name; other dots stay.
    EXPECT_EQ(databaseDisplayName("/x/house.2024.db"), "house.2024");
    EXPECT_EQ(databaseDisplayName("/x/plain"), "plain");
}

TEST(DatabasePaths, HumanSizes) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 B"},          {500, "500 B"},         {1023, "1023 B"},        {1024, "1.0 KB"},
        {1536, "1.5 KB"},    {1048575, "1024.0 KB"}, {1048576, "1.00 MB"},    {3355443, "3.20 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(humanSize(bytes), text) << bytes;
}

TEST_F(Catalogue, FreshInstallListsOnlyTheDefaultInUse) {
    auto listed = app.ListDatabases();
    ASSERT_EQ(listed.size(), 1u);
    const auto& only = listed[0];
    EXPECT_EQ(only.path, defaultPath());
    EXPECT_EQ(only.name, "fenrow");
    EXPECT_EQ(only.origin, "Default database");
    EXPECT_TRUE(only.active);
    EXPECT_TRUE(only.isDefault);
    // The default database cannot be removed from the list.
    EXPECT_FALSE(only.removable);
    EXPECT_EQ(only.schemaVersion, currentSchemaVersion());
    EXPECT_TRUE(only.compatible);
    EXPECT_GT(only.sizeBytes, 0);
    EXPECT_EQ(only.size, humanSize(only.sizeBytes));
    // The created time comes from the created_at row in schema_meta.
    EXPECT_EQ(only.createdAt, app.database()->use([](Connection& db) {
        return queryText(db, "SELECT value FROM schema_meta WHERE key = 'created_at'");
    }));
}

TEST_F(Catalogue, ListsDatabasesOfTheFolderAndReceivedCopiesInOrder) {
    makeDatabase(fenrowDir() / "older.db");
    makeDatabase(fenrowDir() / "newer.db");
    makeDatabase(fenrowDir() / "received" / "Kitchen-PC-2025-07-04-1530.db",
                 "INSERT INTO schema_meta (key, value) VALUES ('imported_from', 'Kitchen PC')");
    // Only the app's folder and its received sub-folder are searched.
    makeDatabase(root / "elsewhere" / "away.db");  // outside the folders searched
    makeDatabase(fenrowDir() / "nested" / "deep.db");  // sub-folders other than received are not searched
    // Files that end in .db but are not databases are skipped: text, a folder and an empty file.
    writeFile(fenrowDir() / "notes.db", "just some notes, not a database at all");
    std::filesystem::create_directories(fenrowDir() / "folder.db");
    { std::ofstream(fenrowDir() / "bare.db") << ""; }
    touch(fenrowDir() / "older.db", 1'700'000'000);
    touch(fenrowDir() / "newer.db", 1'750'000'000);
    touch(fenrowDir() / "received" / "Kitchen-PC-2025-07-04-1530.db", 1'720'000'000);
    touch(defaultPath(), 1'600'000'000);

    // The database in use comes first. The rest are sorted by modification time, newest first:
    // newer at 1'750'000'000, then the received copy at 1'720'000'000, then older at
    // 1'700'000'000.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"fenrow", "newer", "Kitchen-PC-2025-07-04-1530", "older"}));
    auto listed = app.ListDatabases();
    EXPECT_EQ(listed[1].origin, "This computer");
    // A received copy names where it came from using the imported_from value in its schema_meta.
    EXPECT_EQ(listed[2].origin, "Received from Kitchen PC");
    EXPECT_TRUE(listed[1].removable);
    EXPECT_TRUE(listed[2].removable);
    // updatedAt is taken from the file's modification time.
    EXPECT_EQ(listed[3].updatedAt.substr(0, 4), "2023");

    // The database in use comes first, even from outside the folders searched.
    ASSERT_TRUE(app.SwitchDatabase((root / "elsewhere" / "away.db").string()));
    listed = app.ListDatabases();
    EXPECT_EQ(listed[0].name, "away");
    EXPECT_TRUE(listed[0].active);
    EXPECT_FALSE(listed[0].removable);
    // The default comes right after the database in use, ahead of newer files, and stays protected
    // from removal.
    EXPECT_EQ(listed[1].name, "fenrow");
    EXPECT_FALSE(listed[1].removable);
}

TEST_F(Catalogue, SpellingsOfOnePathAppearOnceButLetterCaseMatters) {
    makeDatabase(fenrowDir() / "House.db");
    makeDatabase(fenrowDir() / "house.db");
    std::string spelledOddly = (fenrowDir() / "." / "House.db").string();
    ASSERT_TRUE(app.SwitchDatabase(spelledOddly));
    // A path is stored in its cleaned form, so two spellings of one file open the same entry.
    EXPECT_EQ(app.GetDBPath(), (fenrowDir() / "House.db").string());
    auto names = listedNames();
    std::sort(names.begin(), names.end());
    // House and house are two different files, and each is listed once.
    EXPECT_EQ(names, (std::vector<std::string>{"House", "fenrow", "house"}));
}

TEST_F(Catalogue, NewerDatabaseIsListedButCannotBeSwitchedTo) {
    auto newer = fenrowDir() / "future.db";
    const int future = currentSchemaVersion() + 1;
    makeDatabase(newer, "UPDATE schema_meta SET value = '" + std::to_string(future) + "' WHERE key = 'version'");
    auto listed = app.ListDatabases();
    auto found = std::find_if(listed.begin(), listed.end(), [](auto& info) { return info.name == "future"; });
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->schemaVersion, future);
    // A schema version above the current one is listed, but marked incompatible.
    EXPECT_FALSE(found->compatible);

    auto refused = app.SwitchDatabase(newer.string());
    EXPECT_EQ(refused.error(), "that database was created by a newer version of Fenrow");
    // After the refusal, the database that was open before stays in use.
    EXPECT_EQ(app.GetDBPath(), defaultPath());
}

TEST_F(Catalogue, DatabaseWithoutReadableMetaIsListedAsVersionZero) {
    auto plain = fenrowDir() / "plain.db";
    {
        auto db = Connection::open(plain.string());
        ASSERT_TRUE(db && db->exec("CREATE TABLE t (x)"));
    }
    touch(plain, 1'700'000'000);
    // A plain SQLite file with no schema_meta is read as version 0, which counts as compatible,
    // and its created and updated times are the same.
    auto info = describeDatabase(plain.string(), {fenrowDir().string(), defaultPath(), app.GetDBPath()});
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->schemaVersion, 0);
    EXPECT_TRUE(info->compatible);
    EXPECT_EQ(info->createdAt, info->updatedAt);
}

TEST_F(Catalogue, DescribeRefusesMissingFoldersAndNonDatabases) {
    CataloguePlaces places{fenrowDir().string(), defaultPath(), app.GetDBPath()};
    writeFile(root / "short.db", "SQLite format 3");  // one byte short of the header
    // A missing file and a folder both give "not found"; a file too short to hold the header gives
    // "not a database".
    EXPECT_EQ(describeDatabase((root / "missing.db").string(), places).error(), "not found");
    EXPECT_EQ(describeDatabase(root.string(), places).error(), "not found");
    EXPECT_EQ(describeDatabase((root / "short.db").string(), places).error(), "not a database");
}

TEST_F(Catalogue, SwitchingReplacesTheDatabaseAndRemembersIt) {
    auto other = fenrowDir() / "other.db";
    // Deleting the expenses makes this database easy to tell apart from the default.
    makeDatabase(other, "DELETE FROM expenses");
    ASSERT_TRUE(app.SwitchDatabase(other.string()));
    EXPECT_EQ(app.GetDBPath(), other.string());
    EXPECT_TRUE(app.GetExpenses()->empty());
    // The choice is written to config.json, so the next start opens the same file.
    EXPECT_EQ(loadAppConfig(), other.string());

    // Switching to the one in use changes nothing, not even config.json.
    std::filesystem::remove(*configFilePath());
    EXPECT_TRUE(app.SwitchDatabase(other.string()));
    EXPECT_FALSE(std::filesystem::exists(*configFilePath()));

    // Returning to the default stores an empty path, so the default is used from then on.
    ASSERT_TRUE(app.SwitchDatabase(defaultPath()));
    // The default database, which was never emptied, holds 14 expenses.
    EXPECT_EQ(app.GetExpenses()->size(), 14u);
    // The default is saved as an empty dbPath rather than as its full path.
    EXPECT_EQ(readFile(*configFilePath()), "{\n  \"dbPath\": \"\"\n}");

    EXPECT_EQ(app.SwitchDatabase((root / "nowhere.db").string()).error(), "that database file could not be found");
    writeFile(fenrowDir() / "notes.db", "plain text");
    // A file that is not a database gets the same message as a file that does not exist.
    EXPECT_EQ(app.SwitchDatabase((fenrowDir() / "notes.db").string()).error(),
              "that database file could not be found");
}

TEST_F(Catalogue, SwitchingToAFileThatFailsToMigrateReportsTheCause) {
    // A version-0 file whose expenses table is a view: the first step cannot drop it.
    auto broken = fenrowDir() / "broken.db";
    {
        auto db = Connection::open(broken.string());
        ASSERT_TRUE(db && db->exec("CREATE VIEW expenses AS SELECT 1"));
    }
    auto refused = app.SwitchDatabase(broken.string());
    ASSERT_FALSE(refused);
    // The reason the migration failed is passed on, after the "open database: " prefix, and the
    // previous database stays open.
    EXPECT_TRUE(refused.error().starts_with("open database: ")) << refused.error();
    EXPECT_EQ(app.GetDBPath(), defaultPath());
}

TEST_F(Catalogue, DeletingRemovesCopiesWithCompanionsButNeverProtectedFiles) {
    auto copy = fenrowDir() / "received" / "copy.db";
    makeDatabase(copy);
    // The database's -wal, -shm and -journal files go with it when it is deleted.
    for (const char* companion : {"-wal", "-shm", "-journal"}) writeFile(copy.string() + companion, "x");
    ASSERT_TRUE(app.DeleteDatabase(copy.string()));
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(std::filesystem::exists(copy.string() + companion)) << companion;
    }

    auto elsewhere = root / "elsewhere.db";
    auto inUse = fenrowDir() / "in-use.db";
    makeDatabase(elsewhere);
    makeDatabase(inUse);
    ASSERT_TRUE(app.SwitchDatabase(inUse.string()));
    for (const auto& path : {std::filesystem::path(defaultPath()), inUse, elsewhere}) {
        // The default database, the one in use and one outside the searched folders are all
        // refused with the same message, and none of them is touched.
        EXPECT_EQ(app.DeleteDatabase(path.string()).error(), "this database cannot be deleted from here") << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // Deleting the received copy a second time finds nothing.
    EXPECT_EQ(app.DeleteDatabase(copy.string()).error(), "that database file could not be found");
}

TEST_F(Catalogue, BackupWritesACompleteCopyWhereTheUserChose) {
    ASSERT_TRUE(app.AddBankAccount("Checking", 1234.5));
    auto target = root / "backups" / "mine.db";
    std::filesystem::create_directories(target.parent_path());
    writeFile(target, "an older file in the way");
    // Three replies for three backups: the target file, a cancel, and the path of the database in
    // use.
    shell.answers = {target.string(), std::nullopt, defaultPath()};

    auto written = app.BackupDatabase();
    ASSERT_TRUE(written) << written.error();
    // The existing file at the target is replaced, and the backup answers with the path it wrote.
    EXPECT_EQ(*written, target.string());
    // Only the first backup has asked so far, with the title, proposed name and filter checked
    // below.
    ASSERT_EQ(shell.asked.size(), 1u);
    EXPECT_EQ(shell.asked[0].title, "Back Up Database");
    EXPECT_EQ(shell.asked[0].proposedName, "fenrow-backup.db");
    EXPECT_EQ(shell.asked[0].filterName, "SQLite Database (*.db)");
    EXPECT_EQ(shell.asked[0].filterPattern, "*.db");
    {
        auto copy = Connection::open(target.string());
        ASSERT_TRUE(copy);
        EXPECT_EQ(queryText(*copy, "SELECT name || ' ' || balance FROM bank_accounts"), "Checking 1234.5");
    }
    // Only the backup itself is left in the target folder, with no temporary or companion file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);

    // A cancelled dialog counts as success, with an empty path.
    EXPECT_EQ(*app.BackupDatabase(), "");  // cancelled
    // The open database itself is refused, and said to be, never answered as cancelled.
    EXPECT_EQ(app.BackupDatabase().error(), "that is the database in use; choose another file for the backup");
    // The refused backup leaves the open data as it was.
    EXPECT_EQ(app.GetBankAccounts()->size(), 1u);
}

// A change made after the database's folder was removed would be answered as
// saved and then lost: it is refused, the data still open is saved back, and
// work goes on there with nothing lost, also after a restart.
TEST_F(Catalogue, AChangeAfterTheFolderWasRemovedIsRefusedUntilTheDatabaseIsSavedBack) {
    // Through the bridge, as the page makes it, so the change is an undo step.
    ASSERT_EQ(app.call("AddBankAccount", R"(["Checking", 10])").kind, BridgeReply::Kind::Ok);
    // This removes the folder of the open database while App still has the database open.
    std::filesystem::remove_all(fenrowDir());

    // Writes are refused while the database file is missing from its folder.
    EXPECT_EQ(app.AddBankAccount("Savings", 5).error(),
              "Fenrow's database file was removed from its folder; your data is still open — Save it back");
    ASSERT_TRUE(app.GetBankAccounts());
    EXPECT_EQ(app.GetBankAccounts()->size(), 1u);  // what is open can still be read

    auto written = app.SaveDatabaseBack("");
    ASSERT_TRUE(written) << written.error();
    // An empty path saves the data back to the default location.
    EXPECT_EQ(*written, defaultPath());
    struct stat info {};
    ASSERT_EQ(::stat(defaultPath().c_str(), &info), 0);
    // The file that is saved back can be read and written only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(app.GetUndoState().undo.has_value());  // the history came along with the data
    // Once the data is saved back, changes are accepted again.
    ASSERT_TRUE(app.AddBankAccount("Savings", 5));

    app.shutdown();
    App restarted;
    restarted.startup(&shell);
    // After a restart, the default database is opened and holds both accounts.
    ASSERT_EQ(restarted.GetDBPath(), defaultPath());
    auto accounts = restarted.GetBankAccounts();
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 2u);
    EXPECT_EQ(accounts->at(0).name + " " + accounts->at(1).name, "Checking Savings");
    restarted.shutdown();
    // App is started again so that the fixture's TearDown shuts down a running App.
    app.startup(&shell);
}

TEST_F(Catalogue, ARemovedDatabaseCanBeSavedElsewhereButNeverOverAnotherFile) {
    // Reads still work after the folder is removed.
    ASSERT_TRUE(app.GetBankAccounts());  // the open database has been read, as the page does at once
    std::filesystem::remove_all(fenrowDir());
    auto occupied = root / "occupied.db";
    writeFile(occupied, "someone else's file");
    EXPECT_EQ(app.SaveDatabaseBack(occupied.string()).error(),
              "the database could not be written: a file is already at " + occupied.string());
    EXPECT_EQ(readFile(occupied), "someone else's file");

    auto elsewhere = root / "elsewhere" / "house.db";
    // The elsewhere folder does not exist yet, and saving the database there succeeds.
    auto written = app.SaveDatabaseBack(elsewhere.string());
    ASSERT_TRUE(written) << written.error();
    // The saved copy becomes the database in use.
    EXPECT_EQ(app.GetDBPath(), elsewhere.string());
    EXPECT_EQ(loadAppConfig(), elsewhere.string());  // the next start opens it
    EXPECT_TRUE(app.AddBankAccount("Checking", 10));
}

// The open database logs its changes ahead; a backup, a transfer's copy and a
// closed database are each one file in rollback-journal mode, which a peer
// or another program opens read-only with nothing beside it.
TEST_F(Catalogue, OnlyTheOpenDatabaseLogsAheadAndEveryCopyIsOneWholeFile) {
    const auto journalMode = [](const std::string& path) {
        // Each copy is opened read-only. When opening fails, the error text is returned instead,
        // so a failed check shows why.
        auto db = Connection::openReadOnly(path, 0);
        return db ? queryText(*db, "PRAGMA journal_mode") : db.error();
    };
    // Counts the companion files that sit next to the given path.
    const auto companions = [](const std::string& path) {
        int found = 0;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) found += std::filesystem::exists(path + suffix);
        return found;
    };
    // The open database uses a write-ahead log, so the account added below is in the log and not
    // yet in the main file.
    EXPECT_EQ(app.database()->use([](Connection& db) { return queryText(db, "PRAGMA journal_mode"); }), "wal");
    ASSERT_TRUE(app.AddBankAccount("Checking", 1234.5));  // in the log, not yet in the file

    auto backup = root / "backups" / "mine.db";
    std::filesystem::create_directories(backup.parent_path());
    shell.answers = {backup.string()};
    ASSERT_TRUE(app.BackupDatabase());
    auto prepared = app.PrepareTransfer();
    ASSERT_TRUE(prepared) << prepared.error();
    auto received = app.ImportTransfer(prepared->data);
    ASSERT_TRUE(received) << received.error();
    for (const std::string& copy : {backup.string(), received->path}) {
        // Each copy uses the ordinary rollback journal, includes the change still in the log, and
        // has no companion files.
        EXPECT_EQ(journalMode(copy), "delete") << copy;
        auto db = Connection::openReadOnly(copy, 0);
        ASSERT_TRUE(db) << copy;
        EXPECT_EQ(queryText(*db, "SELECT name || ' ' || balance FROM bank_accounts"), "Checking 1234.5") << copy;
        EXPECT_EQ(companions(copy), 0) << copy;
    }

    app.shutdown();
    // After shutdown, the default file is also back in journal mode delete, with no companions.
    EXPECT_EQ(journalMode(defaultPath()), "delete");
    EXPECT_EQ(companions(defaultPath()), 0);
}

TEST_F(Catalogue, SelectAsksForAFileAndOpensNothing) {
    shell.answers = {"/somewhere/else.db", std::nullopt};
    // The chosen path is returned as it is, and nothing is opened.
    EXPECT_EQ(app.SelectDatabase(), "/somewhere/else.db");
    EXPECT_EQ(shell.asked[0].title, "Select Database File");
    EXPECT_EQ(shell.asked[0].filterName, "SQLite Database (*.db)");
    // Cancelling gives an empty path, and the database in use does not change.
    EXPECT_EQ(app.SelectDatabase(), "");
    EXPECT_EQ(app.GetDBPath(), defaultPath());
}

TEST_F(Catalogue, SizeOfTheOpenFile) {
    struct stat info {};
    ASSERT_EQ(::stat(defaultPath().c_str(), &info), 0);
    // The size shown is the file's size on disk, formatted by humanSize.
    EXPECT_EQ(app.GetDBSize(), humanSize(info.st_size));
    app.shutdown();
    // With no database open, the size reads "—".
    EXPECT_EQ(app.GetDBSize(), "—");
}

}  // namespace
}  // namespace fenrow

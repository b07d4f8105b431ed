// Database files from elsewhere, received or lying in the application folder,
// built here to attack their reader: each is answered within a bound, and the
// list, the open database and its locks come through intact. Also: every file
// Fenrow writes is private, and what a cut-off transfer leaves is cleared at
// the next start.
#include <sys/stat.h>

#include <future>
#include <thread>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "app/shell.hpp"
#include "databases/catalogue.hpp"
#include "databases/transfer_package.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace fenrow {
namespace {

using testing::OtherProcessHolding;
using testing::queryText;

// Far above what any answer here takes (about a second at worst), far below a hang.
constexpr auto kAnswerBound = std::chrono::seconds(10);

// Runs work on a thread of its own and gives its answer; a call that does not
// answer within the bound ends the test run, since it would never return.
template <class Work>
auto answered(Work work) {
    // Wrapping work in a packaged_task sends its result, or any exception it throws, through the
    // future; decltype(work())() is the signature of a call with no arguments that returns what
    // work returns.
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto answer = task.get_future();
    // The thread is detached rather than joined, so the wait below is bounded only by wait_for; a
    // call that never returns keeps running on its own thread.
    std::thread(std::move(task)).detach();
    if (answer.wait_for(kAnswerBound) != std::future_status::ready) {
        ADD_FAILURE() << "no answer within " << kAnswerBound.count() << " s";
        // std::_Exit ends the process without unwinding or running destructors, so the stuck
        // thread is never left running while the test's objects it captured by reference are
        // destroyed.
        std::_Exit(1);
    }
    // get() rethrows anything work threw, so a throwing call fails the test just as a direct call
    // would.
    return answer.get();
}

// Only the permission bits are returned (st_mode masked with 0777), for example 0600 for a private
// file; a failed stat gives 01000, which lies outside that mask, so a missing path never matches
// an expected mode.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

// Its save dialog always answers with target, so BackupDatabase can be aimed at a chosen file; the
// open dialog answers as if cancelled, and quit and restart do nothing.
class SaveDialogAt : public Shell {
public:
    // Empty until a test sets it, which the tests do just before calling BackupDatabase.
    std::string target;
    void quit() override {}
    void restart() override {}
    std::optional<std::string> openFileDialog(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> saveFileDialog(const FileDialogOptions&) override { return target; }
    bool hasNativeWindow() const override { return true; }
};

// Each test gets a fresh temporary home and an App started with shell; the default database then
// holds the fourteen sample expenses that expectOpenDatabaseUndisturbed counts.
class ForeignDatabase : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // Starting in SetUp means every test body begins with the default database open; tests
        // that need other surroundings shut down and call start again.
        start();
    }
    void TearDown() override {
        // The app shuts down before the base class tears down the temporary home, which is the
        // reverse of SetUp's order.
        app.shutdown();
        TempHome::TearDown();
    }

    void start() {
        // Passing the shell means any dialog the app opens during a test is answered by
        // SaveDialogAt.
        app.startup(&shell);
        ASSERT_TRUE(app.IsReady()) << app.startupError();
    }

    // fenrow.db in the Fenrow folder is the file startup opens here, and
    // expectOpenDatabaseUndisturbed compares GetDBPath against it.
    std::string defaultPath() const { return (fenrowDir() / "fenrow.db").string(); }

    // A SQLite file made from sql alone.
    static std::string plainFile(const std::filesystem::path& path, const std::string& sql) {
        std::filesystem::create_directories(path.parent_path());
        // A bare Connection runs only sql, so the file has no Fenrow schema unless sql creates
        // one; fenrowFile below uses openDBAt instead.
        auto db = Connection::open(path.string());
        // EXPECT is used rather than ASSERT because the function returns a value; a failure is
        // reported and the path is still returned.
        EXPECT_TRUE(db && db->exec(sql)) << (db ? db->lastError() : db.error());
        return path.string();
    }

    // A Fenrow database with sql run on it afterwards.
    static std::string fenrowFile(const std::filesystem::path& path, const std::string& sql) {
        std::filesystem::create_directories(path.parent_path());
        // openDBAt creates the full Fenrow schema with its sample rows (the tests later find Gym
        // and fourteen expenses); sql then runs on top of it through use.
        auto db = openDBAt(path.string());
        EXPECT_TRUE(db) << db.error();
        (*db)->use([&](Connection& c) { EXPECT_TRUE(c.exec(sql)) << c.lastError(); });
        return path.string();
    }

    // The file as a transfer package from "Kitchen PC", in Base64.
    std::string packageOf(const std::string& path) {
        // The whole file is packed with a header whose size and SHA-256 match its bytes, so the
        // package itself is well formed and only the database inside it varies between cases.
        std::string text = readFile(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        TransferHeader header;
        header.source = "Kitchen PC";
        header.exportedAt = "2025-07-04T15:30:00+02:00";
        header.dbSize = static_cast<std::int64_t>(bytes.size());
        header.sha256 = toHex(sha256(bytes));
        header.schema = 18;
        auto package = packTransfer(header, bytes);
        EXPECT_TRUE(package) << package.error();
        // The package is Base64-encoded, the form ImportTransfer takes; PrepareTransfer's data is
        // passed back to it in the same form.
        return encodeBase64(std::string_view(reinterpret_cast<const char*>(package->data()), package->size()));
    }

    // Sorted, so comparing against an expected vector does not depend on directory order.
    std::vector<std::string> receivedFiles() const { return fenrow::testing::sortedFileNames(fenrowDir() / "received"); }

    // Finds an entry by catalogue name (the file name without .db, so odd.db is listed as "odd");
    // the listing runs through answered, so a hanging listing ends the run. Returns nullopt when
    // the name is not listed.
    std::optional<DatabaseInfo> listed(const std::string& name) {
        for (auto& info : answered([&] { return app.ListDatabases(); })) {
            if (info.name == name) return info;
        }
        return std::nullopt;
    }

    // The default database is still open, listed first and answering.
    void expectOpenDatabaseUndisturbed() {
        // Checked after each hostile case: the path, the first listed entry being active, the
        // current schema version and the fourteen sample expenses together show the open database
        // was neither switched, altered nor replaced.
        EXPECT_EQ(app.GetDBPath(), defaultPath());
        auto all = answered([&] { return app.ListDatabases(); });
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].path, defaultPath());
        EXPECT_TRUE(all[0].active);
        EXPECT_EQ(all[0].schemaVersion, currentSchemaVersion());
        EXPECT_EQ(app.GetExpenses()->size(), 14u);
    }

    SaveDialogAt shell;
    App app;
};

// schema_meta as a view that runs forever, or never yields its first row, with
// a trigger that swallows writes: once received, once found in the folder.
TEST_F(ForeignDatabase, SchemaMetaThatIsNoTableIsRefusedAtOnceAndNeverPublished) {
    // The recursive n counts 1, 2, 3 … without end: "endless" yields rows forever, and "silent"
    // filters out every row with i < 0, so its first row never comes.
    const std::string forever =
        "CREATE VIEW schema_meta(key, value) AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    // The INSTEAD OF trigger lets inserts into the view succeed while writing nothing.
    const std::string swallow =
        "; CREATE TRIGGER swallow INSTEAD OF INSERT ON schema_meta BEGIN SELECT 1; END";
    // The third case is an ordinary view named in capitals; SQLite names are case-insensitive, so
    // it still answers to schema_meta.
    const std::pair<const char*, std::string> cases[] = {
        {"endless", forever + "SELECT 'version', '18' UNION ALL SELECT 'row', i FROM n" + swallow},
        {"silent", forever + "SELECT 'version', '18' FROM n WHERE i < 0" + swallow},
        {"upper-case", "CREATE TABLE real (k, v); CREATE VIEW SCHEMA_META(key, value) AS SELECT k, v FROM real"},
    };
    // Each case is tried twice: as a received transfer, which must be refused with nothing left in
    // received, and as a file copied into the folder, which must be listed but refused.
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        auto path = plainFile(root / (std::string(name) + ".db"), sql);
        auto imported = answered([&] { return app.ImportTransfer(packageOf(path)); });
        EXPECT_EQ(imported.error(), "transfer does not contain a Fenrow database");
        EXPECT_TRUE(receivedFiles().empty());

        auto inFolder = (fenrowDir() / (std::string(name) + ".db")).string();
        // copy_file fails if the target exists; the names differ per case, so each copy is new.
        std::filesystem::copy_file(path, inFolder);
        auto info = listed(name);
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->compatible);
        EXPECT_TRUE(info->removable);
        // A schema_meta that is no table gets the same refusal as a newer version, as the
        // unreadable versions do further down.
        EXPECT_EQ(answered([&] { return app.SwitchDatabase(inFolder); }).error(),
                  "that database was created by a newer version of Fenrow");
        // Deleting must answer within the bound too, even though no query on this file's
        // schema_meta ever finishes.
        EXPECT_TRUE(answered([&] { return app.DeleteDatabase(inFolder); }));
        EXPECT_FALSE(std::filesystem::exists(inFolder));
        expectOpenDatabaseUndisturbed();
    }
}

TEST_F(ForeignDatabase, ReadingAFileFromElsewhereStopsAtItsTimeLimit) {
    auto path = plainFile(root / "any.db", "CREATE TABLE t (x)");
    // The last argument sets the time limit, 200 ms here.
    auto db = Connection::openUntrusted(path, false, std::chrono::milliseconds(200));
    ASSERT_TRUE(db) << db.error();
    auto endless = db->prepare("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n");
    ASSERT_TRUE(endless);
    auto row = answered([&] { return endless->step(); });
    // The step ends with "interrupted" well inside kAnswerBound, so it is the connection's limit,
    // not answered, that stops the query.
    EXPECT_EQ(row.error(), "interrupted");
}

// schema_meta is an ordinary table holding a version, but reading it stops
// before the end: another program holds the file past the time limit, or the
// version row fails as it is read. The version missed might be any version.
TEST_F(ForeignDatabase, AFileWhoseReadingStopsPartwayIsNeverOpened) {
    // One above the current version: if it were read, the file would be newer than this build. The
    // cases expect the same refusal when it is never read at all.
    const std::string future = std::to_string(currentSchemaVersion() + 1);
    struct Case {
        const char* name;
        std::string sql;
        const char* otherProgramHolds;
    };
    // In "held", the other connection's BEGIN EXCLUSIVE keeps the version from being read before
    // the limit runs out. In "failing", value is a generated abs(raw), and abs of the smallest
    // 64-bit integer makes SQLite raise an integer overflow error when the row is read.
    const Case cases[] = {
        {"held", "CREATE TABLE schema_meta (key TEXT PRIMARY KEY, value TEXT);"
                 "INSERT INTO schema_meta VALUES ('version', '" + future + "')",
         "BEGIN EXCLUSIVE"},
        {"failing", "CREATE TABLE schema_meta (key TEXT PRIMARY KEY, raw INTEGER);"
                    "INSERT INTO schema_meta VALUES ('version', -9223372036854775808);"
                    "ALTER TABLE schema_meta ADD COLUMN value AS (abs(raw))",
         ""},
    };
    // holds is empty in the failing case, and exec of an empty string is expected to succeed, so
    // only the held case locks the file.
    for (const auto& [name, sql, holds] : cases) {
        SCOPED_TRACE(name);
        auto path = plainFile(fenrowDir() / (std::string(name) + ".db"), sql);
        // The bytes are taken before anything else opens the file.
        const std::string bytes = readFile(path);
        {
            auto otherProgram = Connection::open(path, std::chrono::milliseconds(0));
            ASSERT_TRUE(otherProgram && otherProgram->exec(holds));
            auto info = listed(name);
            ASSERT_TRUE(info);
            EXPECT_FALSE(info->compatible);
            EXPECT_EQ(answered([&] { return app.SwitchDatabase(path); }).error(),
                      "that database was created by a newer version of Fenrow");
        }
        // The block has closed the other program's connection; unchanged bytes show that neither
        // the listing nor the refused switch wrote to the file.
        EXPECT_EQ(readFile(path), bytes);
        expectOpenDatabaseUndisturbed();
    }
}

TEST_F(ForeignDatabase, StampingAReceivedCopyRunsNoneOfItsTriggers) {
    // Both triggers fire on any insert into schema_meta: hide would delete the imported_from row
    // and spoil would overwrite the version. The import's stamping must fire neither, so the
    // origin survives and the copy stays compatible.
    auto path = fenrowFile(root / "sneaky.db",
                           "CREATE TRIGGER hide AFTER INSERT ON schema_meta"
                           " BEGIN DELETE FROM schema_meta WHERE key = 'imported_from'; END;"
                           "CREATE TRIGGER spoil AFTER INSERT ON schema_meta"
                           " BEGIN UPDATE schema_meta SET value = '99' WHERE key = 'version'; END");
    auto received = answered([&] { return app.ImportTransfer(packageOf(path)); });
    ASSERT_TRUE(received) << received.error();
    EXPECT_EQ(received->origin, "Received from Kitchen PC");
    EXPECT_TRUE(received->compatible);
    // A fresh listing shows the same origin, so the stamp lives in the file itself, not only in
    // the import's answer.
    EXPECT_EQ(listed(received->name)->origin, "Received from Kitchen PC");
}

// Undo histories planted in a file made elsewhere: a trigger that slips a
// step of its own into the history, the history as a view, with a check that
// fails every step, or spelt in capitals. A file that arrives keeps none of
// it; a file found in the folder with it is not opened.
TEST_F(ForeignDatabase, AHistoryFromElsewhereNeverRuns) {
    // The column list leaves out the closing parenthesis, so each case can add either a CHECK
    // clause or just ")".
    const std::string columns =
        " (id INTEGER PRIMARY KEY AUTOINCREMENT, operation TEXT NOT NULL, label TEXT NOT NULL,"
        " changes BLOB NOT NULL, undone INTEGER NOT NULL DEFAULT 0, made_at INTEGER NOT NULL";
    struct Case {
        const char* name;
        std::string sql;
        const char* refusal;
    };
    // The trigger and view cases are refused for the kind of object they contain. The check case's
    // CHECK rejects any made_at of 0 or more, and the capitals case names its table in upper case
    // and already holds a step.
    const Case cases[] = {
        {"trigger",
         "CREATE TABLE IF NOT EXISTS change_history" + columns + ");"
         "CREATE TRIGGER plant AFTER INSERT ON change_history BEGIN INSERT INTO change_history"
         " (operation, label, changes, undone, made_at) VALUES ('UpdateExpense', 'Changed Gym', X'00', 0, 0); END",
         "the file contains triggers or views, which Fenrow never makes"},
        {"view", "DROP TABLE IF EXISTS change_history; CREATE VIEW change_history AS SELECT 1 AS id",
         "the file contains triggers or views, which Fenrow never makes"},
        {"check", "DROP TABLE IF EXISTS change_history; CREATE TABLE change_history" + columns + ", CHECK (made_at < 0))",
         "the file's undo history is not one Fenrow made"},
        {"capitals",
         "DROP TABLE IF EXISTS change_history; CREATE TABLE CHANGE_HISTORY" + columns + ");"
         "INSERT INTO CHANGE_HISTORY (operation, label, changes, made_at) VALUES ('UpdateExpense', 'Changed Gym', X'00', 0)",
         "the file's undo history is not one Fenrow made"},
    };
    for (const auto& [name, sql, refusal] : cases) {
        SCOPED_TRACE(name);
        auto path = fenrowFile(root / (std::string(name) + ".db"), sql);

        // Found in the folder: refused before anything in it runs.
        auto inFolder = (fenrowDir() / (std::string(name) + "-found.db")).string();
        std::filesystem::copy_file(path, inFolder);
        // The bytes are taken before the switch; finding them unchanged afterwards shows the
        // refusal came before anything in the file ran or was written.
        const std::string bytes = readFile(inFolder);
        EXPECT_EQ(answered([&] { return app.SwitchDatabase(inFolder); }).error(), std::string("open database: ") + refusal);
        EXPECT_EQ(readFile(inFolder), bytes);
        expectOpenDatabaseUndisturbed();

        // Arrived, uploaded or received: cleared, then opened and undone as any other.
        auto uploaded = answered([&] { return app.UploadDatabase(std::string(name) + ".db", encodeBase64(readFile(path))); });
        ASSERT_TRUE(uploaded) << uploaded.error();
        auto received = answered([&] { return app.ImportTransfer(packageOf(path)); });
        ASSERT_TRUE(received) << received.error();
        for (const auto& arrived : {uploaded->path, received->path}) {
            std::string gym;
            {
                auto db = Connection::open(arrived);
                ASSERT_TRUE(db);
                // The id of the Gym expense in the arrived copy, used below to change it through
                // the bridge.
                gym = queryText(*db, "SELECT id FROM expenses WHERE name = 'Gym'");
                // After arrival no trigger or view remains, and no change_history table in any
                // spelling.
                EXPECT_EQ(queryText(*db, "SELECT COUNT(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), "0");
                EXPECT_EQ(queryText(*db, "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'change_history' COLLATE NOCASE"),
                          "0");
            }
            ASSERT_TRUE(answered([&] { return app.SwitchDatabase(arrived); }));
            // call takes the method name and its arguments as a JSON array string. The only undo
            // step afterwards must carry the app's own label, and undoing it must leave none, so
            // no planted step lies beneath it.
            auto changed = app.call("UpdateExpense", Json::array({gym, "Gym", 46, "monthly", 0, 0, Json::array()}).dump());
            ASSERT_EQ(changed.kind, BridgeReply::Kind::Ok) << changed.body;
            EXPECT_EQ(app.GetUndoState().undo->label, "Changed Gym");
            EXPECT_EQ(app.call("UndoChange", "[0]").kind, BridgeReply::Kind::Ok);
            EXPECT_FALSE(app.GetUndoState().undo);
            // Switching back means the next case starts from the default database, as
            // expectOpenDatabaseUndisturbed requires.
            ASSERT_TRUE(answered([&] { return app.SwitchDatabase(defaultPath()); }));
        }
    }
}

TEST_F(ForeignDatabase, TheOpenDatabaseIsKnownAsOneFileThroughALinkedConfigurationFolder) {
    // The app is restarted with XDG_CONFIG_HOME pointing through the symlink, so the Fenrow folder
    // is reached by a path that differs from the real one.
    app.shutdown();
    auto real = root / "real-config";
    auto linked = root / "linked-config";
    std::filesystem::create_directories(real / "Fenrow");
    std::filesystem::create_directory_symlink(real, linked);
    ::setenv("XDG_CONFIG_HOME", linked.c_str(), 1);
    start();
    // other is created by its real path, so the path of the open database and the paths through
    // the linked folder name the same file differently.
    auto other = fenrowFile(real / "Fenrow" / "other.db", "DELETE FROM expenses");
    ASSERT_TRUE(app.SwitchDatabase(other));

    auto all = app.ListDatabases();
    ASSERT_EQ(all.size(), 2u);
    // The active database is listed first, and as the open file it is not removable.
    EXPECT_EQ(all[0].path, other);
    EXPECT_TRUE(all[0].active);
    EXPECT_FALSE(all[0].removable);
    EXPECT_EQ(all[1].name, "fenrow");
    auto sameFileLinked = (linked / "Fenrow" / "other.db").string();
    // The linked path and the one with a "." component both resolve to the open file, and both are
    // refused, so the file is matched as a file rather than as a string.
    EXPECT_EQ(app.DeleteDatabase(sameFileLinked).error(), "this database cannot be deleted from here");
    EXPECT_EQ(app.DeleteDatabase((linked / "Fenrow" / "." / "other.db").string()).error(),
              "this database cannot be deleted from here");
    EXPECT_TRUE(std::filesystem::exists(other));
    shell.target = sameFileLinked;  // a backup over the open file would leave it writing to a deleted one
    EXPECT_EQ(app.BackupDatabase().error(), "that is the database in use; choose another file for the backup");
    // Switching to the open file under another name succeeds without reopening it: GetDBPath keeps
    // the real spelling, and the empty expense list shows the database is still other.
    EXPECT_TRUE(app.SwitchDatabase(sameFileLinked));  // already in use: nothing changes
    EXPECT_EQ(app.GetDBPath(), other);
    EXPECT_TRUE(app.GetExpenses()->empty());
}

// Whether another process could write the file now: SQLite's readers hold a
// read lock over its shared byte range, which a writer must lock exclusively.
bool readersKeepWritersOut(const std::string& path) {
    // The child asks with F_GETLK, which only reports and takes no lock; probe.l_type comes back
    // as F_UNLCK when no other process holds a conflicting lock, and exit 0 means one does.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000 + 2;  // SQLite's shared range, past its pending byte
        probe.l_len = 510;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ForeignDatabase, LookingAtDatabasesKeepsTheOpenOnesLocks) {
    // A handle kept across switches; the locks on the file follow its lifetime, not which database
    // the app currently has open.
    auto database = app.database();
    database->use([](Connection& db) {
        // The transaction stays open after the SELECT, so SQLite keeps its shared read lock, which
        // the probe must then see.
        ASSERT_TRUE(db.exec("BEGIN"));
        EXPECT_EQ(queryText(db, "SELECT count(*) FROM expenses"), "14");
    });
    ASSERT_TRUE(readersKeepWritersOut(defaultPath()));

    fenrowFile(fenrowDir() / "other.db", "");
    // Listing, describing and switching to the file that is already open each look at it; the
    // probe afterwards checks that none of them dropped the open transaction's read lock.
    EXPECT_EQ(app.ListDatabases().size(), 2u);
    EXPECT_TRUE(describeDatabase(defaultPath(), {fenrowDir().string(), defaultPath(), defaultPath()}));
    EXPECT_EQ(app.SwitchDatabase(defaultPath()).error(), "");
    // "—" is what GetDBSize answers when it cannot give a size; any other answer shows the file
    // could still be measured during the transaction.
    EXPECT_NE(app.GetDBSize(), "—");
    EXPECT_TRUE(readersKeepWritersOut(defaultPath()));

    database->use([](Connection& db) { ASSERT_TRUE(db.exec("COMMIT")); });
    // With its write-ahead log, an open database keeps its read lock between
    // reads; the probe sees the lock go with the last handle.
    EXPECT_EQ(app.SwitchDatabase((fenrowDir() / "other.db").string()).error(), "");
    // Once the app has moved to other.db, this is the last handle on the default file.
    database.reset();
    EXPECT_FALSE(readersKeepWritersOut(defaultPath()));
}

TEST_F(ForeignDatabase, UnreadableVersionIsIncompatibleAndTheFileIsNeverMigrated) {
    // Versions that are not plain decimals in range: one past the largest 32-bit int, a negative,
    // trailing letters, a leading space and an empty value; every one must list as version 0.
    for (const char* version : {"2147483648", "-1", "18abc", " 18", ""}) {
        SCOPED_TRACE(version);
        // The same path is used each round; it is removed at the end so fenrowFile builds it
        // afresh.
        auto path = fenrowFile(fenrowDir() / "odd.db",
                               std::string("DELETE FROM expenses;"
                                           "INSERT INTO expenses (id, name, amount) VALUES ('a', 'Mine', 1);"
                                           "UPDATE schema_meta SET value = '") +
                                   version + "' WHERE key = 'version'");
        auto info = listed("odd");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->schemaVersion, 0);
        EXPECT_FALSE(info->compatible);
        EXPECT_EQ(app.SwitchDatabase(path).error(), "that database was created by a newer version of Fenrow");
        auto opened = openDBAt(path);
        ASSERT_FALSE(opened);
        // openDBAt quotes the raw version text in its refusal.
        EXPECT_EQ(opened.error(), std::string("the version of this database cannot be read: \"") + version + "\"");
        auto db = Connection::open(path);
        // The only expense is still Mine, so the refused open did not migrate the file or reseed
        // its sample rows.
        EXPECT_EQ(queryText(*db, "SELECT group_concat(name) FROM expenses"), "Mine");
        expectOpenDatabaseUndisturbed();
        std::filesystem::remove(path);
    }
}

TEST_F(ForeignDatabase, NamedPipesAreNeverOpened) {
    std::filesystem::create_directories(fenrowDir() / "received");
    // A fifo both in the folder and in received; opening one for reading would block until a
    // writer appeared, which answered guards against.
    for (auto pipe : {fenrowDir() / "pipe.db", fenrowDir() / "received" / "pipe.db"}) {
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        EXPECT_FALSE(listed("pipe"));
        CataloguePlaces places{fenrowDir().string(), defaultPath(), defaultPath()};
        EXPECT_EQ(answered([&] { return describeDatabase(pipe.string(), places); }).error(), "not found");
        EXPECT_EQ(answered([&] { return app.SwitchDatabase(pipe.string()); }).error(),
                  "that database file could not be found");
        EXPECT_EQ(answered([&] { return app.DeleteDatabase(pipe.string()); }).error(),
                  "that database file could not be found");
        // The fifo itself survives the refused delete.
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    }
    expectOpenDatabaseUndisturbed();
}

TEST_F(ForeignDatabase, AFileAnotherFenrowHoldsIsNeitherDeletedNorSwitchedTo) {
    // Placed in received, so it would count as a deletable received file if another process did
    // not hold it.
    auto path = fenrowFile(fenrowDir() / "received" / "theirs.db", "");
    {
        // While another process holds its lock, the listing marks it not removable, and both
        // delete and switch report it in use by its path.
        OtherProcessHolding other(path);
        auto info = listed("theirs");
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->removable);
        const std::string inUse = "another Fenrow is already using " + path;
        EXPECT_EQ(answered([&] { return app.DeleteDatabase(path); }).error(), inUse);
        EXPECT_EQ(answered([&] { return app.SwitchDatabase(path); }).error(), inUse);
        EXPECT_TRUE(std::filesystem::exists(path));
        expectOpenDatabaseUndisturbed();
    }
    // Once the holder has gone, the same file becomes removable and can be deleted.
    EXPECT_TRUE(listed("theirs")->removable);
    EXPECT_TRUE(app.DeleteDatabase(path));
}

TEST_F(ForeignDatabase, EveryFileFenrowWritesIsReadableByItsUserAlone) {
    EXPECT_EQ(modeOf(fenrowDir()), 0700u);
    EXPECT_EQ(modeOf(defaultPath()), 0600u);

    // Files of an older version are tightened at the next start.
    app.shutdown();
    writeFile(fenrowDir() / "received" / "old.db", "");
    writeFile(fenrowDir() / "notes.txt", "");
    // The folders and files are loosened to modes an older version left, readable by group and
    // others; the next start must tighten them all, including notes.txt, which is not a database.
    for (auto folder : {fenrowDir(), fenrowDir() / "received"}) ::chmod(folder.c_str(), 0755);
    for (auto file : {fenrowDir() / "fenrow.db", fenrowDir() / "received" / "old.db", fenrowDir() / "notes.txt"}) {
        ::chmod(file.c_str(), 0644);
    }
    start();
    for (auto folder : {fenrowDir(), fenrowDir() / "received"}) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (auto file : {fenrowDir() / "fenrow.db", fenrowDir() / "received" / "old.db", fenrowDir() / "notes.txt"}) {
        EXPECT_EQ(modeOf(file), 0600u) << file;
    }

    // These calls write the configuration, window state, signature, transfer snapshot, received
    // copy and backup files whose modes are checked below.
    app.SaveWindowState(900, 700, false);
    ASSERT_TRUE(app.SetDatabasePath(""));
    ASSERT_TRUE(app.SaveSignature("data:image/png;base64,iVBORw0KGgo="));
    auto prepared = app.PrepareTransfer();
    ASSERT_TRUE(prepared) << prepared.error();
    auto received = app.ImportTransfer(prepared->data);
    ASSERT_TRUE(received) << received.error();
    shell.target = (root / "backup.db").string();
    auto backedUp = app.BackupDatabase();
    ASSERT_TRUE(backedUp) << backedUp.error();
    ASSERT_EQ(*backedUp, shell.target);

    for (const char* name : {"config.json", "window.json", "signature.png"}) {
        EXPECT_EQ(modeOf(fenrowDir() / name), 0600u) << name;
    }
    EXPECT_EQ(modeOf(received->path), 0600u);
    EXPECT_EQ(modeOf(shell.target), 0600u);
    auto snapshots = root / "cache" / "Fenrow" / "snapshots";
    EXPECT_EQ(modeOf(snapshots), 0700u);
    // The transfer leaves the snapshots folder empty, while the folder itself stays private.
    EXPECT_TRUE(std::filesystem::is_empty(snapshots));
}

TEST_F(ForeignDatabase, WhatACutOffTransferLeftIsRemovedAtTheNextStart) {
    auto received = fenrowDir() / "received";
    auto snapshots = root / "cache" / "Fenrow" / "snapshots";
    // Leftovers of cut-off transfers, each starting with a SQLite header so they look like
    // databases; .incoming-live.partial is the one treated as still being written.
    for (auto file : {received / ".incoming-cut.partial", received / ".incoming-cut.partial-journal",
                      received / ".incoming-live.partial", snapshots / "fenrow-transfer-cut.db",
                      snapshots / "fenrow-transfer-cut.db-journal"}) {
        writeFile(file, "SQLite format 3" + std::string(1, '\0') + "half a database");
    }
    // The catalogue never shows a file being received.
    for (const auto& info : app.ListDatabases()) EXPECT_EQ(info.path.find(".incoming-"), std::string::npos);

    app.shutdown();  // a child forked now must not inherit the open database's lock
    // Another process holds the lock on the live partial, which marks it as in use; start must
    // remove every other leftover and keep this one.
    OtherProcessHolding importing((received / ".incoming-live.partial").string());
    start();
    EXPECT_EQ(receivedFiles(), (std::vector<std::string>{".incoming-live.partial"}));  // still being written
    // The transfer snapshots left in the cache are cleared as well.
    EXPECT_TRUE(std::filesystem::is_empty(snapshots));
}

}  // namespace
}  // namespace fenrow

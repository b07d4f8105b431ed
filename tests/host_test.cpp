// The host side of App: which database opens at start, config.json and
// window.json with their exact forms and fallbacks, and the small host
// operations that need no window.
#include <sys/stat.h>

#include "app/app.hpp"
#include "app/config_files.hpp"
#include "app/shell.hpp"
#include "app/version.hpp"
#include "store/schema.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

using testing::queryText;

// Adds to the temporary home a helper that reads a file's permission bits, so a test can check
// that what was written is kept to the user alone.
class Host : public testing::TempHome {
protected:
    // Masks the mode with 0777, keeping only the nine read, write and execute bits. If stat fails,
    // the zero-initialised struct gives 0, which matches no expected mode.
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
};

// With no config.json, startup picks fenrowDir()/fenrow.db, creates the file and reports that path
// as both the current and the default database. IsReady is false before startup and again after
// shutdown, and the path is empty before startup.
TEST_F(Host, FirstStartCreatesDefaultDatabase) {
    App app;
    EXPECT_FALSE(app.IsReady());
    EXPECT_EQ(app.GetDBPath(), "");
    app.startup(nullptr);
    ASSERT_TRUE(app.IsReady());
    const auto expected = (fenrowDir() / "fenrow.db").string();
    EXPECT_EQ(app.GetDBPath(), expected);
    EXPECT_EQ(app.GetDefaultDBPath(), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));
    app.shutdown();
    EXPECT_FALSE(app.IsReady());
}

// A dbPath two folders below a folder that does not exist yet is still honoured. Startup creates
// the missing folders and then the database inside them.
TEST_F(Host, ConfiguredPathInMissingFolderIsCreated) {
    const auto wanted = root / "elsewhere" / "deep" / "household.db";
    writeFile(fenrowDir() / "config.json", "{\"dbPath\": \"" + wanted.string() + "\"}");
    App app;
    app.startup(nullptr);
    ASSERT_TRUE(app.IsReady());
    EXPECT_EQ(app.GetDBPath(), wanted.string());
    EXPECT_TRUE(std::filesystem::exists(wanted));
}

// Each content is one way config.json can be unusable: an empty path, text that is not JSON, an
// array instead of an object, a number for dbPath, and a path holding an escaped NUL character.
// Each must end on the default database instead of failing startup.
TEST_F(Host, UnusableConfigFallsBackToDefaultDatabase) {
    for (const char* content :
         {"{\"dbPath\": \"\"}", "not json", "[1,2]", "{\"dbPath\": 7}", "{\"dbPath\": \"/tmp/a.db\\u0000/x.db\"}"}) {
        writeFile(fenrowDir() / "config.json", content);
        // A fresh App per content, shut down at the end of each pass, so the database one case
        // opened is not carried into the next.
        App app;
        app.startup(nullptr);
        EXPECT_EQ(app.GetDBPath(), (fenrowDir() / "fenrow.db").string()) << content;
        app.shutdown();
    }
}

// A file of 2048 bytes that is not a database is named in config.json. Startup logs the open
// failure to stderr and leaves the app not ready with an empty path. Calls that need no database,
// such as the version and the default path, still answer.
TEST_F(Host, DamagedDatabaseLeavesProgramRunningWithoutOne) {
    const auto damaged = root / "damaged.db";
    writeFile(damaged, std::string(2048, '\x7f'));
    writeFile(fenrowDir() / "config.json", "{\"dbPath\": \"" + damaged.string() + "\"}");
    App app;
    ::testing::internal::CaptureStderr();
    app.startup(nullptr);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("database: failed to open: "), std::string::npos) << log;
    EXPECT_FALSE(app.IsReady());
    EXPECT_EQ(app.GetDBPath(), "");
    // The same version that Version.ReadFromProjectConfiguration expects from programVersion().
    EXPECT_EQ(app.GetVersion(), "1.0.23");
    EXPECT_EQ(app.GetDefaultDBPath(), (fenrowDir() / "fenrow.db").string());
    // Startup must not truncate, rewrite or repair a file it could not open; the content stays
    // byte for byte as written.
    EXPECT_EQ(readFile(damaged), std::string(2048, '\x7f'));
}

// SetDatabasePath writes config.json only into a folder that already exists. Quotes in the path
// are JSON-escaped, the object is indented by two spaces with no newline at the end, and the file
// gets mode 0600.
TEST_F(Host, SetDatabasePathWritesIndentedConfigWithoutTrailingNewline) {
    App app;
    EXPECT_FALSE(app.SetDatabasePath("/data/house.db"));  // the folder does not exist yet
    std::filesystem::create_directories(fenrowDir());
    ASSERT_TRUE(app.SetDatabasePath("/data/house \"2\".db"));
    EXPECT_EQ(readFile(fenrowDir() / "config.json"), "{\n  \"dbPath\": \"/data/house \\\"2\\\".db\"\n}");
    EXPECT_EQ(mode(fenrowDir() / "config.json") & 0777, 0600u);  // the user's alone
    // loadAppConfig reads back exactly the stored path, with the escaped quotes undone.
    EXPECT_EQ(loadAppConfig(), "/data/house \"2\".db");
    // An empty path is accepted and reads back as empty. At startup an empty dbPath falls back to
    // the default database, as UnusableConfigFallsBackToDefaultDatabase shows.
    ASSERT_TRUE(app.SetDatabasePath(""));
    EXPECT_EQ(loadAppConfig(), "");
    // Past the system's limits, for the whole path or one name in it, nothing is written.
    EXPECT_FALSE(app.SetDatabasePath("/data/" + std::string(64 * 1024, 'd') + ".db"));
    // One name of 256 characters is past the 255-byte limit Linux file systems put on a single
    // name, even though the whole path is short.
    EXPECT_FALSE(app.SetDatabasePath("/data/" + std::string(256, 'd')));
    // Neither refused call replaced the empty path stored before them.
    EXPECT_EQ(loadAppConfig(), "");
}

// Saving writes compact JSON only for a usable size. Loading judges each field on its own: a
// missing or too small width becomes 1440, a missing or too small height becomes 800, and a
// missing maximized flag becomes false. Empty or broken text gives all three defaults.
TEST_F(Host, WindowStateRoundTripsWithMinimumsAndFallbacks) {
    App app;
    // A width of 100 is below the minimum, so nothing is written and window.json never appears.
    app.SaveWindowState(100, 600, false);
    EXPECT_FALSE(std::filesystem::exists(fenrowDir() / "window.json"));

    app.SaveWindowState(1280, 720, true);
    EXPECT_EQ(readFile(fenrowDir() / "window.json"), R"({"width":1280,"height":720,"maximized":true})");

    struct Case {
        const char* content;
        int width, height;
        bool maximized;
    };
    // Worked case: 350 by 700, maximized. Only the width is below its minimum and becomes 1440,
    // while the height of 700 and the flag are kept, so one bad field does not discard the others.
    const Case cases[] = {
        {R"({"width":1280,"height":720,"maximized":true})", 1280, 720, true},
        {R"({"width":101,"height":101,"maximized":false})", 1440, 800, false},
        {R"({"width":350,"height":700,"maximized":true})", 1440, 700, true},
        {R"({"height":900})", 1440, 900, false},
        {"{broken", 1440, 800, false},
        {"", 1440, 800, false},
    };
    for (const auto& c : cases) {
        writeFile(fenrowDir() / "window.json", c.content);
        auto state = loadWindowState();
        EXPECT_EQ(state.width, c.width) << c.content;
        EXPECT_EQ(state.height, c.height) << c.content;
        EXPECT_EQ(state.maximized, c.maximized) << c.content;
    }
}

// Browser mode: the tab's size must not size (or maximise) the next native window.
TEST_F(Host, WindowStateIsLeftAloneUnderAHostWithoutNativeWindow) {
    // A shell whose dialogs answer nothing and whose quit and restart do nothing; only
    // hasNativeWindow returning false matters here.
    struct BrowserShell : Shell {
        void quit() override {}
        void restart() override {}
        std::optional<std::string> openFileDialog(const FileDialogOptions&) override { return std::nullopt; }
        std::optional<std::string> saveFileDialog(const FileDialogOptions&) override { return std::nullopt; }
        bool hasNativeWindow() const override { return false; }
    } browser;
    writeFile(fenrowDir() / "window.json", R"({"width":1280,"height":720,"maximized":false})");
    App app;
    app.startup(&browser);
    // Under that shell the larger, maximized size must not replace what window.json already held.
    app.SaveWindowState(3000, 2000, true);
    EXPECT_EQ(readFile(fenrowDir() / "window.json"), R"({"width":1280,"height":720,"maximized":false})");
}

// With neither XDG_CONFIG_HOME nor HOME set, the configuration folder becomes the working
// directory and the default database path turns relative. SetDatabasePath then refuses to write,
// so loadAppConfig stays empty.
TEST_F(Host, UnknownConfigurationFolderFallsBackToWorkingDirectory) {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    App app;
    EXPECT_EQ(app.GetDefaultDBPath(), "Fenrow/fenrow.db");
    EXPECT_EQ(winConfigDir(), ".");
    EXPECT_FALSE(app.SetDatabasePath("/tmp/x.db"));
    EXPECT_EQ(loadAppConfig(), "");
}

// RestartApp closes the database even when startup was given no shell, so IsReady turns false.
TEST_F(Host, RestartClosesDatabaseEvenWithoutWindow) {
    App app;
    app.startup(nullptr);
    ASSERT_TRUE(app.IsReady());
    app.RestartApp();
    EXPECT_FALSE(app.IsReady());
}

// versionFromProjectConfig takes info.productVersion only when it is a non-empty string. It
// answers dev for empty text, broken JSON, a missing or empty field, a number, or an info that is
// not an object.
TEST(Version, ReadFromProjectConfiguration) {
    EXPECT_EQ(programVersion(), "1.0.23");
    EXPECT_EQ(versionFromProjectConfig(R"({"info":{"productVersion":"2.1.0"}})"), "2.1.0");
    for (const char* broken : {"", "{", R"({"info":{}})", R"({"info":{"productVersion":""}})",
                               R"({"info":{"productVersion":3}})", R"({"info":"x"})"}) {
        EXPECT_EQ(versionFromProjectConfig(broken), "dev") << broken;
    }
}

// Leading and trailing white space, the newline included, is trimmed and each slash becomes a
// dash. The en dash and the inner spaces stay as they were.
TEST(PrintFileName, SlashesBecomeDashesAndEndsAreTrimmed) {
    App app;
    app.SetPrintFileName("  Fenrow Plan - Mar 1/15 – Mar 14/28 \n");
    EXPECT_EQ(app.printFileName(), "Fenrow Plan - Mar 1-15 – Mar 14-28");
}

// Serialised through Json, the answer is an empty mime and null data.
TEST(Clipboard, AnswersNoImage) {
    App app;
    EXPECT_EQ(Json(app.ReadClipboardImage()).dump(), R"({"mime":"","data":null})");
}

}  // namespace
}  // namespace fenrow

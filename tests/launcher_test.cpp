// The launcher: programs start without a shell, with their arguments exactly
// as given, and a program that cannot start is reported, not ignored.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "os/launcher.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

// A PATH holding only a stand-in xdg-open that writes its arguments, one a line.
class Launcher : public testing::TempHome {
protected:
    // Puts bin first on PATH, holding an executable xdg-open script. The script writes each
    // argument on its own line to a temporary file and then renames it to opened.txt, so the
    // record appears only once whole. The previous PATH is kept for TearDown.
    void SetUp() override {
        TempHome::SetUp();
        if (const char* path = std::getenv("PATH")) savedPath = path;
        bin = root / "bin";
        std::filesystem::create_directories(bin);
        record = root / "opened.txt";
        writeFile(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                        record.string() + ".tmp' && mv '" + record.string() + ".tmp' '" +
                                        record.string() + "'\n");
        // owner_all gives the owner execute permission, which the launcher needs to start the
        // script at all.
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    // Puts back the PATH saved in SetUp before the temporary home is removed.
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        TempHome::TearDown();
    }

    // The stand-in's record, once it has written it (the launcher does not wait).
    std::string waitForRecord() {
        // Polls every 10 ms for up to 500 tries, about five seconds, since the launcher returns
        // without waiting for the program it started.
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return readFile(record);
    }

    std::string savedPath;
    std::filesystem::path bin;
    std::filesystem::path record;
};

// A path full of shell characters must arrive as one argument equal to the input. No file named
// pwned may appear in the working directory, which shows no shell interpreted the text.
TEST_F(Launcher, PassesThePathAsOneArgumentUntouchedByAnyShell) {
    std::string path = root.string() + "/Letter to $(touch pwned) `x` 'a b'; rm -rf ~.pdf";
    ASSERT_TRUE(openWithShell(path).ok());
    EXPECT_EQ(waitForRecord(), path + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A name beginning with a dash reaches xdg-open as ./--help, a relative path instead of an option.
TEST_F(Launcher, KeepsANameStartingWithADashFromReadingAsAnOption) {
    ASSERT_TRUE(openWithShell("--help").ok());
    EXPECT_EQ(waitForRecord(), "./--help\n");
}

// A file path, a bare path, an empty text and the file, javascript and ftp schemes all get the
// same refusal. The scheme check ignores case, as HTTPS shows, and the address reaches xdg-open
// unchanged.
TEST_F(Launcher, OpensOnlyWebAddressesInTheBrowser) {
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://host", ""}) {
        auto opened = openInBrowser(refused);
        ASSERT_FALSE(opened.ok()) << refused;
        EXPECT_EQ(opened.error(), "only web addresses open in the browser");
    }
    ASSERT_TRUE(openInBrowser("HTTPS://example.org/a?b=c&d").ok());
    EXPECT_EQ(waitForRecord(), "HTTPS://example.org/a?b=c&d\n");
}

// With PATH naming a folder that holds nothing, xdg-open cannot be found and the error carries the
// system's reason. startProcess on a program that does not exist fails with that same reason.
TEST_F(Launcher, ReportsAProgramThatCannotStart) {
    ::setenv("PATH", (root / "empty").c_str(), 1);
    auto opened = openWithShell("/tmp/x.pdf");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), "cannot start xdg-open: No such file or directory");

    auto started = startProcess((root / "missing-program").string(), {});
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace fenrow

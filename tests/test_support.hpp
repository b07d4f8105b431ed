// Fixtures shared by the backend tests: a private temporary folder that also
// serves as the configuration, cache and data folders, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "store/sqlite.hpp"

namespace fenrow::testing {

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenrow-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        configHome = root / "config";
        std::filesystem::create_directories(configHome);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path fenrowDir() const { return configHome / "Fenrow"; }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static void writeFile(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path root;
    std::filesystem::path configHome;
};

// The single text value of a one-row, one-column query ("" when there is no row).
inline std::string queryText(Connection& db, const std::string& sql) {
    auto statement = db.prepare(sql);
    if (!statement) return "error: " + statement.error();
    auto row = statement->step();
    if (!row) return "error: " + row.error();
    return *row ? statement->text(0) : std::string();
}

// A separate process holding the lock on path until it goes out of scope.
class OtherProcessHolding {
public:
    explicit OtherProcessHolding(const std::string& path) {
        int ready[2], release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
            const char locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &locked, 1);
            char ignored;
            ::close(release[1]);
            (void)!::read(release[0], &ignored, 1);  // ends when the parent closes its end
            ::_exit(0);
        }
        char locked = 'n';
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        EXPECT_EQ(locked, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
    }
    ~OtherProcessHolding() {
        ::close(release_);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace fenrow::testing

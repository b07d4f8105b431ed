// What every benchmark's set-up needs: a way to stop when a step fails, and
// a fresh database file in a temporary folder, removed with it.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/household_schema.hpp"

namespace fenrow::bench {

// Ends the benchmark with a message when a step of its set-up failed.
inline void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up: %s failed\n", what.c_str());
        std::exit(1);
    }
}

// A temporary folder holding one fresh database file, removed at exit.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* name) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenrow-bench-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "making a temporary folder");
        folder_ = pattern;
        auto opened = openDBAt((folder_ / name).string());
        check(opened.ok(), "opening the database");
        database = *opened;
    }
    ~ScratchDatabase() {
        database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    DatabasePtr database;

private:
    std::filesystem::path folder_;
};

}  // namespace fenrow::bench

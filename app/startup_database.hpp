// Which database Fenrow opens when it starts: the one config.json names, else
// the default one in its configuration folder.
#pragma once

#include <string>

#include "store/database.hpp"
#include "util/result.hpp"

namespace fenrow {

struct OpenedDatabase {
    DatabasePtr database;
    std::string path;
};

// The file to open: config.json's dbPath (its folder created), else the default
// database in the configuration folder (created). Errors when a folder cannot be made.
Result<std::string> resolveDBPath();

// Creates the folder a database file goes in when missing (its own folder
// readable by the user alone, like the application folder).
Result<void> makeDatabaseFolder(const std::string& dbPath);

// resolveDBPath, then openDBAt.
Result<OpenedDatabase> openDB();

}  // namespace fenrow

// The two small files Fenrow keeps in its configuration folder: config.json
// (which database to open) and window.json (the window's last size).
#pragma once

#include <string>

#include "util/result.hpp"

namespace fenrow {

struct WindowState {
    int width = 1440;
    int height = 800;
    bool maximized = false;
};

// The configuration folder joined with "Fenrow"; "." when the folder is unknown.
std::string winConfigDir();
// The configuration folder joined with "Fenrow"; "./Fenrow" when the folder is unknown.
std::string fenrowConfigDir();

// <configuration folder>/Fenrow/config.json; an error when the folder is unknown.
Result<std::string> configFilePath();

// The dbPath stored in config.json; empty when it cannot be read or decoded.
std::string loadAppConfig();

// Writes config.json (indented JSON, no trailing newline). Does not create the
// folder: a missing folder is an error.
Result<void> saveAppConfig(const std::string& dbPath);

// window.json decoded over the defaults, with sizes below 400 × 300 reset.
WindowState loadWindowState();

// Writes window.json, creating its folder when missing; failures are ignored.
void saveWindowState(int width, int height, bool maximized);

// Writes a whole file through a temporary sibling and a rename, so a crash
// never leaves a half-written file behind. Mode 0600: only the user reads
// what Fenrow keeps about a household.
Result<void> writeFileAtomically(const std::string& path, const std::string& content);

}  // namespace fenrow

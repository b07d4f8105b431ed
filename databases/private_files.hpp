// Keeping a household's files to its user: the application folder and what
// Fenrow writes in it are readable by the user alone, snapshots for a
// transfer are made in a private folder, and the temporary files of an
// import or export that was cut off are cleared away at the next start.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace fenrow {

// The hidden name an import writes under (in the received folder, or in the
// application folder for an upload), and the name of a snapshot, each
// followed by a unique part.
inline constexpr std::string_view kPartialFilePrefix = ".incoming-";
inline constexpr std::string_view kSnapshotFilePrefix = "fenrow-transfer-";

// <cache folder>/Fenrow/snapshots (the temporary folder stands in for an
// unknown cache folder), created when missing and made private (0700).
Result<std::string> privateSnapshotFolder();

// Takes group and other access away from the application folder, its
// folders and its files (symbolic links are left as they are). Each change
// is logged; a private folder needs none.
void keepFolderPrivate(const std::string& folder);

// Removes the files of folder whose names start with prefix, with their
// -journal, -wal and -shm companions, unless a Fenrow process (this one
// included) is still writing them.
void removeLeftovers(const std::string& folder, std::string_view prefix);

// At start: the application folder made private, and the leftovers of cut-off
// imports and uploads (in it and its received folder) and exports (in the
// snapshot folder) removed.
void tidyPrivateFiles(const std::string& appFolder);

}  // namespace fenrow

// Folders that Fenrow keeps for itself (attachments opened for viewing,
// received databases, snapshots): made when missing, private to the user,
// and refused when what stands at the path is not the user's own real folder.
// A symbolic link planted there is never followed, and no mode is ever
// changed through one.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace fenrow {

// Makes folder (and its missing parents) and checks that it is a real folder
// owned by this user, taking group and other access away from it through the
// folder itself. Fails with "the {what} folder {folder} is not private" when
// it is a link, not a folder, or someone else's; with the system's words when
// it cannot be made.
Result<void> makeOwnFolder(const std::string& folder, std::string_view what);

}  // namespace fenrow

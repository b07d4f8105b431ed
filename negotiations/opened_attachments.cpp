/*
 * Builds a per-run folder path under the user's cache folder, or under the temporary folder when
 * there is none, and deletes that folder wholesale.
 */
#include "negotiations/opened_attachments.hpp"

#include <filesystem>
#include <system_error>

#include "os/folders.hpp"

namespace fenrow {

std::string openedAttachmentsDir() {
    std::string base = userCacheDir().value_or(tempDir());
    return joinPath(joinPath(base, "Fenrow"), "opened");
}

void clearOpenedAttachments() {
    std::error_code ignored;
    // The error_code overload keeps a missing folder or a failed removal from throwing.
    std::filesystem::remove_all(openedAttachmentsDir(), ignored);
}

}  // namespace fenrow

// The folder where attachments are copied to be opened in their default
// program. It lives only as long as one run of the program.
#pragma once

#include <string>

namespace fenrow {

// <cache folder>/Fenrow/opened, or the same under the temporary folder.
std::string openedAttachmentsDir();

// Removes the folder with everything in it; errors are ignored.
void clearOpenedAttachments();

}  // namespace fenrow

// File names for attachments: the one rule that turns whatever name a file
// arrived with (possibly a Windows path, possibly hostile) into a plain name
// for this folder, and the extension the system's MIME table gives a type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fenrow {

// The part after the last slash or backslash, trimmed, with control
// characters and / \ : * ? " < > | replaced by "_", dots and spaces trimmed
// from both ends ("attachment" when nothing is left). A name without a dot
// gets the type's usual extension from the MIME table. A name longer than
// 255 bytes is cut before its extension, between UTF-8 characters. A name
// Windows keeps for a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9,
// with or without an extension) gets "_" in front.
// The result never contains a separator, never starts with a dot and is
// never "." or "..", so it cannot leave the folder it is written to.
std::string attachmentFileName(const std::string& name, const std::string& type);

// ".pdf" for "application/pdf": the first extension the MIME table
// (/etc/mime.types) lists for the type, parameters after ";" ignored.
std::optional<std::string> extensionForType(const std::string& type);

// Every type the MIME table lists the extension (without its dot, any case) under.
std::vector<std::string> typesForExtension(const std::string& extension);

// Reads a table in the mime.types format from path; exposed for tests.
void loadMimeTableForTests(const std::string& path);

}  // namespace fenrow

// Attachments of timeline entries: what is accepted into the database, and
// the three ways back out of it (a data URL for the page's viewer, a
// temporary copy opened in the default program, a copy saved where the user
// chooses). Contents are read one attachment at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

constexpr std::size_t kMaxAttachmentBytes = 20971520;  // 20 MiB
constexpr std::size_t kMaxPreviewBytes = 524288;       // 512 KiB

struct CleanedAttachment {
    std::string name;  // the file-name rule without a type: no extension added
    std::string mime;  // lower case; sniffed from the content when unknown
    std::vector<std::uint8_t> data;
    std::optional<std::vector<std::uint8_t>> thumb;  // only a small image is kept
    bool accepted = false;  // content of 1 to kMaxAttachmentBytes bytes
};

CleanedAttachment cleanAttachment(NewNegotiationAttachment attachment);

// "data:<type without parameters>;base64,<bytes>".
std::string dataURL(const std::string& type, const std::vector<std::uint8_t>& bytes);

struct StoredAttachment {
    std::string name;
    std::string mime;
    std::vector<std::uint8_t> data;
};

// Name, type and content of one attachment; "that attachment no longer exists"
// for an unknown id, the database's own text for other failures.
Result<StoredAttachment> attachmentBytes(Connection& db, const std::string& id);

// Every stored preview of the negotiation's attachments, by attachment id, as
// data URLs; empty (and logged) when the query fails.
std::map<std::string, std::string> negotiationThumbnails(Connection& db, const std::string& negotiationId);

NegotiationAttachmentFile attachmentFile(const StoredAttachment& attachment);

// Writes the attachment to <folder>/<attachment id>/<safe name> (folder 0700,
// file 0600, never executable) and returns the file's path. Refused for
// anything the desktop would run rather than show.
Result<std::string> writeOpenedCopy(const std::string& folder, const std::string& attachmentId,
                                    const StoredAttachment& attachment);

// Writes the content to a path the user chose (0644, replacing a file there).
Result<void> writeSavedCopy(const std::string& path, const std::vector<std::uint8_t>& content);

}  // namespace fenrow

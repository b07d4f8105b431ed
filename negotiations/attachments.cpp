/*
 * Cleans incoming negotiation attachments, reads stored ones back and writes their bytes to disk.
 * dataURL turns bytes into the data: URLs that attachmentFile and negotiationThumbnails hand out.
 * writeOpenedCopy runs the launch check, then writes an owner-only copy into its own folder per
 * attachment, while writeSavedCopy writes a 0644 copy to the given path.
 */
#include "negotiations/attachments.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "negotiations/file_names.hpp"
#include "os/private_folder.hpp"
#include "negotiations/launch_safety.hpp"
#include "negotiations/sniffing.hpp"
#include "util/base64.hpp"
#include "util/log.hpp"
#include "util/text.hpp"

namespace fenrow {
namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string osError(const std::string& what, const std::string& path) {
    return fmt::format("{} {}: {}", what, path, std::strerror(errno));
}

// Creates or replaces the file with exactly the given permission bits. The
// file is opened without following a symbolic link, so a link planted where
// the copy goes cannot redirect the write.
Result<void> writeFileWithMode(const std::string& path, const std::vector<std::uint8_t>& content, mode_t mode,
                               bool followLinks) {
    // O_TRUNC keeps a shorter new copy from leaving the tail of an older, longer one; O_CLOEXEC
    // keeps the descriptor from programs this process starts.
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags, mode);
    if (fd < 0) return fail(osError("open", path));
    // An earlier copy keeps its old bits through O_CREAT; set them outright.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // The message is built before close, whose own failure would overwrite errno.
    std::string error = ok ? std::string() : osError("write", path);
    if (::close(fd) != 0 && ok) return fail(osError("close", path));
    if (!ok) return fail(error);
    return {};
}

// The cache folder of Fenrow, its opened folder and the copy's own folder:
// each must be Fenrow's own real folder, never a link planted in its place.
Result<void> makeOpenedFolders(const std::string& openedFolder, const std::string& copyFolder) {
    const std::string cacheFolder = std::filesystem::path(openedFolder).parent_path().string();
    if (auto made = makeOwnFolder(cacheFolder, "cache"); !made) return made;
    if (auto made = makeOwnFolder(openedFolder, "opened attachments"); !made) return made;
    return makeOwnFolder(copyFolder, "opened attachment");
}

}  // namespace

CleanedAttachment cleanAttachment(NewNegotiationAttachment attachment) {
    CleanedAttachment cleaned;
    cleaned.name = attachmentFileName(attachment.name, "");
    cleaned.mime = lowerAscii(trimSpace(attachment.mime));
    // Compared after lowering and trimming, so " Application/Octet-Stream " is also sniffed from
    // the data.
    if (cleaned.mime.empty() || cleaned.mime == "application/octet-stream") {
        cleaned.mime = sniffMimeType(attachment.data);
    }
    // A preview is kept only when it is non-empty, within kMaxPreviewBytes and sniffed as an
    // image; otherwise the cleaned attachment has none.
    if (!attachment.thumb.empty() && attachment.thumb.size() <= kMaxPreviewBytes &&
        startsWith(sniffMimeType(attachment.thumb), "image/")) {
        cleaned.thumb = std::move(attachment.thumb);
    }
    // The data is moved over even when it is empty or over kMaxAttachmentBytes; accepted records
    // the verdict for the caller.
    cleaned.accepted = !attachment.data.empty() && attachment.data.size() <= kMaxAttachmentBytes;
    cleaned.data = std::move(attachment.data);
    return cleaned;
}

std::string dataURL(const std::string& type, const std::vector<std::uint8_t>& bytes) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Parameters after ';' are dropped: "text/plain; charset=utf-8" gives
    // "data:text/plain;base64,...".
    return "data:" + type.substr(0, type.find(';')) + ";base64," + encodeBase64(raw);
}

Result<StoredAttachment> attachmentBytes(Connection& db, const std::string& id) {
    auto query = db.prepare("SELECT name, mime, data FROM negotiation_attachments WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(id);
    auto row = query->step();
    if (!row) return fail(row.error());
    // No row means the id is unknown; this is an error, not an empty attachment.
    if (!*row) return fail("that attachment no longer exists");
    return StoredAttachment{query->text(0), query->text(1), query->blob(2)};
}

std::map<std::string, std::string> negotiationThumbnails(Connection& db, const std::string& negotiationId) {
    std::map<std::string, std::string> previews;
    auto query = db.prepare(
        "SELECT id, thumb FROM negotiation_attachments"
        " WHERE negotiation_id = ? AND thumb IS NOT NULL AND length(thumb) > 0");
    if (!query) {
        logf("GetNegotiationThumbnails: {}", query.error());
        return previews;
    }
    query->bindAll(negotiationId);
    for (;;) {
        auto row = query->step();
        // A failed step drops the previews already gathered and answers with none at all.
        if (!row) {
            logf("GetNegotiationThumbnails: {}", row.error());
            return {};
        }
        if (!*row) return previews;
        auto thumb = query->blob(1);
        // The stored mime is not used; the preview's type is sniffed from its own bytes.
        previews[query->text(0)] = dataURL(sniffMimeType(thumb), thumb);
    }
}

NegotiationAttachmentFile attachmentFile(const StoredAttachment& attachment) {
    return NegotiationAttachmentFile{attachment.name, attachment.mime,
                                     static_cast<std::int64_t>(attachment.data.size()),
                                     dataURL(attachment.mime, attachment.data)};
}

Result<std::string> writeOpenedCopy(const std::string& folder, const std::string& attachmentId,
                                    const StoredAttachment& attachment) {
    const std::string fileName = attachmentFileName(attachment.name, attachment.mime);
    // The launch check runs before any folder or file is made, so a refused attachment leaves
    // nothing on disk.
    if (auto safe = checkSafeToLaunch(fileName, attachment.mime, attachment.data); !safe) return fail(safe.error());
    // The id names the copy's own folder; it comes from the database, which may
    // have been received from elsewhere, so it is put through the same rule.
    const std::string copyFolder = folder + "/" + attachmentFileName(attachmentId, "");
    if (auto made = makeOpenedFolders(folder, copyFolder); !made) return fail(made.error());
    const std::string path = copyFolder + "/" + fileName;
    // 0600 and no link following: the opened copy is readable by its owner only.
    if (auto written = writeFileWithMode(path, attachment.data, 0600, false); !written) return fail(written.error());
    return path;
}

Result<void> writeSavedCopy(const std::string& path, const std::vector<std::uint8_t>& content) {
    // A saved copy goes to the given path with links followed, and gets 0644.
    return writeFileWithMode(path, content, 0644, true);
}

}  // namespace fenrow

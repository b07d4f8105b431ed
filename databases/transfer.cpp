#include "databases/transfer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>

#include <fmt/format.h>

#include "databases/database_paths.hpp"
#include "databases/private_files.hpp"
#include "databases/snapshot.hpp"
#include "databases/transfer_package.hpp"
#include "os/folders.hpp"
#include "os/private_folder.hpp"
#include "store/database_lock.hpp"
#include "store/foreign_schema.hpp"
#include "store/schema.hpp"
#include "util/base64.hpp"
#include "util/log.hpp"
#include "util/sha256.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("open " + path + ": " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("read " + path + ": " + std::strerror(errno));
    return bytes;
}

std::uint32_t leadingWord(const std::array<std::uint8_t, 32>& digest) {
    return static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
           static_cast<std::uint32_t>(digest[2]) << 8 | digest[3];
}

// Only the user may look into the folders that hold the household's data.
Result<void> makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("mkdir " + folder + ": " + std::strerror(errno));
    }
    return {};
}

// "2025-07-04-1530" in local time.
std::string importStamp(Clock::time_point now) {
    std::time_t seconds = Clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{:04}-{:02}-{:02}-{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min);
}

// An open file descriptor that closes itself.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

    Result<void> write(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return fail(std::strerror(errno));
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
        return {};
    }

    Result<void> close() {
        int fd = fd_;
        fd_ = -1;
        if (::fsync(fd) != 0 || ::close(fd) != 0) return fail(std::strerror(errno));
        return {};
    }

private:
    int fd_;
};

// A received database is written under a hidden name that the catalogue does
// not list and only takes its listed name once whole, checked and stamped, so
// a process killed in the middle leaves no half-written database among the
// household's. While it is written the file is locked like an open database,
// so a Fenrow starting meanwhile knows not to clear it away as a leftover.
struct PartialFile {
    std::string path;
    DatabaseLock lock;
};

Result<PartialFile> createPartialFile(const std::string& folder) {
    std::string path = joinPath(folder, fmt::format("{}{}.partial", kPartialFilePrefix, newUuid()));
    auto lock = DatabaseLock::acquire(path);  // creates it, private to the user
    if (!lock) return fail(lock.error());
    return PartialFile{path, std::move(*lock)};
}

// Gives the whole file the first name of nameFor(1), nameFor(2), … not yet
// taken in folder, and answers that path. A hard link never replaces an
// existing file, and the name appears at once with every byte.
Result<std::string> publishIncomingFile(const std::string& partial, const std::string& folder,
                                        const std::function<std::string(int)>& nameFor) {
    for (int counter = 1;; ++counter) {
        std::string path = joinPath(folder, nameFor(counter));
        if (::link(partial.c_str(), path.c_str()) == 0) {
            ::unlink(partial.c_str());
            return path;
        }
        if (errno != EEXIST) return fail("link " + path + ": " + std::strerror(errno));
    }
}

// True when schema_meta is an ordinary table holding a version this program
// can read, as in every Fenrow database.
bool hasFenrowVersion(Connection& db) {
    if (!schemaMetaIsTable(db)) return false;
    auto version = db.prepare("SELECT value FROM schema_meta WHERE key = 'version'");
    if (!version) return false;
    auto row = version->step();
    return row && *row && !version->isNull(0) && parseSchemaNumber(version->text(0));
}

// A received file has this long to be checked and stamped, whatever its schema asks for.
constexpr std::chrono::milliseconds kStampTimeLimit{2000};

// Reading every page of a large file takes a while; a hostile one must not
// hold the caller longer than this.
constexpr std::chrono::seconds kCheckTimeLimit{120};

// The checks every database from outside passes before it is listed: SQLite
// finds its structure whole and it is a Fenrow database. The error completes
// a sentence whose subject the caller gives.
Result<void> checkIncomingDatabase(const std::string& path) {
    auto db = Connection::openUntrusted(path, false, kCheckTimeLimit);
    if (!db) return fail("is damaged");
    auto check = db->prepare("PRAGMA integrity_check(1)");
    if (!check) return fail("is damaged");
    auto row = check->step();
    if (!row || !*row || check->text(0) != "ok") return fail("is damaged");
    if (!hasFenrowVersion(*db)) return fail("does not contain a Fenrow database");
    return {};
}

// How one database from outside arrives: the folder it joins, its listed
// name on the n-th try, how its bytes are written, what its refusals are
// about ("transfer", "the file") and how it is marked once checked.
struct Intake {
    std::string folder;
    std::function<std::string(int)> nameFor;
    std::function<Result<void>(const ByteSink&)> fill;
    std::string subject;
    std::function<Result<void>(const std::string&)> mark;
};

// Writes the database under a hidden name, checks, marks and describes it,
// and only then gives it a name the list shows. Whatever fails, no file is left.
Result<DatabaseInfo> takeIn(const Intake& intake, const CataloguePlaces& places) {
    if (auto made = makeFolder(places.appFolder); !made) return fail(made.error());
    // The received folder is Fenrow's own: a link put in its place is refused, never followed.
    if (intake.folder != places.appFolder) {
        if (auto made = makeOwnFolder(intake.folder, "received"); !made) return fail(made.error());
    }
    auto created = createPartialFile(intake.folder);
    if (!created) return fail(created.error());
    RemoveOnExit removeUnlessDone(created->path);

    OpenFile file(::open(created->path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.fd() < 0) return fail("open " + created->path + ": " + std::strerror(errno));
    Result<void> written;
    auto filled = intake.fill([&](std::span<const std::uint8_t> piece) {
        written = file.write(piece);
        return written;
    });
    if (!written) return fail("write " + created->path + ": " + written.error());
    if (!filled) return fail(filled.error());
    if (auto closed = file.close(); !closed) return fail("write " + created->path + ": " + closed.error());

    if (auto checked = checkIncomingDatabase(created->path); !checked) {
        return fail(intake.subject + " " + checked.error());
    }
    if (intake.mark) {
        if (auto marked = intake.mark(created->path); !marked) return fail(marked.error());
    }
    created->lock = DatabaseLock();  // so the description does not count it as open here
    auto described = describeDatabase(created->path, places);
    if (!described) return fail(described.error());

    // Every check passed: only now does the file take a name the list shows.
    auto published = publishIncomingFile(created->path, intake.folder, intake.nameFor);
    if (!published) return fail(published.error());
    removeUnlessDone.keep();  // its hidden name is gone
    described->path = *published;
    described->name = databaseDisplayName(*published);
    return described;
}

// "notes" for "notes.db", "My Budget" for "/home/me/My Budget.sqlite".
std::string_view withoutExtension(std::string_view fileName) {
    if (auto slash = fileName.find_last_of("/\\"); slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    if (auto dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
    return fileName;
}

// Marks a received database with where and when it came from. The file is
// untrusted: its triggers stay silent, so nothing it holds can undo or
// change the marks, and it cannot keep us busy past the time limit.
Result<void> stampReceived(const std::string& path, const TransferHeader& header, Clock::time_point now) {
    auto db = Connection::openUntrusted(path, true, kStampTimeLimit);
    if (!db || !hasFenrowVersion(*db)) return fail("transfer does not contain a Fenrow database");
    // A file in WAL mode would need companion files to be read; ours use it only while open.
    if (auto journal = db->exec("PRAGMA journal_mode = DELETE"); !journal) return fail(journal.error());

    std::string importedAt = rfc3339Seconds(now);
    auto transaction = Transaction::begin(*db);
    if (!transaction) return fail(transaction.error());
    const std::pair<const char*, std::string> replaced[] = {
        {"imported_from", header.source},
        {"imported_at", importedAt},
        {"exported_at", header.exportedAt.empty() ? importedAt : header.exportedAt},
    };
    for (const auto& [key, value] : replaced) {
        auto write = db->prepare("INSERT OR REPLACE INTO schema_meta (key, value) VALUES (?, ?)");
        if (!write) return fail(write.error());
        if (auto done = write->bindAll(key, value).run(); !done) return done;
    }
    auto created = db->prepare("INSERT OR IGNORE INTO schema_meta (key, value) VALUES ('created_at', ?)");
    if (!created) return fail(created.error());
    if (auto done = created->bindAll(importedAt).run(); !done) return done;
    if (auto cleared = removeForeignSchema(*db); !cleared) return cleared;
    return transaction->commit();
}

// A database from outside keeps no trigger or view, and starts with an empty
// undo history: steps written elsewhere are not this household's to take back here.
Result<void> clearArrivedSchema(const std::string& path) {
    auto db = Connection::openUntrusted(path, true, kStampTimeLimit);
    if (!db) return fail(db.error());
    auto transaction = Transaction::begin(*db);
    if (!transaction) return fail(transaction.error());
    if (auto cleared = removeForeignSchema(*db); !cleared) return cleared;
    return transaction->commit();
}

}  // namespace

std::string safeFileBase(std::string_view hostName) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!hostName.empty() && isSpace(hostName.front())) hostName.remove_prefix(1);
    while (!hostName.empty() && isSpace(hostName.back())) hostName.remove_suffix(1);
    auto isSafe = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    };
    std::string safe;
    for (char c : hostName) {
        if (isSafe(c)) {
            safe += c;
        } else if (safe.empty() || safe.back() != '\x01') {
            safe += '\x01';  // marks a run of unsafe characters, replaced below
        }
    }
    for (char& c : safe) {
        if (c == '\x01') c = '-';
    }
    auto trimmed = [](char c) { return c == '-' || c == '.'; };
    std::size_t first = 0;
    while (first < safe.size() && trimmed(safe[first])) ++first;
    std::size_t last = safe.size();
    while (last > first && trimmed(safe[last - 1])) --last;
    return safe.substr(first, std::min<std::size_t>(last - first, 40));
}

Result<TransferPayload> prepareTransfer(Database& database, const TransferSender& sender,
                                        const std::string& snapshotFolder, Clock::time_point now) {
    std::string snapshotPath = joinPath(snapshotFolder, std::string(kSnapshotFilePrefix) + newUuid() + ".db");
    // Locked while it exists, so a Fenrow starting meanwhile leaves it alone;
    // made empty and private here, and SQLite keeps that mode as it fills it.
    auto lock = DatabaseLock::acquire(snapshotPath);
    if (!lock) return fail("snapshot database: " + lock.error());
    RemoveOnExit removeSnapshot(snapshotPath);
    auto snapshot = database.use([&](Connection& db) { return snapshotInto(db, snapshotPath); });
    if (!snapshot) return fail("snapshot database: " + snapshot.error());
    auto bytes = readWholeFile(snapshotPath);
    if (!bytes) return fail(bytes.error());

    TransferHeader header;
    header.source = sender.hostName.empty() ? "Fenrow" : sender.hostName;
    header.name = databaseDisplayName(database.path());
    header.exportedAt = rfc3339Seconds(now);
    header.dbSize = static_cast<std::int64_t>(bytes->size());
    header.sha256 = toHex(sha256(*bytes));
    header.appVersion = sender.appVersion;
    header.schema = sender.schema;
    auto package = packTransfer(header, *bytes);
    if (!package) return fail(package.error());

    TransferPayload payload;
    payload.data = encodeBase64(std::string_view(reinterpret_cast<const char*>(package->data()), package->size()));
    payload.size = static_cast<std::int64_t>(package->size());
    payload.dbSize = header.dbSize;
    payload.transferID = leadingWord(sha256(*package));
    payload.sourceName = header.source;
    return payload;
}

// The Base64 text is taken over and decoded in its own memory: a package of
// hundreds of MiB is held once.
Result<DatabaseInfo> importTransfer(std::string base64, const CataloguePlaces& places, Clock::time_point now) {
    if (!decodeBase64InPlace(base64)) return fail("transfer data is not valid");
    auto package = std::span(reinterpret_cast<const std::uint8_t*>(base64.data()), base64.size());
    // Checked first without keeping anything, so a refused package never makes a file.
    auto checked = unpackTransfer(package, nullptr);
    if (!checked) return fail(checked.error());

    std::string base = safeFileBase(checked->header.source);
    if (base.empty()) base = "received";
    std::string stamp = importStamp(now);
    Intake intake{
        joinPath(places.appFolder, "received"),
        [&](int counter) {
            return counter == 1 ? fmt::format("{}-{}.db", base, stamp) : fmt::format("{}-{}-{}.db", base, stamp, counter);
        },
        [&](const ByteSink& sink) -> Result<void> {
            auto unpacked = unpackTransfer(package, sink);
            if (!unpacked) return fail(unpacked.error());
            return {};
        },
        "transfer",
        [&](const std::string& path) { return stampReceived(path, checked->header, now); },
    };
    auto described = takeIn(intake, places);
    if (!described) return described;
    logf("transfer: imported {} from {}", described->path, checked->header.source);
    return described;
}

Result<DatabaseInfo> storeUploadedDatabase(std::string_view fileName, std::string base64,
                                           const CataloguePlaces& places) {
    if (!decodeBase64InPlace(base64)) return fail("the file could not be read");
    const std::string& decoded = base64;  // now the file's bytes
    if (decoded.size() > kMaxTransferDatabaseBytes) {
        return fail(fmt::format("the file is larger than {} MiB", kMaxTransferDatabaseBytes / (1024 * 1024)));
    }
    if (!decoded.starts_with(std::string_view("SQLite format 3\0", 16))) return fail("the file is not a database");

    std::string base = safeFileBase(withoutExtension(fileName));
    if (base.empty()) base = "uploaded";
    Intake intake{
        places.appFolder,
        [&](int counter) { return counter == 1 ? base + ".db" : fmt::format("{}-{}.db", base, counter); },
        [&](const ByteSink& sink) {
            return sink(std::span(reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()));
        },
        "the file",
        clearArrivedSchema,
    };
    auto described = takeIn(intake, places);
    if (!described) return described;
    logf("database: added {} from an upload", described->path);
    return described;
}

}  // namespace fenrow

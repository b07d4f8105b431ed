// The transfer package: preparing one from the open database, every check of
// the unpacker in its order, and importing into the received folder with
// safe names, stamps, the size cap and cleanup after a refusal.
#include <zlib.h>

#include <fstream>
#include <regex>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "databases/catalogue.hpp"
#include "databases/transfer_package.hpp"
#include "test_support.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"

namespace fenrow {
namespace {

using testing::queryText;
using Bytes = std::vector<std::uint8_t>;

// Copies each character of the text as one byte.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Views the raw bytes as characters so they can go through the text form of the base64 encoder.
std::string base64Of(const Bytes& bytes) {
    return encodeBase64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Opens the file with a bare Connection and reads one schema_meta value: "error" if the file will
// not open, "" if the key has no row; key is pasted into the SQL, and callers pass only literal
// names.
std::string readMeta(const std::string& path, const std::string& key) {
    auto db = Connection::open(path);
    return db ? queryText(*db, "SELECT value FROM schema_meta WHERE key = '" + key + "'") : "error";
}

// Starts the full App in the temporary home and records the catalogue places: the application
// folder, the default database path inside it, and the path App opened.
class Transfer : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // The snapshot's folder is private to the test, so leftovers can be seen.
        if (const char* previous = std::getenv("TMPDIR")) previousTmp = previous;
        std::filesystem::create_directories(root / "tmp");
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        app.startup(nullptr);
        ASSERT_TRUE(app.IsReady());
        places = CataloguePlaces{fenrowDir().string(), (fenrowDir() / "fenrow.db").string(), app.GetDBPath()};
    }
    void TearDown() override {
        // App shuts down before TMPDIR is restored and the temporary home is removed.
        app.shutdown();
        if (previousTmp) {
            ::setenv("TMPDIR", previousTmp->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        TempHome::TearDown();
    }

    // The bytes of a small Fenrow database made apart from the open one.
    Bytes fenrowDatabase(const std::string& sql = "") {
        // Any earlier source.db is removed so openDBAt creates and seeds a new file; the inner
        // scope closes it before its bytes are read.
        auto path = root / "source.db";
        std::filesystem::remove(path);
        {
            auto db = openDBAt(path.string());
            EXPECT_TRUE(db) << db.error();
            (*db)->use([&](Connection& c) { EXPECT_TRUE(c.exec(sql)); });
        }
        return bytesOf(readFile(path));
    }

    // The bytes of an SQLite database that is not Fenrow's.
    Bytes foreignDatabase() {
        auto path = root / "foreign.db";
        std::filesystem::remove(path);
        {
            auto db = Connection::open(path.string());
            // A plain SQLite file with one unrelated table, used to check that only Fenrow's own
            // databases are accepted.
            EXPECT_TRUE(db && db->exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hello')"));
        }
        return bytesOf(readFile(path));
    }

    // dbSize and sha256 are computed from the given bytes, so the header is valid until a test
    // changes a field; the default source has spaces and parentheses so file-name cleaning is
    // exercised.
    static TransferHeader headerFor(const Bytes& database, std::string source = "Kitchen PC (2)") {
        TransferHeader header;
        header.source = std::move(source);
        header.name = "fenrow";
        header.exportedAt = "2025-07-04T15:30:00+02:00";
        header.dbSize = static_cast<std::int64_t>(database.size());
        header.sha256 = toHex(sha256(database));
        header.appVersion = "1.0.23";
        header.schema = 18;
        return header;
    }

    // Packs with the code under test and fails the test if packing fails.
    static Bytes pack(const TransferHeader& header, const Bytes& database) {
        auto package = packTransfer(header, database);
        EXPECT_TRUE(package) << package.error();
        return *package;
    }

    std::vector<std::string> receivedFiles() const { return fenrow::testing::sortedFileNames(fenrowDir() / "received"); }

    // Sends the package as base64, as it arrives from the page, and takes the time explicitly so
    // stamps can be compared.
    Result<DatabaseInfo> import(const Bytes& package, Clock::time_point now = Clock::now()) {
        return importTransfer(base64Of(package), places, now);
    }

    App app;
    CataloguePlaces places;
    std::optional<std::string> previousTmp;
};

// A gzip member of the given bytes, built apart from the code under test.
Bytes gzipMember(const Bytes& bytes) {
    Bytes out;
    // Compressed at level 6 with a helper separate from the packer, so hand-made packages do not
    // depend on it.
    EXPECT_TRUE(gzipCompress(bytes, 6, out));
    return out;
}

Bytes rawPackage(std::uint8_t version, std::string_view header, const Bytes& rest) {
    // Lays out a package by hand: four magic bytes, one version byte, the header length in two
    // bytes high byte first, the header text, then the rest; a 300-byte header gives length bytes
    // 1 and 44.
    Bytes package = bytesOf("FRWT");
    package.push_back(version);
    package.push_back(static_cast<std::uint8_t>(header.size() >> 8));
    package.push_back(static_cast<std::uint8_t>(header.size()));
    package.insert(package.end(), header.begin(), header.end());
    package.insert(package.end(), rest.begin(), rest.end());
    return package;
}

TEST_F(Transfer, PreparedPackageHasTheFixedLayoutAndImportsAsAReceivedCopy) {
    ASSERT_TRUE(app.AddBankAccount("Savings", 500));
    auto prepared = app.PrepareTransfer();
    ASSERT_TRUE(prepared) << prepared.error();
    auto decoded = decodeBase64(prepared->data);
    ASSERT_TRUE(decoded);
    auto package = std::optional<Bytes>(Bytes(decoded->begin(), decoded->end()));
    EXPECT_EQ(prepared->size, static_cast<std::int64_t>(package->size()));
    // The first five bytes are the magic and format version 1.
    EXPECT_EQ(std::string(package->begin(), package->begin() + 5), std::string("FRWT\x01"));
    auto digest = sha256(*package);
    // transferID is the first four SHA-256 bytes of the whole package, read high byte first.
    EXPECT_EQ(prepared->transferID, (std::uint32_t(digest[0]) << 24 | digest[1] << 16 | digest[2] << 8 | digest[3]));

    // The header length is bytes 5 and 6, high byte first, as rawPackage writes them.
    std::size_t headerSize = (*package)[5] << 8 | (*package)[6];
    std::string header(package->begin() + 7, package->begin() + 7 + headerSize);
    // The regex pins the key order, a 64-digit lowercase hex sha256 and schema 22.
    EXPECT_TRUE(std::regex_match(header, std::regex(R"(\{"source":".+","name":"fenrow","exportedAt":"[^"]+","dbSize":)"
                                                    R"(\d+,"sha256":"[0-9a-f]{64}","appVersion":"[^"]+","schema":22\})")))
        << header;
    EXPECT_EQ(prepared->sourceName, Json::parse(header)["source"]);
    // gzip with the best-compression flag and no file name or comment.
    EXPECT_EQ((*package)[7 + headerSize], 0x1f);
    EXPECT_EQ((*package)[7 + headerSize + 3], 0);
    EXPECT_EQ((*package)[7 + headerSize + 8], 2);
    // The private snapshot is gone.
    EXPECT_TRUE(std::filesystem::is_empty(root / "tmp"));

    // The same App imports its own package, which becomes a removable, inactive copy in the
    // received folder.
    auto received = app.ImportTransfer(prepared->data);
    ASSERT_TRUE(received) << received.error();
    EXPECT_TRUE(received->path.starts_with((fenrowDir() / "received").string() + "/"));
    EXPECT_EQ(received->origin, "Received from " + prepared->sourceName);
    EXPECT_TRUE(received->removable);
    EXPECT_FALSE(received->active);
    // The copy's file size equals the dbSize that prepare reported.
    EXPECT_EQ(prepared->dbSize, static_cast<std::int64_t>(std::filesystem::file_size(received->path)) );
    auto copy = Connection::open(received->path);
    EXPECT_EQ(queryText(*copy, "SELECT name FROM bank_accounts"), "Savings");
    // Only owner read and write remain among the permission bits.
    EXPECT_EQ(std::filesystem::status(received->path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Transfer, PrepareNeedsAnOpenDatabase) {
    app.shutdown();
    EXPECT_EQ(app.PrepareTransfer().error(), "database is not open");
}

TEST_F(Transfer, UnpackChecksInOrder) {
    Bytes database = fenrowDatabase();
    TransferHeader header = headerFor(database);
    Bytes valid = pack(header, database);

    Bytes damaged = valid;
    // XOR with 0x55 changes one middle byte; depending on where it lands, the stream or the
    // checksum catches it, hence the null expected error below.
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes appended = valid;
    for (char c : std::string("xyz")) appended.push_back(static_cast<std::uint8_t>(c));
    TransferHeader wrongSum = header;
    wrongSum.sha256 = std::string(64, '0');
    Bytes notSqlite = bytesOf("this is plain text and certainly not a database file");
    Bytes wrongMagic = valid;
    wrongMagic[0] = 'X';
    // Version 2 announces a 40-byte header that is absent, so the version check must come before
    // the length check to give the format message.
    Bytes versionTwo{'F', 'R', 'W', 'T', 2, 0, 40};  // also truncated

    struct Case {
        const char* what;
        Bytes package;
        const char* error;  // a prefix when it ends with ": "
    };
    // The cases follow the unpacker's checks in order: size and magic, version, header length,
    // header JSON, gzip stream, checksum, then SQLite content.
    const Case cases[] = {
        {"short", bytesOf("FRWT\x01"), "this is not a Fenrow transfer"},
        {"wrong magic", wrongMagic, "this is not a Fenrow transfer"},
        {"version 2, truncated", versionTwo, "transfer format 2 is not supported by this version of Fenrow"},
        {"header beyond the end", Bytes{'F', 'R', 'W', 'T', 1, 0, 40, '{', '}'}, "transfer is truncated"},
        {"bad JSON", rawPackage(1, "{\"source\":", gzipMember(database)), "transfer header: "},
        {"wrong key type", rawPackage(1, R"({"dbSize":"big"})", gzipMember(database)), "transfer header: "},
        {"no gzip at all", rawPackage(1, "{}", {}), "transfer data: "},
        {"damaged stream", damaged, nullptr},
        {"appended bytes", appended, "transfer data: "},
        {"cut short", Bytes(valid.begin(), valid.end() - 4), "transfer data: "},
        {"wrong checksum", pack(wrongSum, database), "transfer failed its integrity check; try scanning again"},
        {"not SQLite", pack(headerFor(notSqlite), notSqlite), "transfer does not contain a database"},
    };
    for (const auto& c : cases) {
        // No sink is given, so the unpacker's checks run without anything receiving the data.
        auto unpacked = unpackTransfer(c.package, nullptr);
        ASSERT_FALSE(unpacked) << c.what;
        std::string expected = c.error ? c.error : "";
        if (!c.error) {  // either the stream breaks or the checksum does, depending on the byte
            EXPECT_TRUE(unpacked.error().starts_with("transfer data: ") ||
                        unpacked.error() == "transfer failed its integrity check; try scanning again")
                << unpacked.error();
        } else if (expected.ends_with(": ")) {
            EXPECT_TRUE(unpacked.error().starts_with(expected)) << c.what << ": " << unpacked.error();
        } else {
            EXPECT_EQ(unpacked.error(), expected) << c.what;
        }
    }
    // The unaltered package unpacks, so each failure above comes from its own change.
    EXPECT_TRUE(unpackTransfer(valid, nullptr));
}

TEST_F(Transfer, FurtherGzipMembersAreAppended) {
    Bytes database = fenrowDatabase();
    // The database is split into two gzip members placed end to end; the unpacker must go on into
    // the second member and hand the pieces over in order.
    std::size_t half = database.size() / 2;
    Bytes stream = gzipMember(Bytes(database.begin(), database.begin() + half));
    Bytes second = gzipMember(Bytes(database.begin() + half, database.end()));
    stream.insert(stream.end(), second.begin(), second.end());
    std::string header = Json(headerFor(database)).dump();

    Bytes collected;
    auto unpacked = unpackTransfer(rawPackage(1, header, stream), [&](std::span<const std::uint8_t> piece) {
        collected.insert(collected.end(), piece.begin(), piece.end());
        // A successful result from the sink lets unpacking continue.
        return Result<void>{};
    });
    ASSERT_TRUE(unpacked) << unpacked.error();
    EXPECT_EQ(collected, database);
    EXPECT_EQ(unpacked->header.source, "Kitchen PC (2)");
}

TEST_F(Transfer, ImportStampsTheCopyAndNamesItAfterTheSender) {
    // The source carries an old created_at, which the import must keep.
    Bytes database = fenrowDatabase("UPDATE schema_meta SET value = '2020-01-01T00:00:00Z' WHERE key = 'created_at'");
    Bytes package = pack(headerFor(database), database);
    auto now = Clock::now();

    // Two imports at the same instant collide on the file name, so the second gets a -2 suffix.
    auto first = import(package, now);
    ASSERT_TRUE(first) << first.error();
    auto second = import(package, now);
    ASSERT_TRUE(second) << second.error();

    auto received = receivedFiles();
    ASSERT_EQ(received.size(), 2u);
    // In sorted order the -2 name comes first, since '-' sorts before '.'; it is the cleaned
    // sender, the date, a four-digit time and the suffix.
    EXPECT_TRUE(std::regex_match(received[0], std::regex(R"(Kitchen-PC-2-\d{4}-\d\d-\d\d-\d{4}-2\.db)"))) << received[0];
    EXPECT_EQ(received[1], received[0].substr(0, received[0].size() - 5) + ".db");
    // The second import's name is the first's with -2 added.
    EXPECT_EQ(first->name + "-2", second->name);

    EXPECT_EQ(readMeta(first->path, "imported_from"), "Kitchen PC (2)");
    EXPECT_EQ(readMeta(first->path, "imported_at"), rfc3339Seconds(now));
    EXPECT_EQ(readMeta(first->path, "exported_at"), "2025-07-04T15:30:00+02:00");
    EXPECT_EQ(readMeta(first->path, "created_at"), "2020-01-01T00:00:00Z");  // its own stamp is kept
    EXPECT_EQ(first->createdAt, "2020-01-01T00:00:00Z");
}

TEST_F(Transfer, ImportOfAnUnnamedSenderWithoutStampsUsesTheImportTime) {
    Bytes database = fenrowDatabase("DELETE FROM schema_meta WHERE key = 'created_at'");
    // " ()!! " cleans to an empty base, so the file gets the received- prefix; an empty exportedAt
    // and no created_at make both stamps the import time.
    TransferHeader header = headerFor(database, " ()!! ");
    header.exportedAt = "";
    auto now = Clock::now();
    auto received = import(pack(header, database), now);
    ASSERT_TRUE(received) << received.error();
    EXPECT_TRUE(std::filesystem::path(received->path).filename().string().starts_with("received-"));
    EXPECT_EQ(readMeta(received->path, "exported_at"), rfc3339Seconds(now));
    EXPECT_EQ(readMeta(received->path, "created_at"), rfc3339Seconds(now));
}

TEST_F(Transfer, RefusedImportsLeaveNoFileBehind) {
    Bytes foreign = foreignDatabase();
    auto refused = import(pack(headerFor(foreign), foreign));
    EXPECT_EQ(refused.error(), "transfer does not contain a Fenrow database");
    EXPECT_TRUE(receivedFiles().empty());

    // Both strings are refused while decoding, before anything is unpacked or written.
    EXPECT_EQ(importTransfer("not base64!", places, Clock::now()).error(), "transfer data is not valid");
    EXPECT_EQ(importTransfer("RlJXVA=", places, Clock::now()).error(), "transfer data is not valid");
    // Magic, version and a single byte of header length are too short to be a package.
    EXPECT_EQ(import(bytesOf("FRWT\x01\x00")).error(), "this is not a Fenrow transfer");
    EXPECT_TRUE(receivedFiles().empty());
}

TEST_F(Transfer, AReceivedFolderThatIsALinkIsRefusedAndNothingIsPublishedThrough) {
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::permissions(elsewhere, std::filesystem::perms(0755));
    // The received folder is a link to a 0755 folder; the import must refuse it, write nothing
    // into the target and leave its mode as it was.
    std::filesystem::create_symlink(elsewhere, fenrowDir() / "received");
    Bytes database = fenrowDatabase();
    auto refused = import(pack(headerFor(database), database));
    EXPECT_EQ(refused.error(), "the received folder " + (fenrowDir() / "received").string() + " is not private");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_EQ(std::filesystem::status(elsewhere).permissions(), std::filesystem::perms(0755));
}

// A database file the user uploads joins the application folder under its own
// name, made safe and never replacing a file, and is listed as from here.
TEST_F(Transfer, UploadedDatabaseIsAddedBesideTheOthersUnderAFreeName) {
    // The upload contains a bank account, which must not appear in the open database afterwards.
    std::string database = base64Of(fenrowDatabase("INSERT INTO bank_accounts (id, name, balance) VALUES ('a', 'Savings', 12)"));
    auto first = storeUploadedDatabase("My Budget (old).db", database, places);
    ASSERT_TRUE(first) << first.error();
    // Spaces become hyphens and parentheses are dropped, as in safeFileBase, and .db is kept.
    EXPECT_EQ(first->path, (fenrowDir() / "My-Budget-old.db").string());
    EXPECT_EQ(first->origin, "This computer");
    EXPECT_TRUE(first->removable);
    EXPECT_EQ(readMeta(first->path, "imported_from"), "");  // nothing is stamped into the user's own file

    // The folder part of the given name is ignored, and the name already taken gets -2.
    auto again = storeUploadedDatabase("/tmp/My Budget (old).db", database, places);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->path, (fenrowDir() / "My-Budget-old-2.db").string());
    auto named = storeUploadedDatabase("fenrow.db", database, places);  // the default stays as it is
    ASSERT_TRUE(named) << named.error();
    EXPECT_EQ(named->path, (fenrowDir() / "fenrow-2.db").string());
    // Uploads are added beside the open database, not merged into it, so it still has no bank
    // accounts.
    EXPECT_EQ(app.GetBankAccounts()->size(), 0u);
}

TEST_F(Transfer, RefusedUploadsSayWhyAndLeaveNoFileBehind) {
    Bytes foreign = foreignDatabase();
    // A Fenrow database with a page in its middle overwritten.
    Bytes damaged = fenrowDatabase("CREATE TABLE filler (text TEXT); INSERT INTO filler SELECT hex(randomblob(500))"
                                   " FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                                   " SELECT i FROM n)");
    // 200 rows of 1000 hex characters each make the file well over 40000 bytes, so bytes 20000 to
    // 28000 lie inside its pages, past the header.
    ASSERT_GT(damaged.size(), 40000u);
    // 8000 bytes become one constant while the file header stays intact, so the file is still seen
    // as a database but found damaged.
    std::fill(damaged.begin() + 20000, damaged.begin() + 28000, 0x5a);

    const std::pair<std::string, std::string> cases[] = {
        {"not base64!", "the file could not be read"},
        {base64Of(bytesOf("just some notes, not a database")), "the file is not a database"},
        {base64Of(foreign), "the file does not contain a Fenrow database"},
        {base64Of(damaged), "the file is damaged"},
    };
    // Counting the folder's entries before and after shows any file left behind by a refusal.
    auto before = std::distance(std::filesystem::directory_iterator(fenrowDir()), {});
    for (const auto& [data, refusal] : cases) {
        EXPECT_EQ(storeUploadedDatabase("upload.db", data, places).error(), refusal);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fenrowDir()), {}), before);
}

// Peak resident memory since the last reset, in KiB.
long peakResidentKiB() {
    // The VmHWM line of /proc/self/status gives the peak resident size in KiB; -1 if the line is
    // not found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

TEST_F(Transfer, OversizedDatabaseIsRefusedWithoutInflatingIt) {
    // 300 MB of zeros, compressed piece by piece so the test itself stays small.
    Bytes stream;
    {
        z_stream z{};
        // Level 9, and window bits 31 (15 plus 16), which makes zlib write a gzip wrapper.
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
        Bytes zeros(1 << 20, 0);
        Bytes out(1 << 16);
        for (int megabyte = 0; megabyte < 300; ++megabyte) {
            z.next_in = zeros.data();
            z.avail_in = static_cast<uInt>(zeros.size());
            // Only the last megabyte finishes the stream, so the 300 megabytes form one member.
            int flush = megabyte == 299 ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, flush);
                stream.insert(stream.end(), out.data(), out.data() + (out.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    TransferHeader header;
    header.source = "Big";
    // Only source and a placeholder sha256 are set, and 300 MB is over the limit, so the refusal
    // has to come from the size check.
    header.sha256 = std::string(64, '0');
    std::string base64 = base64Of(rawPackage(1, Json(header).dump(), stream));

    // Writing 5 to clear_refs resets the peak resident value, so VmHWM then measures only this
    // import.
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present use
    long before = peakResidentKiB();
    auto refused = importTransfer(base64, places, Clock::now());
    long peak = peakResidentKiB();
    EXPECT_EQ(refused.error(), "transfer is too large");
    EXPECT_TRUE(receivedFiles().empty());
    // Skipped if /proc gave no value; otherwise the peak may grow by less than 8 MiB, far below
    // the 300 MB the data would inflate to.
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 8 * 1024) << "KiB above the starting use";
    }
}

TEST(SafeFileBase, KeepsOnlySafeCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kitchen PC (2)", "Kitchen-PC-2"},
        {"  laptop.local  ", "laptop.local"},
        {"--.Büro-Rechner.--", "B-ro-Rechner"},
        {"()!!", ""},
        {"a_b-c.d", "a_b-c.d"},
        {"0123456789012345678901234567890123456789XYZ", "0123456789012345678901234567890123456789"},
    };
    // Every run of characters other than letters, digits, '.', '_' and '-' becomes one hyphen, as
    // with ü; leading and trailing spaces, dots and hyphens are trimmed, and the result is cut to
    // 40 characters.
    for (const auto& [host, safe] : cases) EXPECT_EQ(safeFileBase(host), safe) << host;
}

}  // namespace
}  // namespace fenrow

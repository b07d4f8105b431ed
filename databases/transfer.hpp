// Moving a database to another installation: preparing a package from a
// snapshot of the open database, and importing a received package as a new
// file in the "received" folder, marked with where it came from.
#pragma once

#include <cstdint>
#include <string>

#include "databases/catalogue.hpp"
#include "store/database.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

struct TransferPayload {
    std::string data;  // the package in Base64
    std::int64_t size = 0;
    std::int64_t dbSize = 0;
    std::uint32_t transferID = 0;
    std::string sourceName;
};
FENROW_JSON_RECORD(TransferPayload, data, size, dbSize, transferID, sourceName)

// What the sender says about itself.
struct TransferSender {
    std::string hostName;  // empty when unknown
    std::string appVersion;
    int schema = 0;
};

// Packs a consistent snapshot of the open database. The snapshot is a file
// readable by the user alone in snapshotFolder (see privateSnapshotFolder),
// removed whatever happens.
Result<TransferPayload> prepareTransfer(Database& database, const TransferSender& sender,
                                        const std::string& snapshotFolder, Clock::time_point now);

// Checks the Base64 package, stores its database under a new name in the
// received folder (never replacing a file), stamps where it came from and
// describes it. A failure after writing removes the written file.
Result<DatabaseInfo> importTransfer(std::string base64, const CataloguePlaces& places, Clock::time_point now);

// Adds a database file the user brought (its name and its bytes in Base64) to
// the application folder under its own name made safe, never replacing a
// file, once it has passed every check a received database passes.
Result<DatabaseInfo> storeUploadedDatabase(std::string_view fileName, std::string base64,
                                           const CataloguePlaces& places);

// A host name made fit for a file name: runs of characters other than
// A-Z, a-z, 0-9, ".", "_" and "-" become one "-", "-" and "." are stripped
// from both ends, at most 40 characters are kept.
std::string safeFileBase(std::string_view hostName);

}  // namespace fenrow

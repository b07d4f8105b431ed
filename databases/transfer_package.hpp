// The transfer package: the byte string that carries a database between two
// installations. Layout (integers big-endian): "FRWT", format version 1, the
// header length H (2 bytes), H bytes of compact JSON header, then one gzip
// stream holding the database file. Both devices depend on every byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "databases/gzip.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

namespace fenrow {

struct TransferHeader {
    std::string source;
    std::string name;
    std::string exportedAt;
    std::int64_t dbSize = 0;
    std::string sha256;
    std::string appVersion;
    int schema = 0;
};
FENROW_JSON_RECORD(TransferHeader, source, name, exportedAt, dbSize, sha256, appVersion, schema)

// The largest database a receiver accepts.
constexpr std::uint64_t kMaxTransferDatabaseBytes = 256ull * 1024 * 1024;

// Builds a package from a header (its dbSize and sha256 already filled in) and
// the database bytes, compressed at gzip's highest level.
Result<std::vector<std::uint8_t>> packTransfer(const TransferHeader& header, std::span<const std::uint8_t> database);

struct UnpackedTransfer {
    TransferHeader header;
    std::uint64_t databaseSize = 0;
};

// Checks a package in a fixed order and streams the database it holds to sink
// (which may be empty, to check only). The database is never held in memory
// whole, and no more than the size limit plus one byte is ever inflated.
// The first failing check decides the error text.
Result<UnpackedTransfer> unpackTransfer(std::span<const std::uint8_t> package, const ByteSink& sink);

}  // namespace fenrow

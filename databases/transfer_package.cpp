/*
 * Builds and checks the byte packages that carry a database between installations. packTransfer
 * writes the seven-byte prefix (magic, version, two-byte header length), the JSON header, then the
 * gzip stream of the database. unpackTransfer reads the same parts in the same order, then
 * inflates the rest through one callback. That callback hashes each piece, keeps the database's
 * first bytes and passes the piece on to the caller's sink. The header's sha256 must equal the hex
 * hash of exactly the bytes that were inflated.
 */
#include "databases/transfer_package.hpp"

#include <algorithm>
#include <string_view>

#include "util/sha256.hpp"

namespace fenrow {
namespace {

constexpr std::uint8_t kMagic[] = {'F', 'R', 'W', 'T'};
constexpr std::uint8_t kFormatVersion = 1;
// Four magic bytes, one version byte and two length bytes.
constexpr std::size_t kPrefixSize = 7;
// The largest length two bytes can hold, so the stored length never wraps.
constexpr std::size_t kMaxHeaderSize = 65535;
// The explicit length of 16 keeps the trailing NUL, which a view built from the literal alone
// would drop.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// The header's keys read leniently, but a key of the wrong type is refused.
Result<TransferHeader> parseHeader(std::span<const std::uint8_t> text) {
    // With no callback and exceptions off, malformed text gives a discarded value instead of
    // throwing.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return fail("invalid JSON");
    if (!document.is_object()) return fail("not a JSON object");
    try {
        return document.get<TransferHeader>();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

}  // namespace

Result<std::vector<std::uint8_t>> packTransfer(const TransferHeader& header, std::span<const std::uint8_t> database) {
    std::string headerText = Json(header).dump();
    if (headerText.size() > kMaxHeaderSize) return fail("transfer header too large");
    // A 300-byte header, for example, is stored as length bytes 1 and 44 (1*256 + 44).
    std::vector<std::uint8_t> package(std::begin(kMagic), std::end(kMagic));
    package.push_back(kFormatVersion);
    package.push_back(static_cast<std::uint8_t>(headerText.size() >> 8));
    package.push_back(static_cast<std::uint8_t>(headerText.size() & 0xFF));
    package.insert(package.end(), headerText.begin(), headerText.end());
    // The database is compressed at level 9 into package, after the header; a compression error is
    // passed on unchanged.
    if (auto compressed = gzipCompress(database, 9, package); !compressed) return fail(compressed.error());
    return package;
}

Result<UnpackedTransfer> unpackTransfer(std::span<const std::uint8_t> package, const ByteSink& sink) {
    // The size test comes first, so the magic comparison never reads past a short input.
    if (package.size() < kPrefixSize || !std::equal(std::begin(kMagic), std::end(kMagic), package.begin())) {
        return fail("this is not a Fenrow transfer");
    }
    if (package[4] != kFormatVersion) {
        return fail("transfer format " + std::to_string(package[4]) + " is not supported by this version of Fenrow");
    }
    // Big-endian: length bytes 1 and 44 give 300.
    std::size_t headerSize = static_cast<std::size_t>(package[5]) << 8 | package[6];
    if (package.size() < kPrefixSize + headerSize) return fail("transfer is truncated");
    auto header = parseHeader(package.subspan(kPrefixSize, headerSize));
    if (!header) return fail("transfer header: " + header.error());

    Sha256 hash;
    std::string leading;  // the first bytes of the database, to recognise SQLite
    auto take = [&](std::span<const std::uint8_t> piece) -> Result<void> {
        hash.update(piece);
        if (leading.size() < kSqliteHeader.size()) {
            // Capped so that leading never grows past 16 bytes, however large a piece is.
            std::size_t wanted = std::min(piece.size(), kSqliteHeader.size() - leading.size());
            leading.append(reinterpret_cast<const char*>(piece.data()), wanted);
        }
        // An empty sink means the package is only checked.
        return sink ? sink(piece) : Result<void>{};
    };
    auto inflated = gunzip(package.subspan(kPrefixSize + headerSize), kMaxTransferDatabaseBytes, take);
    if (!inflated) return fail("transfer data: " + inflated.error());
    // gunzip stops at the cap and reports overLimit rather than an error.
    if (inflated->overLimit) return fail("transfer is too large");
    // The integrity check runs before the SQLite test, so damaged data reports a hash mismatch.
    if (toHex(hash.finish()) != header->sha256) return fail("transfer failed its integrity check; try scanning again");
    if (leading != kSqliteHeader) return fail("transfer does not contain a database");
    // The size is the count gunzip inflated, not the header's dbSize.
    return UnpackedTransfer{std::move(*header), inflated->size};
}

}  // namespace fenrow

// Fuzzes the transfer package's unpacker, which reads bytes that arrive from
// another device. Any crash or sanitizer report is a bug: a damaged or hostile
// package must get one of the unpacker's error sentences.
#include <cstddef>
#include <cstdint>
#include <span>

#include "databases/transfer_package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t delivered = 0;
    auto unpacked = fenrow::unpackTransfer(std::span(data, size), [&](std::span<const std::uint8_t> piece) {
        delivered += piece.size();
        return fenrow::Result<void>{};
    });
    // The sink never sees more than the cap plus the one byte that proves it exceeded.
    if (delivered > fenrow::kMaxTransferDatabaseBytes + 1) __builtin_trap();
    if (unpacked && unpacked->databaseSize != delivered) __builtin_trap();
    return 0;
}

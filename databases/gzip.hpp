// gzip (RFC 1952) streams through zlib: compressing a whole buffer, and
// reading a possibly multi-member stream in pieces under an output cap, so a
// small package cannot make the reader inflate an unbounded amount.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "util/result.hpp"

namespace fenrow {

// Appends one gzip member holding bytes to out, at the given level (0-9),
// without a file name or comment.
Result<void> gzipCompress(std::span<const std::uint8_t> bytes, int level, std::vector<std::uint8_t>& out);

// Receives each decompressed piece in order; an error stops the reading.
using ByteSink = std::function<Result<void>(std::span<const std::uint8_t>)>;

struct GunzipOutcome {
    std::uint64_t size = 0;    // bytes handed to the sink
    bool overLimit = false;    // reading stopped because more than the limit came out
};

// Reads gzip members until the input ends; more members add to the output.
// Stops as soon as more than limit bytes came out (with overLimit set, after
// handing over at most limit + 1 bytes). A damaged stream, a wrong checksum or
// length, or trailing bytes that are not a complete member give an error
// describing the cause.
Result<GunzipOutcome> gunzip(std::span<const std::uint8_t> input, std::uint64_t limit, const ByteSink& sink);

}  // namespace fenrow

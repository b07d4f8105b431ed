/*
 * Wraps zlib for the gzip format. gzipCompress deflates a whole buffer into one output buffer
 * sized in advance. gunzip inflates into a 64 KiB buffer and hands each piece to a sink, stopping
 * once the output passes the caller's limit. Both feed zlib in slices, because its counters are
 * unsigned int. Inflater owns the inflate stream so that every return from gunzip ends it, and
 * zlibCause turns a failure code into text.
 */
#include "databases/gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace fenrow {
namespace {

// windowBits above 15 selects the gzip wrapper in zlib.
constexpr int kGzipWindow = 15 + 16;

// zlib counts in unsigned int; large buffers are fed in slices of this size.
constexpr std::size_t kSlice = 1u << 30;

// zlib's own message is preferred when it has set one; otherwise the text is chosen from the
// return code.
std::string zlibCause(const z_stream& stream, int code) {
    if (stream.msg) return stream.msg;
    switch (code) {
        case Z_MEM_ERROR: return "out of memory";
        case Z_BUF_ERROR: return "unexpected end of data";
        default: return "zlib error " + std::to_string(code);
    }
}

class Inflater {
public:
    // ready_ records whether initialisation succeeded, so the destructor ends only a started
    // stream; callers must check ready() before using stream().
    Inflater() { ready_ = inflateInit2(&stream_, kGzipWindow) == Z_OK; }
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return ready_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

Result<void> gzipCompress(std::span<const std::uint8_t> bytes, int level, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return fail("gzip: cannot start compressing");
    }
    // deflateBound is a guaranteed upper limit, so one output buffer suffices.
    std::size_t start = out.size();
    out.resize(start + deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_out = out.data() + start;
    std::size_t consumed = 0;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        // For empty input piece is 0 and consumed already equals the size, so the first pass uses
        // Z_FINISH and still writes a complete gzip header and trailer.
        std::size_t piece = std::min(bytes.size() - consumed, kSlice);
        stream.next_in = const_cast<Bytef*>(bytes.data() + consumed);
        stream.avail_in = static_cast<uInt>(piece);
        consumed += piece;
        int flush = consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            // Room is recomputed on each pass because next_out advances; avail_out is capped at
            // kSlice to fit zlib's unsigned int.
            std::size_t room = out.size() - static_cast<std::size_t>(stream.next_out - out.data());
            stream.avail_out = static_cast<uInt>(std::min(room, kSlice));
            code = deflate(&stream, flush);
            // A Z_BUF_ERROR while room remains only means deflate made no progress on that call,
            // so the loop tries again; with no room left it is fatal.
            if (code == Z_STREAM_ERROR || (code == Z_BUF_ERROR && room == 0)) {
                deflateEnd(&stream);
                return fail("gzip: compression failed");
            }
        } while (stream.avail_in > 0 || (flush == Z_FINISH && code != Z_STREAM_END));
    }
    // Trims out to the bytes actually written, keeping whatever out held before start.
    out.resize(static_cast<std::size_t>(stream.next_out - out.data()));
    deflateEnd(&stream);
    return {};
}

Result<GunzipOutcome> gunzip(std::span<const std::uint8_t> input, std::uint64_t limit, const ByteSink& sink) {
    Inflater inflater;
    if (!inflater.ready()) return fail("cannot start decompressing");
    z_stream& stream = inflater.stream();
    GunzipOutcome outcome;
    // Empty input is refused up front; zlib would report only a bare buffer error for it.
    if (input.empty()) return fail("unexpected end of data");

    std::array<std::uint8_t, 64 * 1024> buffer;
    std::size_t offset = 0;
    auto feed = [&] {
        if (stream.avail_in == 0 && offset < input.size()) {
            std::size_t piece = std::min(input.size() - offset, kSlice);
            stream.next_in = const_cast<Bytef*>(input.data() + offset);
            stream.avail_in = static_cast<uInt>(piece);
            offset += piece;
        }
    };
    feed();
    for (;;) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        int code = inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = buffer.size() - stream.avail_out;
        if (produced > 0) {
            // Hand over at most one byte past the limit: enough to tell "too large".
            std::uint64_t allowed = limit + 1 - outcome.size;
            // Example: limit 100, 90 bytes already handed, 500 produced: allowed is 11, so 11
            // bytes go to the sink, size becomes 101 and reading stops as over the limit. allowed
            // cannot wrap below zero, because the function returns as soon as size passes limit.
            std::size_t handed = static_cast<std::size_t>(std::min<std::uint64_t>(produced, allowed));
            if (auto taken = sink(std::span(buffer.data(), handed)); !taken) return fail(taken.error());
            outcome.size += handed;
            if (outcome.size > limit) {
                outcome.overLimit = true;
                return outcome;
            }
        }
        // feed refills only once zlib has used the current slice, so no input is skipped.
        feed();
        bool inputLeft = stream.avail_in > 0 || offset < input.size();
        if (code == Z_STREAM_END) {
            // Stream end with nothing left is the normal finish; bytes left over are read as a
            // further gzip member after the reset.
            if (!inputLeft) return outcome;
            // Another member follows: it must be a whole gzip member too.
            if (inflateReset(&stream) != Z_OK) return fail("cannot continue decompressing");
            continue;
        }
        if (code == Z_OK) continue;
        // A buffer error that yields no output while no input remains means the stream was cut
        // short; with input still left, the loop feeds more and continues.
        if (code == Z_BUF_ERROR && produced == 0 && !inputLeft) return fail("unexpected end of data");
        if (code == Z_BUF_ERROR) continue;
        return fail(zlibCause(stream, code));
    }
}

}  // namespace fenrow

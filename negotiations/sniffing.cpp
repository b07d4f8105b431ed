// The pattern tables are the standard's (sections 7.1 to 7.3 and 6.1 to 6.3),
// in its order: the first matching row wins.
#include "negotiations/sniffing.hpp"

#include <algorithm>
#include <string_view>

namespace fenrow {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Only this many leading bytes are ever examined, so signatures or brand lists that lie further in
// are never seen.
constexpr std::size_t kResourceHeaderLength = 512;

// One row of a pattern table. Mask bytes 0xFF must match exactly; 0x00 is a
// wildcard; 0xDF folds ASCII letters to upper case.
struct Pattern {
    std::string_view bytes;
    std::string_view mask;
    bool skipLeadingWhiteSpace;
    std::string_view type;
};

bool isWhiteSpaceByte(std::uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20; }

// The mask applies to the input byte only, so each pattern byte must already be in masked form.
// start never exceeds input.size(), so the length test cannot wrap.
bool matches(Bytes input, const Pattern& pattern) {
    std::size_t start = 0;
    if (pattern.skipLeadingWhiteSpace) {
        while (start < input.size() && isWhiteSpaceByte(input[start])) ++start;
    }
    if (input.size() - start < pattern.bytes.size()) return false;
    for (std::size_t i = 0; i < pattern.bytes.size(); ++i) {
        auto mask = static_cast<std::uint8_t>(pattern.mask[i]);
        if ((input[start + i] & mask) != static_cast<std::uint8_t>(pattern.bytes[i])) return false;
    }
    return true;
}

using namespace std::string_view_literals;

// An HTML tag name in upper case followed by a tag-terminating byte (space or ">").
struct HtmlTag {
    std::string_view name;
};
constexpr HtmlTag kHtmlTags[] = {{"<!DOCTYPE HTML"}, {"<HTML"}, {"<HEAD"}, {"<SCRIPT"}, {"<IFRAME"}, {"<H1"},
                                 {"<DIV"},           {"<FONT"}, {"<TABLE"}, {"<A"},     {"<STYLE"},  {"<TITLE"},
                                 {"<B"},             {"<BODY"}, {"<BR"},    {"<P"},     {"<!--"}};

// Leading whitespace is always skipped. Each tag also needs one following byte, which must be a
// space or ">". So "<html>" matches "<HTML", "<br/>" matches neither "<B" nor "<BR", and input
// that ends right after a tag name matches nothing.
bool isHtml(Bytes input) {
    std::size_t start = 0;
    while (start < input.size() && isWhiteSpaceByte(input[start])) ++start;
    for (const auto& tag : kHtmlTags) {
        if (input.size() - start < tag.name.size() + 1) continue;
        bool same = true;
        for (std::size_t i = 0; i < tag.name.size() && same; ++i) {
            std::uint8_t b = input[start + i];
            auto wanted = static_cast<std::uint8_t>(tag.name[i]);
            // Letters compare without case; "<", "!", "-" and digits exactly.
            same = (wanted >= 'A' && wanted <= 'Z') ? (b & 0xDF) == wanted : b == wanted;
        }
        // The size test above guarantees that this byte exists.
        std::uint8_t next = input[start + tag.name.size()];
        if (same && (next == 0x20 || next == 0x3E)) return true;
    }
    return false;
}

// Only the XML row skips leading whitespace; every other row must match from byte 0.
constexpr Pattern kScriptableAndTextPatterns[] = {
    {"<?xml"sv, "\xFF\xFF\xFF\xFF\xFF"sv, true, "text/xml; charset=utf-8"},
    {"%PDF-"sv, "\xFF\xFF\xFF\xFF\xFF"sv, false, "application/pdf"},
    {"%!PS-Adobe-"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "application/postscript"},
    {"\xFE\xFF"sv, "\xFF\xFF"sv, false, "text/plain; charset=utf-16be"},
    {"\xFF\xFE"sv, "\xFF\xFF"sv, false, "text/plain; charset=utf-16le"},
    {"\xEF\xBB\xBF"sv, "\xFF\xFF\xFF"sv, false, "text/plain; charset=utf-8"},
};

constexpr Pattern kImagePatterns[] = {
    {"\x00\x00\x01\x00"sv, "\xFF\xFF\xFF\xFF"sv, false, "image/x-icon"},
    {"\x00\x00\x02\x00"sv, "\xFF\xFF\xFF\xFF"sv, false, "image/x-icon"},
    {"BM"sv, "\xFF\xFF"sv, false, "image/bmp"},
    {"GIF87a"sv, "\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "image/gif"},
    {"GIF89a"sv, "\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "image/gif"},
    {"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, false,
     "image/webp"},
    {"\x89PNG\r\n\x1A\n"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "image/png"},
    {"\xFF\xD8\xFF"sv, "\xFF\xFF\xFF"sv, false, "image/jpeg"},
};

constexpr Pattern kAudioVideoPatterns[] = {
    {"FORM\x00\x00\x00\x00" "AIFF"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, "audio/aiff"},
    {"ID3"sv, "\xFF\xFF\xFF"sv, false, "audio/mpeg"},
    {"OggS\x00"sv, "\xFF\xFF\xFF\xFF\xFF"sv, false, "application/ogg"},
    {"MThd\x00\x00\x00\x06"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "audio/midi"},
    {"RIFF\x00\x00\x00\x00" "AVI "sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, "video/avi"},
    {"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, "audio/wave"},
};

constexpr Pattern kArchivePatterns[] = {
    {"\x1F\x8B\x08"sv, "\xFF\xFF\xFF"sv, false, "application/x-gzip"},
    {"PK\x03\x04"sv, "\xFF\xFF\xFF\xFF"sv, false, "application/zip"},
    {"Rar!\x1A\x07\x00"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, false, "application/x-rar-compressed"},
};

// An empty view signals no match, and sniffMimeType tests for it with empty().
template <std::size_t N>
std::string_view firstMatch(Bytes input, const Pattern (&table)[N]) {
    for (const auto& pattern : table) {
        if (matches(input, pattern)) return pattern.type;
    }
    return {};
}

bool hasBytesAt(Bytes input, std::size_t at, std::string_view text) {
    // at > size is checked first, so size - at cannot wrap.
    if (at > input.size() || input.size() - at < text.size()) return false;
    return std::equal(text.begin(), text.end(), input.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// "ftyp" box whose major or a compatible brand is "mp4".
bool isMp4(Bytes input) {
    // The first four bytes are read as a big-endian box size, which must fit within the examined
    // header and be a multiple of 4. Example: a box size of 24 checks for the brand at offset 8,
    // then at 16 and 20, skipping 12.
    if (input.size() < 12) return false;
    std::size_t boxSize = (std::size_t{input[0]} << 24) | (std::size_t{input[1]} << 16) |
                          (std::size_t{input[2]} << 8) | std::size_t{input[3]};
    if (input.size() < boxSize || boxSize % 4 != 0) return false;
    if (!hasBytesAt(input, 4, "ftyp")) return false;
    if (hasBytesAt(input, 8, "mp4")) return true;
    for (std::size_t read = 16; read < boxSize; read += 4) {
        if (hasBytesAt(input, read, "mp4")) return true;
    }
    return false;
}

// An EBML header whose DocType element (0x42 0x82) says "webm".
bool isWebm(Bytes input) {
    if (!hasBytesAt(input, 0, "\x1A\x45\xDF\xA3")) return false;
    std::size_t iter = 4;
    // The element is searched for only up to offset 37, and each failed position advances by one
    // byte.
    while (iter < input.size() && iter < 38) {
        if (input[iter] == 0x42 && iter + 1 < input.size() && input[iter + 1] == 0x82) {
            iter += 2;
            if (iter >= input.size()) break;
            // The element's size is a variable-length integer: its first set bit gives its length.
            std::size_t numberSize = 1;
            // Counts the leading zero bits of the first size byte, capped at 8 bytes of length.
            for (std::uint8_t mask = 0x80; numberSize < 8 && numberSize < input.size() && !(input[iter] & mask);
                 mask >>= 1) {
                ++numberSize;
            }
            iter += numberSize;
            // At least five bytes must remain after the size field before the padding skip and the
            // "webm" test.
            if (iter + 4 >= input.size()) break;
            std::size_t at = iter;
            while (at < input.size() && input[at] == 0x00) ++at;
            if (hasBytesAt(input, at, "webm")) return true;
        }
        ++iter;
    }
    return false;
}

// A single such byte anywhere in the header makes the content binary rather than plain text.
bool isBinaryDataByte(std::uint8_t b) {
    return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F);
}

}  // namespace

std::string sniffMimeType(std::span<const std::uint8_t> content) {
    // std::min keeps first() inside the span when the content is shorter than the header length.
    Bytes header = content.first(std::min(content.size(), kResourceHeaderLength));
    // The checks run in this order: HTML, text signatures, images, audio and video, mp4, webm,
    // archives, and then the binary-byte test.
    if (isHtml(header)) return "text/html; charset=utf-8";
    for (auto type : {firstMatch(header, kScriptableAndTextPatterns), firstMatch(header, kImagePatterns),
                      firstMatch(header, kAudioVideoPatterns)}) {
        if (!type.empty()) return std::string(type);
    }
    if (isMp4(header)) return "video/mp4";
    if (isWebm(header)) return "video/webm";
    if (auto archive = firstMatch(header, kArchivePatterns); !archive.empty()) return std::string(archive);
    // Empty content counts as text: none_of over no bytes is already true, and the empty test
    // states that case outright.
    if (header.empty() || std::none_of(header.begin(), header.end(), isBinaryDataByte)) {
        return "text/plain; charset=utf-8";
    }
    return "application/octet-stream";
}

}  // namespace fenrow

/*
 * Pure string transforms for trimming, folding CR LF and lowercasing ASCII, each returning a new
 * string.
 */
#include "util/text.hpp"

namespace fenrow {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string trimSpace(std::string_view text) {
    auto first = text.find_first_not_of(kWhiteSpace);
    // Empty or all-blank text has no first non-blank and becomes empty.
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(kWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

std::string trimEnd(std::string_view text, std::string_view characters) {
    auto last = text.find_last_not_of(characters);
    // With no characters given nothing is trimmed; text made only of them becomes empty.
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string unixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped only when an LF follows; e.g. "a\r\r\nb" becomes "a\r\nb", and a lone CR
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only A to Z change; bytes beyond ASCII pass through.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace fenrow

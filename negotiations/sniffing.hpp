// Content sniffing after the WHATWG MIME Sniffing standard: the rules for
// identifying an unknown type, with the scriptable (HTML, XML, PDF) patterns
// on, over at most the first 512 bytes. Text results carry their charset, as
// in "text/plain; charset=utf-8"; nothing recognised is
// "application/octet-stream".
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fenrow {

std::string sniffMimeType(std::span<const std::uint8_t> content);

}  // namespace fenrow

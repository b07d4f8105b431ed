// Random (version 4) UUIDs in canonical lower-case form, from OpenSSL's CSPRNG.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fenrow {

std::string newUuid();

// As many fresh UUIDs at once, drawing the random bytes for all of them in
// one call: for work that numbers thousands of rows.
std::vector<std::string> newUuids(std::size_t count);

}  // namespace fenrow

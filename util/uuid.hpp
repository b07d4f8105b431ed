// Random (version 4) UUIDs in canonical lower-case form, from OpenSSL's CSPRNG.
#pragma once

#include <string>

namespace fenrow {

std::string newUuid();

}  // namespace fenrow

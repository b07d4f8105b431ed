// The built-in library letter: asks a collector to send all future mail
// about an account to a new address and to confirm that in writing.
#pragma once

namespace fenrow {

extern const char* const kCorrespondenceAddressTitle;
extern const char* const kCorrespondenceAddressBody;

}  // namespace fenrow

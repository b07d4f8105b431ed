// The signature image printed on checks: one file, signature.png, in
// Fenrow's configuration folder beside config.json. It belongs to the user,
// not to a database, so every database shows the same signature and neither
// a backup nor a transfer carries it. It holds the raw bytes of a PNG or a
// JPEG, under this one name whatever the format.
#pragma once

#include <string>

namespace fenrow {

// Writes the bytes of a "data:<type>;base64,<bytes>" URL, replacing any
// earlier signature. False (with a log line) when the URL has no comma, its
// Base64 is not well formed or the file cannot be written; false without a
// log line when the configuration folder is unknown.
bool saveSignature(const std::string& dataUrl);

// The signature as a data URL ("image/jpeg" for JPEG bytes, else
// "image/png"); empty when there is no readable signature file.
std::string readSignature();

// Removes the signature file; a missing file is no failure. False only when
// the configuration folder is unknown.
bool deleteSignature();

}  // namespace fenrow

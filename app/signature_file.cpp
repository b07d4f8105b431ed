/*
 * Stores the check signature as a single file in the Fenrow configuration folder. saveSignature
 * decodes the Base64 after the data URL's comma and writes it atomically; readSignature rebuilds a
 * data URL, taking the media type from the file's first bytes; deleteSignature removes the file.
 * The media type sent in the saved URL is not kept, so the format is found again on each read.
 */
#include "app/signature_file.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/config_files.hpp"
#include "os/folders.hpp"
#include "util/base64.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// The folder of config.json, where the signature lives beside it.
std::optional<std::string> signatureFolder() {
    auto base = userConfigDir();
    if (!base) return std::nullopt;
    return joinPath(*base, "Fenrow");
}

std::optional<std::string> signaturePath() {
    auto folder = signatureFolder();
    if (!folder) return std::nullopt;
    return joinPath(*folder, "signature.png");
}

// FF D8 opens a JPEG; any other content, three bytes or more or not, is reported as image/png.
bool looksLikeJpeg(const std::string& bytes) {
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

}  // namespace

bool saveSignature(const std::string& dataUrl) {
    auto folder = signatureFolder();
    if (!folder) return false;
    // Only the text after the first comma is decoded; whatever comes before it is not checked.
    auto comma = dataUrl.find(',');
    if (comma == std::string::npos) {
        logf("SaveSignature: unexpected data URL format");
        return false;
    }
    auto bytes = decodeBase64(std::string_view(dataUrl).substr(comma + 1));
    if (!bytes) {
        logf("SaveSignature decode: illegal base64 data");
        return false;
    }
    // With a database opened from elsewhere the folder may not exist yet.
    ::mkdir(folder->c_str(), 0700);
    if (auto written = writeFileAtomically(joinPath(*folder, "signature.png"), *bytes); !written) {
        logf("SaveSignature write: {}", written.error());
        return false;
    }
    return true;
}

std::string readSignature() {
    auto path = signaturePath();
    if (!path) return "";
    std::ifstream in(*path, std::ios::binary);
    // A missing or unopenable file answers "", the same as no signature.
    if (!in) return "";
    std::ostringstream content;
    content << in.rdbuf();
    std::string bytes = content.str();
    const char* mediaType = looksLikeJpeg(bytes) ? "image/jpeg" : "image/png";
    return std::string("data:") + mediaType + ";base64," + encodeBase64(bytes);
}

bool deleteSignature() {
    auto path = signaturePath();
    if (!path) return false;
    // The result of std::remove is not checked, so a missing file or a failed removal still
    // answers true.
    std::remove(path->c_str());
    return true;
}

}  // namespace fenrow

// Fuzzes what an attachment goes through before it is stored, shown or
// handed to the desktop: cleaning (the file-name rule and MIME sniffing),
// the name it would be written under, and the launch check. Attachments can
// come from another device's database, so every byte is the sender's choice.
// Beyond crashes and sanitizer reports, the written name must stay inside
// its folder whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "negotiations/attachments.hpp"
#include "negotiations/file_names.hpp"
#include "negotiations/launch_safety.hpp"
#include "negotiations/sniffing.hpp"

namespace {

// A name that could leave the folder it is written to, or is no name at all.
bool escapesItsFolder(const std::string& name) {
    return name.empty() || name == "." || name == ".." || name.front() == '.' ||
           name.find('/') != std::string::npos || name.find('\0') != std::string::npos;
}

}  // namespace

// Input: the file name, a newline, the declared type, a newline, then the content.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto first = input.find('\n');
    if (first == std::string_view::npos) return 0;
    auto second = input.find('\n', first + 1);
    if (second == std::string_view::npos) return 0;

    fenrow::NewNegotiationAttachment attachment;
    attachment.name = std::string(input.substr(0, first));
    attachment.mime = std::string(input.substr(first + 1, second - first - 1));
    std::string_view content = input.substr(second + 1);
    attachment.data.assign(content.begin(), content.end());
    attachment.thumb = attachment.data;  // a preview is judged by sniffing too

    fenrow::CleanedAttachment cleaned = fenrow::cleanAttachment(attachment);
    if (escapesItsFolder(cleaned.name)) std::abort();
    const std::string written = fenrow::attachmentFileName(attachment.name, cleaned.mime);
    if (escapesItsFolder(written)) std::abort();
    (void)fenrow::checkSafeToLaunch(written, cleaned.mime, cleaned.data);
    (void)fenrow::dataURL(cleaned.mime, cleaned.data);
    return 0;
}

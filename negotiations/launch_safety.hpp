// Deciding whether an attachment may be handed to the desktop's default-program
// launcher. Attachments can come from a database made on another device, so
// anything the desktop would run rather than show (desktop entries, scripts,
// executables, Java archives, AppImages, installer packages) or would render
// with active content (web pages, SVG images, internet shortcuts, macro
// documents) is refused. It is judged by the file name's extension, by the
// stored type, by the type the desktop itself assigns to the file (from its
// name, its content and both) and by the MIME table's types for the
// extension, and by the content itself. Saving a copy stays possible; only
// opening is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "util/result.hpp"

namespace fenrow {

// Fails with a sentence for the page when the file must not be launched.
Result<void> checkSafeToLaunch(const std::string& fileName, const std::string& mime,
                               std::span<const std::uint8_t> content);

}  // namespace fenrow

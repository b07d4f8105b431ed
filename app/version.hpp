// The program's version, read once from the project configuration it carries.
#pragma once

#include <string>
#include <string_view>

namespace fenrow {

// info.productVersion of a project configuration document; "dev" when the
// document cannot be parsed or the field is missing or empty.
std::string versionFromProjectConfig(std::string_view document);

// The version of this build.
const std::string& programVersion();

}  // namespace fenrow

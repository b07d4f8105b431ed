/*
 * Takes info.productVersion from the project configuration compiled into the program and falls
 * back to "dev". programVersion works this out on its first call and keeps the result.
 */
#include "app/version.hpp"

#include "util/json.hpp"

namespace fenrow {

// Generated at build time from fenrow.json.
extern const char kProjectConfig[];

std::string versionFromProjectConfig(std::string_view document) {
    // Parsing without exceptions turns malformed text into a discarded value, which fails the
    // object test.
    auto config = Json::parse(document, nullptr, false);
    if (!config.is_object()) return "dev";
    auto info = config.find("info");
    if (info == config.end() || !info->is_object()) return "dev";
    auto version = info->find("productVersion");
    if (version == info->end() || !version->is_string() || version->get<std::string>().empty()) return "dev";
    return version->get<std::string>();
}

const std::string& programVersion() {
    // A function-local static is initialised once, on the first call, even when several threads
    // call at the same time.
    static const std::string version = versionFromProjectConfig(kProjectConfig);
    return version;
}

}  // namespace fenrow

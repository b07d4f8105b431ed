/*
 * Answers the desktop's media types on Linux by calling GIO, which is loaded on first use and kept
 * as three function pointers for the life of the process. desktopTypesOf asks GIO three times and
 * keeps the distinct useful answers in order, and desktopTypeIsA uses GIO's type tree. Without the
 * library, both fall back to an empty answer and to equality.
 */
#include "os/desktop_types.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>

namespace fenrow {
namespace {

// The content GIO's sniffing may look at; its magic rules reach far less deep.
constexpr std::size_t kSniffedBytes = 64 * 1024;

// The three GIO functions used, resolved once; all null when GIO is missing.
struct Gio {
    char* (*guess)(const char* fileName, const unsigned char* data, std::size_t size, int* uncertain) = nullptr;
    int (*isA)(const char* type, const char* ancestor) = nullptr;
    void (*free)(void* memory) = nullptr;

    bool loaded() const { return guess && isA && free; }
};

const Gio& gio() {
    static Gio functions;
    static std::once_flag once;
    // call_once loads the library once even when threads race, and a failed load is never retried.
    std::call_once(once, [] {
        // Never unloaded: GLib registers types that must outlive any caller.
        void* library = ::dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return;
        functions.guess = reinterpret_cast<decltype(Gio::guess)>(::dlsym(library, "g_content_type_guess"));
        functions.isA = reinterpret_cast<decltype(Gio::isA)>(::dlsym(library, "g_content_type_is_a"));
        functions.free = reinterpret_cast<decltype(Gio::free)>(::dlsym(library, "g_free"));
    });
    return functions;
}

// Content is cut to kSniffedBytes, and an empty span goes in as a null pointer of size 0 so that
// GIO gets no data. GIO's string is copied, then released with g_free.
std::string guessed(const Gio& g, const char* fileName, std::span<const std::uint8_t> content) {
    const auto size = std::min(content.size(), kSniffedBytes);
    char* type = g.guess(fileName, size ? content.data() : nullptr, size, nullptr);
    if (!type) return {};
    std::string answer = type;
    g.free(type);
    return answer;
}

}  // namespace

std::vector<std::string> desktopTypesOf(const std::string& fileName, std::span<const std::uint8_t> content) {
    const Gio& g = gio();
    if (!g.loaded()) return {};
    std::vector<std::string> types;
    // The order of these calls sets the result's order: name and content first, then name alone,
    // then content alone.
    for (const auto& type : {guessed(g, fileName.c_str(), content), guessed(g, fileName.c_str(), {}),
                             guessed(g, nullptr, content)}) {
        if (!type.empty() && type != "application/octet-stream" &&
            std::find(types.begin(), types.end(), type) == types.end()) {
            types.push_back(type);
        }
    }
    return types;
}

bool desktopTypeIsA(const std::string& type, const std::string& ancestor) {
    const Gio& g = gio();
    if (!g.loaded()) return type == ancestor;
    return g.isA(type.c_str(), ancestor.c_str()) != 0;
}

}  // namespace fenrow

// Finds and loads fenrow-window.so once per process.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "hosts/module/window_module.hpp"
#include "os/folders.hpp"

#ifndef FENROW_INSTALLED_MODULE_DIR
#define FENROW_INSTALLED_MODULE_DIR "../lib/fenrow/modules"
#endif

namespace fenrow {
namespace {

// Where the module may be, best first: beside the program (a build folder),
// then the library folder of an installation, relative to the program so an
// installed tree can be moved as a whole.
std::vector<std::filesystem::path> moduleCandidates() {
    auto program = executablePath();
    if (!program) return {};
    auto folder = std::filesystem::path(*program).parent_path();
    return {folder / kWindowModuleFile, (folder / FENROW_INSTALLED_MODULE_DIR / kWindowModuleFile).lexically_normal()};
}

Result<const WindowModule*> loadFrom(const std::filesystem::path& file) {
    // Lazy binding, as for a library linked in: binding every symbol of
    // WebKit and GTK up front would cost more than the rest of the loading.
    void* handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return fail("cannot load the window module: " + std::string(::dlerror()));
    auto* entry = reinterpret_cast<const WindowModule* (*)()>(::dlsym(handle, kWindowModuleEntry));
    if (!entry) return fail("cannot load the window module: " + file.string() + " has no entry point");
    return entry();
}

Result<const WindowModule*> findAndLoad() {
    for (const auto& candidate : moduleCandidates()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return loadFrom(candidate);
    }
    return fail("this build of Fenrow has no window");
}

}  // namespace

Result<const WindowModule*> loadWindowModule() {
    static std::once_flag once;
    static Result<const WindowModule*> loaded = fail("");
    std::call_once(once, [] { loaded = findAndLoad(); });
    return loaded;
}

}  // namespace fenrow

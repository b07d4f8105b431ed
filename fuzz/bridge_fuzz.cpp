// Fuzzes the bridge with arbitrary operation names and argument texts against
// an App holding an in-memory database. Any crash, sanitizer report or
// exception escaping a call is a bug: a malformed call must get an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/app.hpp"
#include "app/household_schema.hpp"

namespace {

// Operations that write the signature or an opened copy keep to a folder of
// the run's own, never the user's configuration.
void useThrowAwayFolders() {
    char folder[] = "/tmp/fenrow-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    ::setenv("XDG_CONFIG_HOME", folder, 1);
    ::setenv("XDG_CACHE_HOME", folder, 1);
}

void useFreshDatabase(fenrow::App& app) {
    auto opened = fenrow::openDBAt(":memory:");
    if (!opened) std::abort();
    app.useDatabase(*opened);
}

// The database starts afresh every so many inputs: inputs may build on what
// earlier ones stored, but every list answer carries the whole table, so a
// database that kept growing would slow each call down without end. Opening
// one costs milliseconds, so not every input gets its own.
constexpr int kInputsPerDatabase = 256;

fenrow::App& fuzzedApp() {
    static fenrow::App* app = [] {
        useThrowAwayFolders();
        return new fenrow::App();
    }();
    static int inputs = 0;
    if (inputs++ % kInputsPerDatabase == 0) useFreshDatabase(*app);
    return *app;
}

// Plans of many periods are correct but slow to build; letting the fuzzer
// ask for them turns its run into a series of timeouts. A plan of a year of
// weekly periods covers every path.
constexpr int kMaxFuzzedPeriods = 52;

bool isLongPlan(std::string_view operation, std::string_view arguments) {
    if (operation != "GeneratePlan" && operation != "ExtendPlan") return false;
    auto parsed = fenrow::Json::parse(arguments, nullptr, false);
    if (!parsed.is_array() || parsed.empty() || !parsed[0].is_number()) return false;
    return parsed[0].get<double>() > kMaxFuzzedPeriods;
}

}  // namespace

// Input: the operation name, a newline, then the JSON argument text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    std::string_view operation = input.substr(0, newline);
    // Operations that end the process, touch the user's files or start other
    // programs are not fuzzed.
    if (operation == "RestartApp" || operation == "SetDatabasePath" || operation == "SaveWindowState" ||
        operation == "OpenNegotiationAttachment") {
        return 0;
    }
    if (isLongPlan(operation, input.substr(newline + 1))) return 0;
    // The catalogue's file operations have their own fuzz target (transfer_fuzz).
    if (operation == "SwitchDatabase" || operation == "DeleteDatabase" || operation == "ImportTransfer" ||
        operation == "PrepareTransfer" || operation == "UploadDatabase" || operation == "DownloadBackup") {
        return 0;
    }
    (void)fuzzedApp().call(operation, input.substr(newline + 1));
    return 0;
}

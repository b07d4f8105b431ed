// The database catalogue and the transfer package against their floors:
// listing 50 database files (floor: 50 ms), and preparing a transfer of a
// 50 MB database next to `gzip -9` compressing the same snapshot (target:
// at least 0.8 of gzip's speed). Everything lives in the temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/household_schema.hpp"
#include "databases/catalogue.hpp"
#include "databases/snapshot.hpp"
#include "databases/transfer.hpp"
#include "os/folders.hpp"
#include "store/schema.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// The listing benchmark reports its mean time as a multiple of this: 25 ms per listing gives
// list_x_floor 0.5, and any value above 1 is slower than the floor.
constexpr double kListFloorSeconds = 0.050;

// Each call makes a new folder under the temporary directory, told apart by the first eight
// characters of a fresh UUID, so separate runs do not reuse files; each benchmark removes its
// folder with remove_all at the end.
std::filesystem::path benchFolder(const std::string& name) {
    auto folder = std::filesystem::path(tempDir()) / ("fenrow-bench-" + name + "-" + newUuid().substr(0, 8));
    std::filesystem::create_directories(folder);
    return folder;
}

// Measures wall time on the steady clock, which changes to the system clock cannot move; the auto
// parameter makes this a template that takes any callable.
double secondsOf(auto&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ListFiftyDatabases(benchmark::State& state) {
    auto folder = benchFolder("list");
    for (int i = 0; i < 50; ++i) {
        // Indexes 0 to 39 give house-N.db in the folder itself and 40 to 49 give
        // received/copy-N.db, so the catalogue also meets a subfolder, which create_directories
        // makes on first need.
        auto path = (folder / (i < 40 ? "house-" + std::to_string(i) + ".db" : "received/copy-" + std::to_string(i) + ".db"));
        std::filesystem::create_directories(path.parent_path());
        if (!openDBAt(path.string())) state.SkipWithError("cannot make the databases");
    }
    CataloguePlaces places{folder.string(), (folder / "house-0.db").string(), (folder / "house-1.db").string()};
    double total = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        // Only the listing is timed, and listed keeps the last iteration's count for the files
        // counter.
        total += secondsOf([&] { listed = listDatabases(places).size(); });
    }
    state.counters["files"] = static_cast<double>(listed);
    state.counters["list_ms"] = total / static_cast<double>(state.iterations()) * 1000;
    state.counters["list_x_floor"] = total / static_cast<double>(state.iterations()) / kListFloorSeconds;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ListFiftyDatabases)->Unit(benchmark::kMillisecond);

// About 50 MB of household-like rows: names and notes that compress the way
// real records do, not all zeros and not pure noise.
void fillFiftyMegabytes(Connection& db) {
    (void)db.exec("CREATE TABLE IF NOT EXISTS bulk (id TEXT PRIMARY KEY, name TEXT, amount REAL, note TEXT)");
    (void)db.exec("BEGIN");
    // One statement, reset after each row, runs inside the single transaction opened above, so all
    // 220,000 inserts share one commit.
    auto insert = db.prepare("INSERT INTO bulk VALUES (?, ?, ?, ?)");
    for (int i = 0; i < 220'000; ++i) {
        // The modulo counters repeat while the UUIDs do not, which gives each note a mix of
        // repeated and unique text.
        std::string note = "Paid " + std::to_string(i % 977) + " toward invoice " + newUuid() + " for household account " +
                           std::to_string(i % 131) + "; reference " + newUuid().substr(0, 13);
        insert->bindAll(newUuid(), "Payee " + std::to_string(i % 4093), static_cast<double>(i % 10007) / 7.0, note);
        (void)insert->run();
        (void)insert->reset();
    }
    (void)db.exec("COMMIT");
}

void BM_PrepareTransferFiftyMegabytes(benchmark::State& state) {
    auto folder = benchFolder("transfer");
    auto opened = openDBAt((folder / "big.db").string());
    if (!opened) return state.SkipWithError("cannot make the database");
    DatabasePtr database = *opened;
    database->use([](Connection& db) { fillFiftyMegabytes(db); });

    // The floor: gzip -9 on the very snapshot a transfer packs.
    std::string snapshot = (folder / "snapshot.db").string();
    // The snapshot and the gzip run happen once, outside the timed loop, so gzipSeconds is a
    // single measurement that includes starting the shell and gzip.
    database->use([&](Connection& db) { (void)snapshotInto(db, snapshot); });
    // The path is single-quoted for the shell, and the compressed output goes to /dev/null, so no
    // file is written.
    std::string command = "gzip -9 -c '" + snapshot + "' > /dev/null";
    double gzipSeconds = secondsOf([&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("gzip failed");
    });

    TransferSender sender{"bench", "bench", currentSchemaVersion()};
    double total = 0;
    std::int64_t packageSize = 0;
    std::int64_t databaseSize = 0;
    for (auto _ : state) {
        total += secondsOf([&] {
            // Each iteration prepares a whole new transfer into the bench folder; size and dbSize
            // from the last one become the counters.
            auto payload = prepareTransfer(*database, sender, folder.string(), Clock::now());
            // Returns from the lambda at once, leaving any earlier iteration's sizes in place.
            if (!payload) return state.SkipWithError(payload.error().c_str());
            packageSize = payload->size;
            databaseSize = payload->dbSize;
        });
    }
    double prepareSeconds = total / static_cast<double>(state.iterations());
    state.counters["db_MB"] = static_cast<double>(databaseSize) / 1e6;
    state.counters["package_MB"] = static_cast<double>(packageSize) / 1e6;
    state.counters["gzip9_s"] = gzipSeconds;
    state.counters["prepare_s"] = prepareSeconds;
    // If gzip takes 10 s and preparing takes 12.5 s, this gives 0.8, the lowest value that meets
    // the target.
    state.counters["speed_x_gzip9"] = gzipSeconds / prepareSeconds;  // target: 0.8 or more
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrepareTransferFiftyMegabytes)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace fenrow

// How long the expense list and an added expense take through the bridge, as
// a host calls them, next to their floors (records_workload.hpp): reading the
// same rows the plain way, and one INSERT and COMMIT with write-ahead logging
// and full sync. Subject and floor run alternately so that a busy machine
// slows both alike; the counters are medians in ms and the ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/records_workload.hpp"

namespace fenrow::bench {
namespace {

template <class Work>
double millisecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void report(benchmark::State& state, const char* name, const std::vector<double>& subject,
            const std::vector<double>& floor) {
    state.counters[std::string(name) + "_ms"] = median(subject);
    state.counters["floor_ms"] = median(floor);
    state.counters[std::string(name) + "_x_floor"] = median(subject) / median(floor);
}

// GetExpenses answering 1,000 expenses (target: 5 ms or less), beside reading its rows.
void BM_ListThousandExpensesBesideFloor(benchmark::State& state) {
    ScratchApp household("list.db");
    fillExpenses(household.app, 1000);
    std::vector<double> list, floor;
    for (auto _ : state) {
        std::string answer;
        list.push_back(millisecondsOf([&] { answer = callBridge(household.app, "GetExpenses", "[]"); }));
        benchmark::DoNotOptimize(answer);
        floor.push_back(millisecondsOf([&] {
            household.app.database()->use([](Connection& db) { check(readListFloor(db) > 1000, "the floor's rows"); });
        }));
    }
    report(state, "list", list, floor);
}

// AddExpense with its answer, on a household of 20 expenses and a six-period
// plan (target: 3 times the floor or less), beside one INSERT and COMMIT with
// write-ahead logging and full sync. Each added expense is deleted again, untimed.
void BM_AddExpenseBesideFloor(benchmark::State& state) {
    ScratchApp household("write.db");
    fillExpenses(household.app, 20);
    addPlan(household.app);
    const auto floorPath = std::filesystem::temp_directory_path() / ("fenrow-bench-floor-" + newUuid() + ".db");
    Connection floorDb = openWriteFloor(floorPath.string());
    std::vector<double> add, floor;
    int n = 0;
    for (auto _ : state) {
        std::string answer;
        add.push_back(millisecondsOf([&] {
            answer = callBridge(household.app, "AddExpense", R"(["Added bill", 42.5, "monthly", 12, 0, []])");
        }));
        const auto added = Json::parse(answer);
        for (const auto& expense : added) {
            if (expense["name"] == "Added bill") {
                callBridge(household.app, "DeleteExpense", Json::array({expense["id"]}).dump());
            }
        }
        floor.push_back(millisecondsOf([&] { writeFloorRow(floorDb, n++); }));
    }
    report(state, "add", add, floor);
    floorDb = Connection::open(":memory:").value();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(floorPath.string() + suffix);
}

BENCHMARK(BM_ListThousandExpensesBesideFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_AddExpenseBesideFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
}  // namespace fenrow::bench

// How long generating and reading back a four-year plan of fourteen-day
// periods takes for a large household, next to the floor for the same work: inserting and reading
// back as many rows in one transaction with plain prepared statements. Plan
// and floor run alternately, each on its own database file in the temporary
// folder, so that a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/plan_workload.hpp"

namespace fenrow::bench {
namespace {

// Wall-clock and processor milliseconds of one piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <class Work>
Timing timed(Work&& work) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(),
            cpuMilliseconds() - cpuStart};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

// Each iteration generates the plan, then writes and reads back as many rows
// the floor's way. Counters: the medians in ms, and the plan's as a multiple
// of the floor's (target: 1.5 or less).
void BM_GenerateAndReadPlanBesideFloor(benchmark::State& state) {
    ScratchDatabase planFile("plan.db");
    planFile.database->use(fillHousehold);
    const auto rowsOfPlan = [&] {
        return itemCount(planFile.database->use([](Connection& db) { return generatePlan(db, kPeriods, kNow); }));
    };
    ScratchDatabase floorFile("floor.db");
    const std::vector<FloorRow> rows = floorRows(rowsOfPlan());
    const std::string planId = newUuid();

    std::vector<double> planWall, planCpu, floorWall, floorCpu;
    for (auto _ : state) {
        PlanData plan;
        Timing planTime = timed([&] {
            plan = planFile.database->use([](Connection& db) { return generatePlan(db, kPeriods, kNow); });
        });
        check(plan.weeks.size() == kPeriods, "generating the plan");
        benchmark::DoNotOptimize(plan);
        Timing floorTime = timed([&] {
            floorFile.database->use([&](Connection& db) { writeAndReadRows(db, rows, planId); });
        });
        planWall.push_back(planTime.wall);
        planCpu.push_back(planTime.cpu);
        floorWall.push_back(floorTime.wall);
        floorCpu.push_back(floorTime.cpu);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.counters["plan_wall_ms"] = median(planWall);
    state.counters["plan_cpu_ms"] = median(planCpu);
    state.counters["floor_wall_ms"] = median(floorWall);
    state.counters["floor_cpu_ms"] = median(floorCpu);
    state.counters["plan_x_floor_wall"] = median(planWall) / median(floorWall);
    state.counters["plan_x_floor_cpu"] = median(planCpu) / median(floorCpu);
}

BENCHMARK(BM_GenerateAndReadPlanBesideFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

}  // namespace
}  // namespace fenrow::bench

// The Kdw model table over four names (hitting rows 1, 18 and 35, and one that misses every row)
// beside WildcardMatch of the same patterns alone: for each name the rows the table tries before
// its match, all 35 for the miss (the automation row stays off). Each run times the patterns first
// on the same thread and reports both figures per list of four names and their ratio:
// wildcard_ns, table_ns and ratio (table / wildcard).
#include "KDWModelTable.h"
#include "KdwDetectionRig.h"

#include "tyx/Path.h"
#include "tyx/cam/CameraRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

namespace {

using Clock = std::chrono::steady_clock;

struct SName {
    const char* name;
    std::size_t rows; // the rows the table tries, its match included
};
constexpr SName kNames[] = {{"QA1234", 1}, {"QS5410", 18}, {"QX8655", 35}, {"ZZ9999", 35}};

double WildcardNanoseconds() {
    constexpr int kRounds = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        for (const SName& n : kNames) {
            const tyx::CString name(n.name);
            for (std::size_t row = 0; row < n.rows; ++row)
                benchmark::DoNotOptimize(
                    tyx::path::WildcardMatch(tyx::cam::kKDWModelRows[row].pattern, name));
        }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_ModelTable(benchmark::State& state) {
    if (!tyx::cam::test::UseKdwDetection(false)) {
        state.SkipWithError("the registries could not be set up");
        return;
    }
    tyx::cam::cameras()->setEnableAutomationCameras(false);
    const double wildcard = WildcardNanoseconds();
    tyx::cam::SCameraInfo info;
    bool multiTap = false;
    std::int64_t lists = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (const SName& n : kNames)
            benchmark::DoNotOptimize(tyx::cam::CameraFromNameAndSerial(info, multiTap, n.name, "1234"));
        ++lists;
    }
    const double table = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / lists;
    state.counters["wildcard_ns"] = wildcard;
    state.counters["table_ns"] = table;
    state.counters["ratio"] = table / wildcard;
}

BENCHMARK(BM_ModelTable)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

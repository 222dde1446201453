// The file-name rule (kdwIsValidFileName) on names of 8 and 1000 characters beside strpbrk with the
// same nine refused characters, the least any such rule has to do. Reports rule_ns, strpbrk_ns and
// ratio (rule / strpbrk), least times per name.
#include "kdw/kdwNames.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNamesPerRound = 64;

void BM_FileNameRule(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    // Valid names, so that both read every byte; each differs, so nothing is answered from before.
    std::vector<std::string> names;
    for (int i = 0; i < kNamesPerRound; ++i) {
        std::string name(length, 'a');
        name[length / 2] = static_cast<char>('b' + i % 20);
        names.push_back(name);
    }
    auto rule = [&] {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(kdwIsValidFileName(name.c_str()));
    };
    auto plain = [&] {
        for (const std::string& name : names) {
            const char* text = name.c_str();
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(std::strpbrk(text, "/\\:*?\"<>|"));
        }
    };
    for (auto _ : state)
        rule();
    const auto [ours, bare] = tyx::test::LeastSecondsPerCall(rule, plain);
    state.counters["rule_ns"] = ours * 1e9 / kNamesPerRound;
    state.counters["strpbrk_ns"] = bare * 1e9 / kNamesPerRound;
    state.counters["ratio"] = ours / bare;
}

BENCHMARK(BM_FileNameRule)->Arg(8)->Arg(1000);

} // namespace

BENCHMARK_MAIN();

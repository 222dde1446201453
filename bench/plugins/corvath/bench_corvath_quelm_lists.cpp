// The Quelm controller rebuilding its offered window sizes and frame rates (UpdateWindowSizes and
// UpdateFrameRates) from 256 working environments of one case, beside std::stable_sort of the
// same windowing codes and rates, as a ratio (vs_stable_sort: the sorts' time over the rebuild's;
// 1 means the rebuild costs no more than sorting what it lists).
#include "FakeKdwNodeMap.h"
#include "QuelmController.h"

#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using kdw::test::FakeKdwNodeMap;
using namespace tyx::cam;

constexpr int kEnvironments = 256;

// Environment j: case 0, rate code j % 9, windowing code j % 3; the camera at codes 0 and 6.
tyx::TSharedPtr<FakeKdwNodeMap> EnvironmentMap() {
    tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
    m->AddString("CameraSerialNumber", "Q-1")
        .AddString("CameraName", "Quelm")
        .AddString("Segment", "scientific");
    m->AddInteger("NumCases", 0).AddInteger("QueryCase", 0);
    m->AddFloat("QueryCaseLowLimit", 0).AddFloat("QueryCaseHighLimit", 0);
    m->AddBoolean("QueryCaseEnabled", true).AddString("QueryCaseDescription", "");
    m->AddInteger("CurrentCase", 0);
    m->AddEnum("IRWindowing", 0, {{"Off", 0}, {"Half", 1}, {"Quarter", 2}});
    m->AddEnum("IRFrameRate", 6, {{"Rate30Hz", 1}, {"Rate120Hz", 6}});
    m->AddInteger("NumWE", kEnvironments).AddInteger("QueryWE", 0, 0, kEnvironments);
    m->AddInteger("QueryWECase", 0).AddInteger("QueryWERate", 0).AddInteger("QueryWEWindowing", 0);
    m->AddString("QueryWEDescription", "");
    for (const char* keyed : {"QueryWERate", "QueryWEWindowing"})
        m->KeyBy(keyed, "QueryWE");
    for (int j = 0; j < kEnvironments; ++j) {
        m->PokeInteger("QueryWE", j);
        m->PokeInteger("QueryWERate", j % 9);
        m->PokeInteger("QueryWEWindowing", j % 3);
    }
    m->PokeInteger("QueryWE", 0);
    return m;
}

class CMapDevice : public IDevice {
public:
    explicit CMapDevice(tyx::TSharedPtr<gic::IGenICam> map) : m_map(std::move(map)) {}
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return m_map; }

private:
    tyx::TSharedPtr<gic::IGenICam> m_map;
};

void BM_QuelmUpdateLists(benchmark::State& state) {
    CQuelmController controller;
    SCameraInfo info;
    if (!controller.Connect(tyx::TSharedPtr<IDevice>(new CMapDevice(EnvironmentMap())), info) ||
        controller.getWorkEnvironments().size() != std::size_t(kEnvironments)) {
        state.SkipWithError("the controller did not take the working environments");
        return;
    }
    std::vector<int> windowingCodes;
    std::vector<double> rates;
    for (const CQuelmController::SWorkEnv& env : controller.getWorkEnvironments()) {
        windowingCodes.push_back(env.windowingCode);
        rates.push_back(IRFrameRateToHertz(env.rateCode));
    }
    std::vector<int> sortedCodes;
    std::vector<double> sortedRates;
    auto rebuild = [&] {
        controller.UpdateWindowSizes();
        controller.UpdateFrameRates();
        benchmark::ClobberMemory();
    };
    auto sort = [&] {
        sortedCodes = windowingCodes;
        sortedRates = rates;
        std::stable_sort(sortedCodes.begin(), sortedCodes.end());
        std::stable_sort(sortedRates.begin(), sortedRates.end());
        benchmark::ClobberMemory();
    };
    double rebuilt = 0.0;
    double sorted = 0.0;
    for (auto _ : state)
        std::tie(rebuilt, sorted) = tyx::test::LeastSecondsPerCall(rebuild, sort);
    // Three window modes; the rates of windowing code 0 (every third environment).
    if (controller.getWindowSizes().size() != 3 || controller.getFrameRateList().size() != 86) {
        state.SkipWithError("the rebuilt lists are not those of the environments");
        return;
    }
    state.counters["rebuilds_per_s"] = 1.0 / rebuilt;
    state.counters["sorts_per_s"] = 1.0 / sorted;
    state.counters["vs_stable_sort"] = sorted / rebuilt;
}

} // namespace

BENCHMARK(BM_QuelmUpdateLists)->Unit(benchmark::kMicrosecond)->Iterations(3);

BENCHMARK_MAIN();

// DirectoryList of a store of 100 entries on the Kdw test camera with its file store behind the
// adapter, beside the same feature accesses made directly through the facade (look-up by name and
// the access: the selector, the operation, the execute command and one completion poll, the status,
// the index's maximum, and per entry the index write and the four entry reads). Reports gic_ns,
// direct_ns and ratio (DirectoryList / direct accesses), least times per call.
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kEntries = 100;

void BM_GicDirectoryList(benchmark::State& state) {
    const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera();
    for (int i = 0; i < kEntries; ++i)
        camera.files->stores[1].push_back({"state" + std::to_string(i) + ".st", 1000 + i, 5000 + i, 32});
    CKDWSDKGenICam sdk(camera.gic);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the file camera was refused");
        return;
    }
    tyx::TArray<kdwSDirEntry> entries;
    auto list = [&] {
        benchmark::DoNotOptimize(sdk.DirectoryList(1, nullptr, entries));
        benchmark::DoNotOptimize(entries.size());
    };
    const auto gic = camera.gic;
    long long sum = 0;
    std::size_t count = 0;
    auto direct = [&] {
        sum = 0;
        count = 0;
        gic->GetEnum("DirectorySelector")->setValue(1);
        gic->GetEnum("DirectoryOperationSelector")->setValue(0);
        const auto execute = gic->GetCommand("DirectoryOperationExecute");
        execute->Execute();
        benchmark::DoNotOptimize(execute->IsDone());
        benchmark::DoNotOptimize(gic->GetEnum("DirectoryOperationStatus")->value());
        const long long last = gic->GetInteger("DirectoryEntryIndex")->maxValue();
        for (long long index = 0; index <= last; ++index) {
            gic->GetInteger("DirectoryEntryIndex")->setValue(index);
            const tyx::CString name = gic->GetString("DirectoryEntryName")->value();
            sum += gic->GetInteger("DirectoryEntrySize")->value();
            sum += gic->GetEnum("DirectoryEntryAttrib")->value();
            sum += gic->GetInteger("DirectoryEntryModifiedTime")->value();
            count += name.length() > 0;
        }
        benchmark::DoNotOptimize(sum);
    };
    // Both must read the same listing, or the figure compares different work.
    direct();
    if (sdk.DirectoryList(1, nullptr, entries) != 0 || entries.size() != kEntries || count != kEntries) {
        state.SkipWithError("the listing failed");
        return;
    }
    long long total = 0;
    for (const kdwSDirEntry& e : entries)
        total += e.size + e.attribute + static_cast<long long>(e.timeLastModified);
    if (total != sum) {
        state.SkipWithError("the back-end and the facade disagree");
        return;
    }
    for (auto _ : state)
        list();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(list, direct);
    state.counters["gic_ns"] = ours * 1e9;
    state.counters["direct_ns"] = plain * 1e9;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicDirectoryList);

} // namespace

BENCHMARK_MAIN();

// GetCalInfo with its look-up table of 1,000 points on the Kdw test camera behind the adapter,
// beside the same work made directly: the index write, the description's forty-one reads through
// the facade (look-up by name and the access), the index write and size read of the table's size
// check, and one download of the table's file from store 6 into memory. The tag list is read once
// before timing, as a handle keeps it. Reports gic_ns, direct_ns and ratio (GetCalInfo / direct
// work), least times per call.
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwRegistry.h"
#include "tyx/File.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kPoints = 1000;
constexpr const char* kTag = "CAL-A";

// The description's features after the three texts, in GetCalInfo's order.
std::vector<std::string> FloatAndIntegerFeatures(std::vector<bool>& integer) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name, bool isInteger) {
        names.push_back("CalibrationQuery" + name);
        integer.push_back(isInteger);
    };
    for (const char* f : {"MinTemp", "MaxTemp", "MinRadiance", "MaxRadiance"})
        add(f, false);
    add("MinCounts", true);
    add("MaxCounts", true);
    add("Order", true);
    for (int i = 0; i < 7; ++i)
        add("Coeff" + std::to_string(i), false);
    add("BandpassLow", false);
    add("BahdpassHigh", false);
    add("TempOrder", true);
    for (int i = 0; i < 7; ++i)
        add("TempCoeff" + std::to_string(i), false);
    for (const char* f : {"R", "B", "F", "X", "A1", "A2", "B1", "B2"})
        add(f, false);
    add("FilterID", true);
    add("LUTSize", true);
    add("BackgroundValue", false);
    return names;
}

void BM_GicCalInfoWithTable(benchmark::State& state) {
    const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera();
    std::string table;
    for (unsigned i = 0; i < 2 * kPoints; ++i) {
        const double v = i;
        table.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    camera.files->stores[6].push_back(
        kdw::test::SFakeFile(kTag, static_cast<long long>(table.size()), 0, 32, table));
    kdw::test::SFakeValue size;
    size.integer = kPoints;
    camera.store("CalibrationQueryLUTSizeReg", size);
    kdw::test::SFakeValue tag;
    tag.text = kTag;
    camera.store("CalibrationQueryTag", tag);
    CKDWSDKGenICam sdk(camera.gic);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the file camera was refused");
        return;
    }
    kdwSCalInfo info{};
    if (sdk.GetCalInfo(kTag, &info, true) != 0 || info.lutSize != kPoints || info.lutTable2 == nullptr ||
        info.lutTable2[kPoints - 1] != 2.0 * kPoints - 1) {
        state.SkipWithError("GetCalInfo with its table failed");
        return;
    }
    kdwFree(info.lutTable1);
    kdwFree(info.lutTable2);
    auto ours = [&] {
        kdwSCalInfo record{};
        benchmark::DoNotOptimize(sdk.GetCalInfo(kTag, &record, true));
        kdwFree(record.lutTable1);
        kdwFree(record.lutTable2);
    };
    std::vector<bool> integer;
    const std::vector<std::string> features = FloatAndIntegerFeatures(integer);
    const auto facade = camera.gic;
    std::vector<double> x(kPoints), y(kPoints);
    bool downloaded = true;
    auto direct = [&] {
        double sum = 0;
        facade->GetInteger("CalibrationQueryIndex")->setValue(0);
        for (const char* text :
             {"CalibrationQueryName", "CalibrationQueryLens", "CalibrationQueryLensFilter"}) {
            const tyx::CString value = facade->GetString(text)->value();
            benchmark::DoNotOptimize(value);
        }
        for (std::size_t i = 0; i < features.size(); ++i)
            sum += integer[i] ? static_cast<double>(facade->GetInteger(features[i].c_str())->value())
                              : facade->GetFloat(features[i].c_str())->value();
        facade->GetInteger("CalibrationQueryIndex")->setValue(0);
        sum += static_cast<double>(facade->GetInteger("CalibrationQueryLUTSize")->value());
        const tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
        downloaded = downloaded && sdk.FileDownload(6, kTag, file, CKDWSDKGenICam::Progress()) == 0 &&
                     file->size() >= 16u * kPoints;
        std::memcpy(x.data(), file->data(), 8u * kPoints);
        std::memcpy(y.data(), file->data() + 8u * kPoints, 8u * kPoints);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(y);
    };
    direct();
    if (!downloaded) {
        state.SkipWithError("the direct download failed");
        return;
    }
    for (auto _ : state)
        ours();
    const auto [gic, plain] = tyx::test::LeastSecondsPerCall(ours, direct);
    state.counters["gic_ns"] = gic * 1e9;
    state.counters["direct_ns"] = plain * 1e9;
    state.counters["ratio"] = gic / plain;
}

BENCHMARK(BM_GicCalInfoWithTable);

} // namespace

BENCHMARK_MAIN();

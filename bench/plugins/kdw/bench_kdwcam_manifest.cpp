// Load of a 64-entry calibration manifest from its file beside TinyXML parsing the same file
// alone, on the same thread: what reading every value of every entry into the manifest costs on
// top of the parse. Reports load_us, tinyxml_us and ratio (load / tinyxml).
#include "tyx/cam/kdw/ManifestFile.h"

#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace {

constexpr unsigned kEntries = 64;

void BM_LoadManifest(benchmark::State& state) {
    tyx::test::CTempDir dir("bench-kdwcam-manifest");
    const std::string path = dir.file("manifest.xml");
    CManifestFile manifest;
    manifest.New("QS5410", "EMU-0001");
    for (unsigned i = 0; i < kEntries; ++i) {
        CManifestFile::SCal cal;
        cal.tag = tyx::CString(("cal" + std::to_string(i)).c_str());
        cal.name = cal.tag;
        cal.windowWidth = 640;
        cal.windowHeight = 512;
        cal.readoutMode = static_cast<std::uint8_t>(i % 2);
        cal.integrationWidth = 6250 + i;
        cal.minTemp = -20.0 + i;
        cal.maxTemp = 150.0 + i;
        cal.C1 = 1.5e-5 * (i + 1);
        cal.tempC1 = 0.125 / (i + 1);
        manifest.AddCal(cal);
    }
    const tyx::CString name(path.c_str());
    if (!manifest.Save(name)) {
        state.SkipWithError("the manifest could not be written");
        return;
    }
    CManifestFile loaded;
    auto load = [&] { benchmark::DoNotOptimize(loaded.Load(name)); };
    auto parse = [&] {
        TiXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(path.c_str(), TIXML_ENCODING_UTF8));
        benchmark::DoNotOptimize(document.RootElement());
    };
    for (auto _ : state)
        load();
    if (loaded.GetCalCount() != kEntries) {
        state.SkipWithError("the manifest did not load whole");
        return;
    }
    const auto [ours, peer] = tyx::test::LeastSecondsPerCall(load, parse);
    state.counters["load_us"] = ours * 1e6;
    state.counters["tinyxml_us"] = peer * 1e6;
    state.counters["ratio"] = ours / peer;
}

} // namespace

BENCHMARK(BM_LoadManifest)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

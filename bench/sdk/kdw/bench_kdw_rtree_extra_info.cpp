// GetCameraExtraInfo of the resource-tree back-end over a database tree with two software
// components and two FPGAs (the five FPGA look-ups, 17 values, each read with resGet and its
// attributes looked up when it is an int32, and the component listing) beside the same requests
// made directly on the tree. Reports rows, direct_ns, info_ns and info_ratio (info / direct); the
// two are timed in alternating rounds.
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Only NFPGA and VFPGA have a version node in the tree built below, so the other three look-ups
// exercise the path of an absent node.
const char* const kFpgas[] = {"NFPGA", "VFPGA", "PFPGA", "CFPGA", "SSDFPGA"};

void BM_RTreeExtraInfo(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-extra-info-bench");
    std::vector<tyx::res::test::STreeNode> nodes = {
        {".version.hw.cpld.version", resTypeASCII, "C1"},
        {".version.hw.fpga.versionNFPGA", resTypeASCII, "N1"},
        {".version.hw.fpga.crcNFPGA", resTypeInt32, "3735928559"},
        {".version.hw.fpga.versionVFPGA", resTypeASCII, "V1"},
        {".version.hw.fpga.crcVFPGA", resTypeInt32, "305419896"},
        {".version.hw.fpga.versionDigitizer", resTypeASCII, "D1"},
        {".version.product.fpaSerial", resTypeASCII, "F1"},
        {".version.product.idcaSerial", resTypeASCII, "I1"},
        {".version.product.coolerSerial", resTypeASCII, "K1"},
        {".version.product.flexPartNumber", resTypeASCII, "P1"},
        {".version.product.flexRevision", resTypeInt32, "3"},
        {".version.product.flexSerial", resTypeASCII, "S1"},
        {".version.sw.AppCore.ver", resTypeASCII, "3.1.4"},
        {".version.sw.Loader.ver", resTypeASCII, "1.0"},
        {".version.kits.updater.ver", resTypeASCII, "U1"},
    };
    // Rows 2 and 4 are the two crc nodes, picked by position: a row inserted above them would move
    // the hex hint to another node. In hex, 3735928559 reads DEADBEEF.
    nodes[2].hintHex = true;
    nodes[4].hintHex = true;
    resSResTree* tree = nullptr;
    // Build runs only if the database opened. The tree pointer starts as null, so resDestroy gets
    // a defined value on either failure.
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, nodes) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        // The inner scope ends the back-end's life before resDestroy takes the tree away from
        // under it.
        CKDWSDKRTree sdk(tree);
        std::vector<std::string> values;
        for (const auto& node : nodes)
            values.push_back(node.path);
        const auto readValue = [&](const std::string& path) {
            resSValue value{};
            // The attributes are asked for only when the value is an int32, which holds for three
            // rows here: the two crc nodes and flexRevision.
            if (resGet(tree, path.c_str(), &value) == reserrOk && value.type == resTypeInt32) {
                resSAttributes attributes{};
                benchmark::DoNotOptimize(resGetAttributes(tree, path.c_str(), &attributes));
            }
            // This runs after a failed resGet too, which is why the value is zeroed first.
            resFiniValue(&value);
        };
        const auto direct = [&] {
            for (const char* fpga : kFpgas) {
                // The path is put together inside the timed work, so its string building counts
                // towards direct_ns, while the paths in values are ready beforehand.
                std::string version = ".version.hw.fpga.version";
                version += fpga;
                benchmark::DoNotOptimize(resVerify(tree, version.c_str()));
            }
            for (const std::string& path : values)
                readValue(path);
            char* list = nullptr;
            benchmark::DoNotOptimize(resGetChildren(tree, ".version.sw", &list));
            resFreeString(&list);
        };
        // The list outlives the calls, so that rows can be taken from what the last one left in
        // it.
        tyx::TArray<kdwSInfoEntry> entries;
        const auto info = [&] { benchmark::DoNotOptimize(sdk.GetCameraExtraInfo(entries)); };
        for (auto _ : state)
            info();
        // Results come back in argument order, direct first; swapping the arguments alone would
        // turn the ratio over.
        const auto [directSeconds, infoSeconds] = tyx::test::LeastSecondsPerCall(direct, info);
        state.counters["rows"] = static_cast<double>(entries.size());
        state.counters["direct_ns"] = directSeconds * 1e9;
        state.counters["info_ns"] = infoSeconds * 1e9;
        state.counters["info_ratio"] = infoSeconds / directSeconds;
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeExtraInfo);

} // namespace

BENCHMARK_MAIN();

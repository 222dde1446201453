// QueryNUCInfo of the resource-tree back-end (the file name, the read command, readOk, the header's
// 36 values and its optional ones: 46 requests) beside the same requests made directly on the tree
// with the getters of the same widths, over a database tree. Reports direct_ns, query_ns and
// query_ratio (query / direct); the two are timed in alternating rounds.
#include "TreeFixture.h"
#include "kdw/kdwNUC.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tyx::res::test::STreeNode;

// The closing dot lets a node name be appended as it is: "window.width" gives
// ".system.settings.nuc.query.window.width".
constexpr const char* kBranch = ".system.settings.nuc.query.";

// The kind names the getter's width, not the stored type: U8, U16 and U32 are all stored as int32.
enum class EKind { Text, Bool, U8, U16, U32, F32 };

struct SHeaderNode {
    // Names may hold further dots, so one row can reach into a sub-branch such as nuc or
    // badPixels.
    const char* name; // below the query branch
    EKind kind;
    const char* value;
};

// The header's values in the order the query reads them, the optional ones last.
constexpr SHeaderNode kHeader[] = {
    {"cameraModel", EKind::Text, "Model Seven"},
    {"cameraSerial", EKind::Text, "SN-0042"},
    {"window.xOffset", EKind::U16, "8"},
    {"window.yOffset", EKind::U16, "16"},
    {"window.width", EKind::U16, "640"},
    {"window.height", EKind::U16, "512"},
    {"invert", EKind::Bool, "true"},
    {"revert", EKind::Bool, "false"},
    {"readoutMode", EKind::Text, "ITR"},
    {"integrationWidth", EKind::U32, "1234"},
    {"frameWidth", EKind::U32, "99999"},
    {"filter", EKind::U8, "3"},
    {"detectorBias", EKind::F32, "1.25"},
    {"fpaGainLevel", EKind::U8, "2"},
    {"digitalOffset", EKind::F32, "-4"},
    {"digitalGain", EKind::F32, "1.5"},
    {"analogOffset", EKind::F32, "0.75"},
    {"nuc.type", EKind::Text, "Gain"},
    {"nuc.source", EKind::Text, "Flag"},
    {"nuc.framesToAverage", EKind::U32, "32"},
    {"nuc.detectBadPixels", EKind::Bool, "true"},
    {"nuc.detectTwinklers", EKind::Bool, "false"},
    {"nuc.twinklerFramesToCollect", EKind::U32, "50"},
    {"nuc.twinklerDelta", EKind::U16, "12"},
    {"nuc.adMin", EKind::U16, "200"},
    {"nuc.adMax", EKind::U16, "15000"},
    {"nuc.gainMin", EKind::F32, "0.25"},
    {"nuc.gainMax", EKind::F32, "4"},
    {"badPixels.total", EKind::U32, "500"},
    {"badPixels.twinklers", EKind::U32, "5"},
    {"badPixels.aboveGainMax", EKind::U32, "6"},
    {"badPixels.belowGainMin", EKind::U32, "7"},
    {"badPixels.aboveADMaxSrc1", EKind::U32, "8"},
    {"badPixels.belowADMinSrc1", EKind::U32, "9"},
    {"badPixels.aboveADMaxSrc2", EKind::U32, "10"},
    {"badPixels.belowADMinSrc2", EKind::U32, "11"},
    {"badPixels.factory", EKind::U32, "300"},
    {"badPixels.new", EKind::U32, "200"},
    {"skimmingEnabled", EKind::Bool, "true"},
    {"skimmingVoltage", EKind::F32, "2.5"},
    {"color", EKind::U8, "1"},
    {"detectorBiasCount", EKind::U8, "2"},
    {"detectorBias1", EKind::F32, "3.5"},
};

// Maps a kind to the type its node is stored with. The three integer widths share the default, and
// F32 is stored as a double although it is read back as a 32-bit float. A new kind that is not an
// integer needs its own case, or it would be stored as int32.
std::uint8_t NodeType(EKind kind) {
    switch (kind) {
    case EKind::Text:
        return resTypeASCII;
    case EKind::Bool:
        return resTypeBool;
    case EKind::F32:
        return resTypeDouble;
    default:
        return resTypeInt32;
    }
}

struct SDirectRead {
    // The full path is kept ready, so that the timed direct reads do no joining of strings.
    std::string path;
    EKind kind;
};

// One request of the width the query reads the node with.
void Read(resSResTree* tree, const SDirectRead& node) {
    switch (node.kind) {
    case EKind::Text: {
        // The getter hands over a string that must be given back with resFreeString; doing it here
        // makes the release part of the measured cost.
        char* text = nullptr;
        benchmark::DoNotOptimize(resGetString(tree, node.path.c_str(), &text));
        resFreeString(&text);
        break;
    }
    case EKind::Bool: {
        bool v = false;
        benchmark::DoNotOptimize(resGetBool(tree, node.path.c_str(), &v));
        break;
    }
    case EKind::U8: {
        std::uint8_t v = 0;
        benchmark::DoNotOptimize(resGetUInt8(tree, node.path.c_str(), &v));
        break;
    }
    case EKind::U16: {
        // The table's values have to fit the width they are read with; the largest U16 one is
        // 15000, below the limit of 65535.
        std::uint16_t v = 0;
        benchmark::DoNotOptimize(resGetUInt16(tree, node.path.c_str(), &v));
        break;
    }
    case EKind::U32: {
        std::uint32_t v = 0;
        benchmark::DoNotOptimize(resGetUInt32(tree, node.path.c_str(), &v));
        break;
    }
    case EKind::F32: {
        float v = 0;
        benchmark::DoNotOptimize(resGetFlt32(tree, node.path.c_str(), &v));
        break;
    }
    }
}

void BM_RTreeNucQuery(benchmark::State& state) {
    tyx::test::CTempDir dir("kdw-rtree-nuc-query-bench");
    const std::string branch = kBranch;
    const std::string file = branch + "file", read = branch + "read", readOk = branch + "readOk";
    // Nothing in this benchmark answers the read command, so readOk is stored as true from the
    // start for the query to find.
    std::vector<STreeNode> nodes = {
        {file, resTypeASCII, ""}, {read, resTypeBool, "false"}, {readOk, resTypeBool, "true"}};
    std::vector<SDirectRead> reads;
    // One pass fills both lists, so the stored nodes and the direct reads cannot drift apart. The
    // 43 header rows, with file, read and readOk, make the 46 requests.
    for (const SHeaderNode& node : kHeader) {
        nodes.push_back({branch + node.name, NodeType(node.kind), node.value});
        reads.push_back({branch + node.name, node.kind});
    }
    resSResTree* tree = nullptr;
    // Build is skipped when the database does not open; both failures leave through the same
    // clean-up.
    if (resOpenDB(&tree, dir.file("camera.resdb").c_str()) != reserrOk ||
        tyx::res::test::CTreeFixture::Build(tree, nodes) != reserrOk) {
        state.SkipWithError("no tree");
        resDestroy(tree);
        return;
    }
    {
        CKDWSDKRTree sdk(tree);
        kdwSNUCInfo info{};
        // A zero result alone would not show that the header was filled in, so one value is
        // checked as well: 200 is the text of the "badPixels.new" row, and the two must be changed
        // together.
        if (sdk.QueryNUCInfo("lab", &info) != 0 || info.bpNew != 200) {
            // There is no return here: control falls through to the end of the scope, so the
            // back-end goes first and the tree is still destroyed.
            state.SkipWithError("the query failed");
        } else {
            const auto direct = [&] {
                // The direct side repeats the query's steps in order: file name, read command,
                // readOk, then the header. The query is given "lab", while the node takes the name
                // with its ending, "lab.nuc".
                benchmark::DoNotOptimize(resSetString(tree, file.c_str(), "lab.nuc", true));
                benchmark::DoNotOptimize(resSetBool(tree, read.c_str(), true, true));
                bool ok = false;
                benchmark::DoNotOptimize(resGetBool(tree, readOk.c_str(), &ok));
                for (const SDirectRead& node : reads)
                    Read(tree, node);
            };
            // Each call writes into the same info, so no set-up of the structure is timed.
            const auto query = [&] { benchmark::DoNotOptimize(sdk.QueryNUCInfo("lab", &info)); };
            for (auto _ : state)
                query();
            // The counters come from this separate measurement, not from the loop above, which
            // only feeds the library's own timing.
            const auto [directSeconds, querySeconds] = tyx::test::LeastSecondsPerCall(direct, query);
            // One call is one whole query, so the seconds are only scaled to nanoseconds and not
            // divided by a number of requests.
            state.counters["direct_ns"] = directSeconds * 1e9;
            state.counters["query_ns"] = querySeconds * 1e9;
            state.counters["query_ratio"] = querySeconds / directSeconds;
        }
    }
    resDestroy(tree);
}

BENCHMARK(BM_RTreeNucQuery);

} // namespace

BENCHMARK_MAIN();

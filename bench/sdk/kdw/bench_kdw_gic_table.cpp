// Every getter of the GenICam back-end's feature table called once over the fake node map populated
// from the camera catalogue, beside the same feature reads made directly with the gic functions and
// names built beforehand: the cost of the table's helpers (the object lock, the name built on each
// call, the conversion). Reports direct_ns and table_ns (one round of all getters) and their ratio
// (table / direct).
#include "FakeKdwCatalogue.h"
#include "GicTableRound.h"

#include "genicam/FeatureShapes.h"
#include "genicam/KDWSDKGenICam.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using C = CKDWSDKGenICam;
using kdw::bench::TableRound;

// The same reads with the names the table gives for preset 0.
#define KDW_B_NAME_Plain(feature) feature
// The names are joined by the compiler from adjacent string literals, so feature must itself be a
// literal. "Width" gives "Width" under Plain, "PS0Width" under Preset and "WidthPS0" under
// PresetSuffix, at no cost during a round.
#define KDW_B_NAME_Preset(feature) "PS0" feature
#define KDW_B_NAME_PresetSuffix(feature) feature "PS0"
// Prefix and suffix are also kept apart for rows that walk a list of names: there the name is a
// loop variable, which literal joining cannot handle. Under each naming at most one of the two is
// non-empty.
#define KDW_B_PREFIX_Plain ""
#define KDW_B_PREFIX_Preset "PS0"
#define KDW_B_PREFIX_PresetSuffix ""
#define KDW_B_SUFFIX_Plain ""
#define KDW_B_SUFFIX_Preset ""
#define KDW_B_SUFFIX_PresetSuffix "PS0"

// Turns the feature table into straight-line code: each row macro is defined here as a read, and
// including the table expands its rows in place. The returned codes are OR-ed together, so 0 means
// that every one was 0, while a non-zero result may mix several codes and only tells that
// something failed.
std::uint32_t DirectRound(const GenICamPtr& g) {
    using namespace kdw::genicam;
    std::uint32_t code = 0;
// The braces give each row its own v, so the rows can follow one another in one function. The kind
// supplies both the value type and the reader; op and lock are dropped.
#define KDW_GIC_GET(op, naming, feature, kind, lock)                                                         \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        code |= KDW_GIC_KIND(kind)::Read(g, KDW_B_NAME_##naming(feature), &v);                               \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_VALUE(get, set, naming, feature, kind, lock) KDW_GIC_GET(get, naming, feature, kind, lock)
// The existence check is made for its cost alone: its answer goes nowhere and the read follows
// either way.
#define KDW_GIC_GUARDED(get, set, naming, feature, kind, lock)                                               \
    benchmark::DoNotOptimize(gicExists(g, KDW_B_NAME_##naming(feature)));                                    \
    KDW_GIC_GET(get, naming, feature, kind, lock)
// The query argument is a bare enumerator name, which the macro qualifies with EQuery.
#define KDW_GIC_QUERY(op, feature, query, lock)                                                              \
    {                                                                                                        \
        bool v = false;                                                                                      \
        code |= Query(g, feature, EQuery::query, &v);                                                        \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_TEXT(get, set, naming, feature, lock)                                                        \
    {                                                                                                        \
        char v[80];                                                                                          \
        code |= gicGetString(g, KDW_B_NAME_##naming(feature), v, static_cast<int>(sizeof v));                \
        benchmark::DoNotOptimize(v);                                                                         \
    }
// A null latch skips the execute but not the reads, since the if governs only the single statement
// after it. The latch runs before the loop, ahead of the fields it precedes. These names are
// composed during the round, unlike those of the single-feature rows.
#define KDW_GIC_FIELDS(get, set, naming, kind, lock, latch, commit, ...)                                     \
    if (const char* const before = latch)                                                                    \
        code |=                                                                                              \
            gicExecute(g, CFeatureName(KDW_B_PREFIX_##naming, before, KDW_B_SUFFIX_##naming).c_str(), true); \
    for (const char* name : {__VA_ARGS__}) {                                                                 \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        code |= KDW_GIC_KIND(kind)::Read(                                                                    \
            g, CFeatureName(KDW_B_PREFIX_##naming, name, KDW_B_SUFFIX_##naming).c_str(), &v);                \
        benchmark::DoNotOptimize(v);                                                                         \
    }
// The selector must be written before each read, because the feature is read for the entry
// selected last. Three entries therefore cost three writes and three reads, and the selector stays
// on the last one.
#define KDW_GIC_SELECTED(op, kind, lock, selector, feature, ...)                                             \
    for (const long long entry : {__VA_ARGS__}) {                                                            \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        code |= gicSetEnumValue(g, selector, entry);                                                         \
        code |= KDW_GIC_KIND(kind)::Read(g, feature, &v);                                                    \
        benchmark::DoNotOptimize(v);                                                                         \
    }
// Here the existence check decides the name: own where the node map has it, otherwise common.
#define KDW_GIC_FALLBACK(get, set, kind, lock, own, common)                                                  \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        code |= KDW_GIC_KIND(kind)::Read(g, gicExists(g, own) ? own : common, &v);                           \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_CODE_TEXT(op, kind, lock, codeFeature, textFeature)                                          \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        char text[80];                                                                                       \
        code |= KDW_GIC_KIND(kind)::Read(g, codeFeature, &v);                                                \
        code |= gicGetString(g, textFeature, text, static_cast<int>(sizeof text));                           \
        benchmark::DoNotOptimize(v);                                                                         \
        benchmark::DoNotOptimize(text);                                                                      \
    }
#include "genicam/FeatureTable.inc"
    return code;
}

// The seconds of one call of f.
template <class F> double Seconds(F&& f) {
    // A steady clock never runs backwards, so a change of the system time cannot distort or negate
    // the interval.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TableGetters(benchmark::State& state) {
    const auto map = kdw::test::CatalogueCamera(1);
    CKDWSDKGenICam sdk(map);
    // One untimed round of each side must return 0 first, so that no failing read enters the
    // figures. Init comes first in the condition, and the rounds are not run if it fails.
    if (sdk.Init(0) != 0 || TableRound(sdk) != 0 || DirectRound(map) != 0) {
        state.SkipWithError("a getter failed on the catalogue camera");
        return;
    }
    // Any conversion from the map's own pointer type happens once here, outside the timed calls.
    // The map is still needed under its own type for ClearLog.
    const GenICamPtr g = map;
    // The fake logs every access and its heap grows slower over a run: each round starts from an
    // empty log, and the two sides are timed in alternation, the least of each kept, so that
    // neither pays for the other's history.
    for (auto _ : state) {
        // This clearing falls inside the library's own timing of the loop; the reported counters
        // come from the rounds below, where it stays outside the measured call.
        map->ClearLog();
        benchmark::DoNotOptimize(TableRound(sdk));
    }
    // The start value of 1e9 seconds is longer than any round, so the first measurement always
    // replaces it.
    double direct = 1e9, table = 1e9;
    for (int round = 0; round < 400; ++round) {
        map->ClearLog();
        // The least time is kept because interruptions can only lengthen a round.
        direct = std::min(direct, Seconds([&] { benchmark::DoNotOptimize(DirectRound(g)); }));
        map->ClearLog();
        table = std::min(table, Seconds([&] { benchmark::DoNotOptimize(TableRound(sdk)); }));
    }
    // Seconds become nanoseconds: 0.00002 s is reported as 20000. The ratio needs no scaling; a
    // table round of 30 µs against a direct one of 20 µs gives 1.5.
    state.counters["direct_ns"] = direct * 1e9;
    state.counters["table_ns"] = table * 1e9;
    state.counters["ratio"] = table / direct;
}

BENCHMARK(BM_TableGetters);

} // namespace

BENCHMARK_MAIN();

// Loading configuration stores whose one element holds 10k, 100k and 1M keys (or child nodes),
// beside TinyXML parsing the same XML text alone, in the same run. The counter "time_ratio" is
// the store's least load time over TinyXML's least parse time; "limit" is the most it may be. The
// INI store loads the same keys from its own text and is set beside the same XML parse.
#include "tyx/INIStore.h"
#include "tyx/XMLStore.h"
#include "tyx/test/Timing.h"

#include <tinyxml.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double kLimit = 3.0;

enum class EShape { Keys, Nodes };

std::string xmlText(EShape shape, long count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n";
    char line[96];
    for (long i = 0; i < count; ++i) {
        if (shape == EShape::Keys)
            std::snprintf(line, sizeof line, "    <key name=\"key%07ld\" value=\"%ld\"/>\n", i, i * 7);
        else
            std::snprintf(line, sizeof line,
                          "    <node name=\"node%07ld\"><key name=\"v\" value=\"%ld\"/></node>\n", i, i);
        text += line;
    }
    return text + "</configuration>\n";
}

std::string iniText(long count) {
    std::string text;
    char line[64];
    for (long i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "key%07ld=%ld\n", i, i * 7);
        text += line;
    }
    return text;
}

// The least seconds of load and of TinyXML's parse of xml, in alternating rounds so that a busy
// stretch of the machine meets both.
template <class Load> void compare(benchmark::State& state, const std::string& xml, Load&& load) {
    auto parse = [&] {
        TiXmlDocument document;
        document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(document.RootElement());
    };
    for (auto _ : state)
        load();
    double ours = std::numeric_limits<double>::infinity();
    double peer = ours;
    for (int round = 0; round < 3; ++round) {
        ours = std::min(ours, tyx::test::SecondsPerCall(load));
        peer = std::min(peer, tyx::test::SecondsPerCall(parse));
    }
    state.counters["load_ms"] = ours * 1e3;
    state.counters["tinyxml_ms"] = peer * 1e3;
    state.counters["time_ratio"] = ours / peer;
    state.counters["limit"] = kLimit;
}

// Loads a Store from text, which holds state.range(0) keys or nodes (by shape), beside TinyXML
// parsing the XML rendering of the same.
template <class Store> void loadStore(benchmark::State& state, EShape shape, const std::string& text) {
    const std::string xml = xmlText(shape, state.range(0));
    const tyx::CString loaded(text);
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    compare(state, xml, [&] {
        Store store;
        const bool ok =
            store.LoadFromString(loaded) &&
            (shape == EShape::Keys ? store.GetKeyNames().size() : store.GetNodeNames().size()) == count;
        if (!ok)
            state.SkipWithError("the store did not load");
    });
}

void BM_XmlStoreKeys(benchmark::State& state) {
    loadStore<tyx::CXMLStore>(state, EShape::Keys, xmlText(EShape::Keys, state.range(0)));
}

void BM_XmlStoreNodes(benchmark::State& state) {
    loadStore<tyx::CXMLStore>(state, EShape::Nodes, xmlText(EShape::Nodes, state.range(0)));
}

void BM_IniStoreKeys(benchmark::State& state) {
    loadStore<tyx::CINIStore>(state, EShape::Keys, iniText(state.range(0)));
}

// 10k, 100k and 1M keys or nodes, one load each (a load of 1M takes seconds).
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_XmlStoreKeys)->Apply(Sizes);
BENCHMARK(BM_XmlStoreNodes)->Apply(Sizes);
BENCHMARK(BM_IniStoreKeys)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();

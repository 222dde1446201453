// The GenICam interpreter's two costs that matter at run time.
//
// BM_LoadXml: loading a generated description of some thousand features (every kind, with
// formulas and categories). Counter "features_per_s"; "vs_bare_parse" is the load time divided
// by the time TinyXML alone needs to parse the same text (the share of the cost that is the
// interpreter's own).
//
// BM_ReadFormulaInteger: reading an IntSwissKnife over two integer registers and an enumeration
// (the payload size formula of a typical camera), the registers answered from their caches.
// Counter "reads_per_s"; "vs_cached_register" is the time of one formula read divided by the time
// of one read of a cached integer register.
//
// BM_SharedSubGraphs: one facade access to the top of a description in which every node refers
// to the one below it twice: 27 IntConverters chained pairwise (value and a formula variable),
// read, and 19 Integers whose pValue and pIsAvailable name the one below, asked isReadable. Each
// node is evaluated once per access, so the cost grows with the nodes, not the paths (2^27).
// Counter "vs_10ms_limit": the time of one access divided by 10 ms.
#include "TinyGenICam.h"
#include "TinyNodeKinds.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>

using namespace tyx::cam::gic;

namespace {

// A register space that answers every read from memory.
class CMemoryPort : public IPort {
public:
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::uint32_t i = 0; i < length; ++i)
            out[i] = m_bytes[(address + i) & 0xFFFF];
        return true;
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        for (std::uint32_t i = 0; i < length; ++i)
            m_bytes[(address + i) & 0xFFFF] = in[i];
        return true;
    }
    void SetBE32(std::uint64_t address, std::uint32_t v) {
        const std::uint8_t b[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                   std::uint8_t(v)};
        Write(address, b, 4);
    }

private:
    std::uint8_t m_bytes[0x10000] = {};
};

constexpr int kGroups = 500;

std::string LargeDescription() {
    std::string x =
        "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"Bench\">\n<Category Name=\"Root\">";
    for (int g = 0; g < kGroups; ++g)
        x += "<pFeature>C" + std::to_string(g) + "</pFeature>";
    x += "</Category>\n";
    for (int g = 0; g < kGroups; ++g) {
        const std::string n = std::to_string(g), a = std::to_string(g * 16);
        x += "<Category Name=\"C" + n + "\"><pFeature>W" + n + "</pFeature><pFeature>M" + n +
             "</pFeature><pFeature>P" + n +
             "</pFeature></Category>\n"
             "<Integer Name=\"W" +
             n + "\"><Description>width " + n + "</Description><pValue>WR" + n +
             "</pValue><Min>1</Min><Max>4096</Max><Inc>1</Inc></Integer>\n"
             "<IntReg Name=\"WR" +
             n + "\"><Address>" + a +
             "</Address><Length>4</Length><AccessMode>RW</AccessMode>"
             "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n"
             "<Enumeration Name=\"M" +
             n +
             "\"><EnumEntry Name=\"Off\"><Value>0</Value></EnumEntry>"
             "<EnumEntry Name=\"On\"><Value>1</Value></EnumEntry><pValue>MR" +
             n +
             "</pValue></Enumeration>\n"
             "<IntReg Name=\"MR" +
             n + "\"><Address>" + std::to_string(g * 16 + 4) +
             "</Address><Length>4</Length>"
             "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n"
             "<IntSwissKnife Name=\"P" +
             n + "\"><pVariable Name=\"W\">W" + n + "</pVariable><pVariable Name=\"M\">M" + n +
             "</pVariable><Formula>W * (M + 1) / 8</Formula></IntSwissKnife>\n"
             "<Converter Name=\"F" +
             n +
             "\"><FormulaTo>FROM * 1000</FormulaTo><FormulaFrom>TO / 1000</FormulaFrom>"
             "<pValue>WR" +
             n + "</pValue></Converter>\n";
    }
    x += "</RegisterDescription>\n";
    return x;
}

const std::string& Description() {
    static const std::string text = LargeDescription();
    return text;
}

void BM_LoadXml(benchmark::State& state) {
    const std::string& text = Description();
    // The peer: TinyXML parsing the same text, nothing else.
    const auto peerStart = std::chrono::steady_clock::now();
    constexpr int kPeerRuns = 5;
    for (int i = 0; i < kPeerRuns; ++i) {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        benchmark::DoNotOptimize(doc.RootElement());
    }
    const double peer =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - peerStart).count() / kPeerRuns;

    std::uint32_t features = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CTinyGenICam map;
        map.LoadXMLFromString(text.c_str(), "bench.xml");
        features = map.featureCount();
        benchmark::DoNotOptimize(features);
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["features_per_s"] = benchmark::Counter(
        static_cast<double>(features) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_bare_parse"] = ours / peer;
}
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond);

void BM_ReadFormulaInteger(benchmark::State& state) {
    CMemoryPort port;
    CTinyGenICam map;
    map.Connect(&port, nullptr);
    map.LoadXMLFromString(Description().c_str(), "bench.xml");
    port.SetBE32(0, 640);
    port.SetBE32(4, 1);
    auto payload = map.feature("P0").cast<ITinyInteger>();
    auto reg = map.feature("WR0").cast<ITinyInteger>();

    constexpr int kPeerReads = 200000;
    const auto peerStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kPeerReads; ++i)
        benchmark::DoNotOptimize(reg->InternalValue());
    const double peer =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - peerStart).count() / kPeerReads;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(payload->InternalValue());
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    if (payload->InternalValue() != 160)
        state.SkipWithError("wrong payload size");
    state.counters["reads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_cached_register"] = ours / peer;
}
BENCHMARK(BM_ReadFormulaInteger);

// The two shapes, each over one register at 0x10. Texts are appended piece by piece.
std::string SharedShape(bool converters) {
    std::string body = "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"B\">";
    body += "<IntReg Name=\"R\"><Address>0x10</Address><Length>4</Length><Sign>Unsigned</Sign>"
            "<Endianess>BigEndian</Endianess></IntReg>";
    const int levels = converters ? 27 : 19;
    const char* prefix = converters ? "C" : "I";
    for (int i = 0; i < levels; ++i) {
        std::string name(prefix);
        name += std::to_string(i);
        std::string below(i == 0 ? "R" : prefix);
        if (i != 0)
            below += std::to_string(i - 1);
        if (converters) {
            body += "<IntConverter Name=\"";
            body += name;
            body += "\"><pVariable Name=\"B\">";
            body += below;
            body += "</pVariable><pValue>";
            body += below;
            body +=
                "</pValue><FormulaTo>FROM</FormulaTo><FormulaFrom>TO + B - B</FormulaFrom></IntConverter>";
        } else {
            body += "<Integer Name=\"";
            body += name;
            body += "\">";
            if (i != 0) {
                body += "<pIsAvailable>";
                body += below;
                body += "</pIsAvailable>";
            }
            body += "<pValue>";
            body += below;
            body += "</pValue></Integer>";
        }
    }
    body += "</RegisterDescription>";
    return body;
}

void BM_SharedSubGraphs(benchmark::State& state) {
    const bool converters = state.range(0) == 0;
    CMemoryPort port;
    CTinyGenICam map;
    map.Connect(&port, nullptr);
    map.LoadXMLFromString(SharedShape(converters).c_str(), "shared.xml");
    port.SetBE32(0x10, 1);
    const tyx::TSharedPtr<IInteger> top = map.feature(converters ? "C26" : "I18").cast<IInteger>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (converters)
            benchmark::DoNotOptimize(top->value());
        else
            benchmark::DoNotOptimize(top->isReadable());
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.SetLabel(converters ? "27 converters, value" : "19 integers, isReadable");
    state.counters["vs_10ms_limit"] = ours / 0.010;
}
BENCHMARK(BM_SharedSubGraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// QueryNUCInfo of a stored colour NUC with two detector biases on the Kdw test camera behind the
// adapter, beside the same accesses made directly through the facade (look-up by name and the
// access), the query's fifty or so: the name, the query command and one completion poll, the
// status, the two texts, the thirty-eight header fields, the colour's availability and value, the
// bias index's maximum, the index write and the second bias (49 in all). Reports gic_ns, direct_ns and ratio
// (QueryNUCInfo / direct accesses), least times per call.
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

namespace {

// The header fields after the texts, in the query's order, by the kind the camera gives them.
enum EKind { Integer, Boolean, Float, Enumeration };
struct SField {
    const char* name;
    EKind kind;
};
const SField kFields[] = {
    {"CorrectionQueryOffsetX", Integer},
    {"CorrectionQueryOffsetY", Integer},
    {"CorrectionQueryWidth", Integer},
    {"CorrectionQueryHeight", Integer},
    {"CorrectionQueryReverseY", Boolean},
    {"CorrectionQueryReverseX", Boolean},
    {"CorrectionQueryFrameSyncMode", Enumeration},
    {"CorrectionQueryIntegrationWidth", Integer},
    {"CorrectionQueryFrameWidth", Integer},
    {"CorrectionQueryFilterID", Integer},
    {"CorrectionQueryDetectorBias", Float},
    {"CorrectionQueryGainLevel", Integer},
    {"CorrectionQueryDigitalOffset", Float},
    {"CorrectionQueryDigitalGain", Float},
    {"CorrectionQueryAnalogOffset", Float},
    {"CorrectionQuerySkimmingEnabled", Boolean},
    {"CorrectionQuerySkimmingVoltage", Float},
    {"CorrectionQueryType", Enumeration},
    {"CorrectionQuerySource", Enumeration},
    {"CorrectionQueryNumFrames", Integer},
    {"CorrectionQueryDetectBadPixels", Boolean},
    {"CorrectionQueryDetectTwinklingPixels", Boolean},
    {"CorrectionQueryTwinklerNumFrames", Integer},
    {"CorrectionQueryTwinklerDelta", Integer},
    {"CorrectionQueryADMin", Integer},
    {"CorrectionQueryADMax", Integer},
    {"CorrectionQueryGainMin", Float},
    {"CorrectionQueryGainMax", Float},
    {"CorrectionQueryBadPixelTotal", Integer},
    {"CorrectionQueryBadPixelTwinklers", Integer},
    {"CorrectionQueryBadPixelFactory", Integer},
    {"CorrectionQueryBadPixelNew", Integer},
    {"CorrectionQueryBadPixelAboveGainMax", Integer},
    {"CorrectionQueryBadPixelBelowGainMin", Integer},
    {"CorrectionQueryBadPixelAboveADMaxSource1", Integer},
    {"CorrectionQueryBadPixelBelowADMinSource1", Integer},
    {"CorrectionQueryBadPixelAboveADMaxSource2", Integer},
    {"CorrectionQueryBadPixelBelowADMinSource2", Integer},
};

// The query's accesses: three to start it and one completion poll, two texts, the fields, five for
// the colour and the second bias.
constexpr int kAccesses = 4 + 2 + static_cast<int>(std::size(kFields)) + 5;
static_assert(kAccesses == 49);

void BM_GicQueryNUCInfo(benchmark::State& state) {
    const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera();
    kdw::test::SFakeNucHeader header;
    header.values["CorrectionQueryDeviceModel"].text = "KdwModel";
    header.values["CorrectionQueryDeviceID"].text = "K0001234";
    header.values["CorrectionQueryWidth"].integer = 640;
    header.values["CorrectionQueryHeight"].integer = 512;
    header.values["CorrectionQueryColor"].integer = 1;
    header.values["CorrectionQueryDetectorBiasIndexMax"].integer = 1;
    header.biases = {1.25, 2.5};
    (*camera.nucHeaders)["n1"] = header;
    CKDWSDKGenICam sdk(camera.gic);
    if (sdk.Init(0) != 0) {
        state.SkipWithError("the file camera was refused");
        return;
    }
    kdwSNUCInfo info{};
    auto query = [&] {
        benchmark::DoNotOptimize(sdk.QueryNUCInfo("n1", &info));
        benchmark::DoNotOptimize(info);
    };
    const auto facade = camera.gic;
    double sum = 0;
    int accesses = 0;
    auto direct = [&] {
        sum = 0;
        accesses = 0;
        facade->GetString("CorrectionQueryName")->setValue("n1");
        const auto execute = facade->GetCommand("CorrectionQueryExecute");
        execute->Execute();
        benchmark::DoNotOptimize(execute->IsDone());
        sum += static_cast<double>(facade->GetEnum("CorrectionQueryStatus")->value());
        const tyx::CString model = facade->GetString("CorrectionQueryDeviceModel")->value();
        const tyx::CString serial = facade->GetString("CorrectionQueryDeviceID")->value();
        benchmark::DoNotOptimize(model);
        benchmark::DoNotOptimize(serial);
        accesses += 6;
        for (const SField& f : kFields) {
            switch (f.kind) {
            case Integer:
                sum += static_cast<double>(facade->GetInteger(f.name)->value());
                break;
            case Boolean:
                sum += facade->GetBoolean(f.name)->value() ? 1 : 0;
                break;
            case Float:
                sum += facade->GetFloat(f.name)->value();
                break;
            case Enumeration:
                sum += static_cast<double>(facade->GetEnum(f.name)->value());
                break;
            }
            ++accesses;
        }
        const auto colour = facade->GetInteger("CorrectionQueryColor");
        if (colour->isAvailable())
            sum += static_cast<double>(colour->value());
        sum += static_cast<double>(facade->GetInteger("CorrectionQueryDetectorBiasIndexMax")->value());
        facade->GetInteger("CorrectionQueryDetectorBiasIndex")->setValue(1);
        sum += facade->GetFloat("CorrectionQueryDetectorBias")->value();
        accesses += 5;
        benchmark::DoNotOptimize(sum);
    };
    // Both must do the same work: the query succeeds with both biases, and the direct accesses are
    // as many as the query's.
    direct();
    if (sdk.QueryNUCInfo("n1", &info) != 0 || info.fpaBiasCount != 2 || info.fpaBias1 != 2.5f) {
        state.SkipWithError("QueryNUCInfo failed");
        return;
    }
    if (accesses != kAccesses) {
        state.SkipWithError("the direct accesses are not the query's fifty");
        return;
    }
    for (auto _ : state)
        query();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(query, direct);
    state.counters["gic_ns"] = ours * 1e9;
    state.counters["direct_ns"] = plain * 1e9;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_GicQueryNUCInfo);

} // namespace

BENCHMARK_MAIN();

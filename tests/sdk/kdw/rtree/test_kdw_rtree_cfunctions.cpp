// The C functions of the acquisition settings, clock and timing maths, identity, temperatures,
// clocks, synchronisation and frame-rate bounds, each once on a handle that kdwCreateResTreeEx made
// over a camera tree the test server serves over TCP: every one reaches the resource-tree
// back-end and answers 0 (a setter writes back what its getter read).
#include "CameraTree.h"
#include "TestTransports.h"

#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace {

constexpr unsigned char kPreset = 1;

// A getter with only outputs, or with the preset first.
template <class... A> std::uint32_t ReadOutputs(void* h, std::uint32_t (*get)(void*, A*...)) {
    std::tuple<A...> v{};
    return std::apply([&](A&... x) { return get(h, &x...); }, v);
}
template <class... A> std::uint32_t ReadOutputs(void* h, std::uint32_t (*get)(void*, unsigned char, A*...)) {
    std::tuple<A...> v{};
    return std::apply([&](A&... x) { return get(h, kPreset, &x...); }, v);
}

// The setter given what the getter read.
template <class... A>
std::uint32_t RoundTrip(void* h, std::uint32_t (*get)(void*, A*...), std::uint32_t (*set)(void*, A...)) {
    std::tuple<A...> v{};
    if (const std::uint32_t code = std::apply([&](A&... x) { return get(h, &x...); }, v))
        return code;
    return std::apply([&](A&... x) { return set(h, x...); }, v);
}
template <class... A>
std::uint32_t RoundTrip(void* h, std::uint32_t (*get)(void*, unsigned char, A*...),
                        std::uint32_t (*set)(void*, unsigned char, A...)) {
    std::tuple<A...> v{};
    if (const std::uint32_t code = std::apply([&](A&... x) { return get(h, kPreset, &x...); }, v))
        return code;
    return std::apply([&](A&... x) { return set(h, kPreset, x...); }, v);
}

struct SCFunction {
    const char* name;
    std::uint32_t (*call)(void* handle);
};

#define KDW_READ(f)                                                                                          \
    SCFunction {                                                                                             \
#f, [](void* h) { return ReadOutputs(h, f); }                                                        \
    }
#define KDW_ROUND_TRIP(get, set)                                                                             \
    SCFunction {                                                                                             \
#set, [](void* h) { return RoundTrip(h, get, set); }                                                 \
    }
// A call of its own; the locals it may deliver into.
#define KDW_CALL(f, expression)                                                                              \
    SCFunction {                                                                                             \
#f, [](void* h) -> std::uint32_t {                                                                   \
            [[maybe_unused]] double hz = 0;                                                                  \
            [[maybe_unused]] unsigned int clocks = 0;                                                        \
            [[maybe_unused]] bool flag = false;                                                              \
            [[maybe_unused]] char text[257] = {};                                                            \
            [[maybe_unused]] unsigned int integration[4] = {10000, 10001, 10002, 10003};                     \
            [[maybe_unused]] bool enabled[4] = {false, true, false, true};                                   \
            return expression;                                                                               \
        }       \
    }

const SCFunction kFunctions[] = {
    KDW_READ(kdwGetWindow),
    KDW_ROUND_TRIP(kdwGetWindow, kdwSetWindow),
    KDW_READ(kdwGetWindowLimits),
    KDW_READ(kdwGetIntegrationWidth),
    KDW_ROUND_TRIP(kdwGetIntegrationWidth, kdwSetIntegrationWidth),
    KDW_READ(kdwGetIntegrationTime),
    KDW_ROUND_TRIP(kdwGetIntegrationTime, kdwSetIntegrationTime),
    KDW_READ(kdwGetFrameWidth),
    KDW_ROUND_TRIP(kdwGetFrameWidth, kdwSetFrameWidth),
    KDW_READ(kdwGetFrameRate),
    KDW_ROUND_TRIP(kdwGetFrameRate, kdwSetFrameRate),
    KDW_READ(kdwGetPresetSequencingMode),
    KDW_ROUND_TRIP(kdwGetPresetSequencingMode, kdwSetPresetSequencingMode),
    KDW_READ(kdwGetSuperframeWidth),
    KDW_ROUND_TRIP(kdwGetSuperframeWidth, kdwSetSuperframeWidth),
    KDW_READ(kdwGetSuperframeRate),
    KDW_ROUND_TRIP(kdwGetSuperframeRate, kdwSetSuperframeRate),
    KDW_READ(kdwGetActivePreset),
    KDW_ROUND_TRIP(kdwGetActivePreset, kdwSetActivePreset),
    KDW_READ(kdwGetInvertEnabled),
    KDW_ROUND_TRIP(kdwGetInvertEnabled, kdwSetInvertEnabled),
    KDW_READ(kdwGetRevertEnabled),
    KDW_ROUND_TRIP(kdwGetRevertEnabled, kdwSetRevertEnabled),
    KDW_CALL(kdwGetCameraSN, kdwGetCameraSN(h, text, sizeof text)),
    KDW_CALL(kdwSetCameraSN, kdwSetCameraSN(h, "SN-7")),
    KDW_CALL(kdwGetCameraModel, kdwGetCameraModel(h, text, sizeof text)),
    KDW_CALL(kdwSetCameraModel, kdwSetCameraModel(h, "Model 7")),
    KDW_READ(kdwGetCameraType),
    KDW_ROUND_TRIP(kdwGetCameraType, kdwSetCameraType),
    KDW_READ(kdwGetCameraSubtype),
    KDW_ROUND_TRIP(kdwGetCameraSubtype, kdwSetCameraSubtype),
    KDW_READ(kdwGetDetectorType),
    KDW_ROUND_TRIP(kdwGetDetectorType, kdwSetDetectorType),
    KDW_READ(kdwGetReadout),
    KDW_ROUND_TRIP(kdwGetReadout, kdwSetReadout),
    KDW_READ(kdwGetVariant),
    KDW_ROUND_TRIP(kdwGetVariant, kdwSetVariant),
    KDW_READ(kdwGetDigitalGain),
    KDW_ROUND_TRIP(kdwGetDigitalGain, kdwSetDigitalGain),
    KDW_READ(kdwGetDigitalOffset),
    KDW_ROUND_TRIP(kdwGetDigitalOffset, kdwSetDigitalOffset),
    KDW_READ(kdwGetDwellCount),
    KDW_ROUND_TRIP(kdwGetDwellCount, kdwSetDwellCount),
    KDW_READ(kdwGetDwellCounts),
    KDW_ROUND_TRIP(kdwGetDwellCounts, kdwSetDwellCounts),
    KDW_READ(kdwGetSubframeEnabled),
    KDW_ROUND_TRIP(kdwGetSubframeEnabled, kdwSetSubframeEnabled),
    KDW_READ(kdwGetSubframesEnabled),
    KDW_ROUND_TRIP(kdwGetSubframesEnabled, kdwSetSubframesEnabled),
    KDW_READ(kdwGetFPAColdTemperature),
    KDW_ROUND_TRIP(kdwGetFPAColdTemperature, kdwSetFPAColdTemperature),
    KDW_READ(kdwGetFPATemperature),
    KDW_READ(kdwGetBoardTemperatures),
    KDW_READ(kdwGetVqTemperatures),
    KDW_READ(kdwGetYxTemperatures),
    KDW_READ(kdwGetTzTemperatures),
    KDW_READ(kdwGetLensTemperature),
    KDW_READ(kdwGetRealTimeClock),
    KDW_ROUND_TRIP(kdwGetRealTimeClock, kdwSetRealTimeClock),
    KDW_READ(kdwGetIRIGTime),
    KDW_ROUND_TRIP(kdwGetIRIGTime, kdwSetIRIGTime),
    KDW_READ(kdwGetIRIGLocked),
    KDW_READ(kdwGetFrameSyncMode),
    KDW_ROUND_TRIP(kdwGetFrameSyncMode, kdwSetFrameSyncMode),
    KDW_READ(kdwGetFrameSyncSource),
    KDW_ROUND_TRIP(kdwGetFrameSyncSource, kdwSetFrameSyncSource),
    KDW_READ(kdwGetFrameSyncPolarity),
    KDW_ROUND_TRIP(kdwGetFrameSyncPolarity, kdwSetFrameSyncPolarity),
    KDW_READ(kdwGetFrameSyncDelay),
    KDW_ROUND_TRIP(kdwGetFrameSyncDelay, kdwSetFrameSyncDelay),
    KDW_READ(kdwGetSupportedGainLevels),
    KDW_READ(kdwGetGainLevel),
    KDW_ROUND_TRIP(kdwGetGainLevel, kdwSetGainLevel),
    KDW_READ(kdwGetTriggerSource),
    KDW_ROUND_TRIP(kdwGetTriggerSource, kdwSetTriggerSource),
    KDW_READ(kdwGetTriggerPolarity),
    KDW_ROUND_TRIP(kdwGetTriggerPolarity, kdwSetTriggerPolarity),
    KDW_READ(kdwGetTriggerDelay),
    KDW_ROUND_TRIP(kdwGetTriggerDelay, kdwSetTriggerDelay),
    KDW_READ(kdwGetSequenceCount),
    KDW_ROUND_TRIP(kdwGetSequenceCount, kdwSetSequenceCount),
    KDW_READ(kdwGetInternalTriggerWidth),
    KDW_ROUND_TRIP(kdwGetInternalTriggerWidth, kdwSetInternalTriggerWidth),
    KDW_READ(kdwGetInternalTriggerRate),
    KDW_ROUND_TRIP(kdwGetInternalTriggerRate, kdwSetInternalTriggerRate),
    KDW_READ(kdwGetTriggerMode),
    KDW_ROUND_TRIP(kdwGetTriggerMode, kdwSetTriggerMode),
    KDW_CALL(kdwRearmTrigger, kdwRearmTrigger(h)),
    KDW_CALL(kdwSoftwareTrigger, kdwSoftwareTrigger(h)),
    KDW_READ(kdwGetIRIGTriggerTime),
    KDW_ROUND_TRIP(kdwGetIRIGTriggerTime, kdwSetIRIGTriggerTime),
    KDW_READ(kdwGetIntegrateOutPolarity),
    KDW_ROUND_TRIP(kdwGetIntegrateOutPolarity, kdwSetIntegrateOutPolarity),
    KDW_READ(kdwGetIRIGLatchSource),
    KDW_ROUND_TRIP(kdwGetIRIGLatchSource, kdwSetIRIGLatchSource),
    KDW_READ(kdwGetSaturationCountThreshold),
    KDW_ROUND_TRIP(kdwGetSaturationCountThreshold, kdwSetSaturationCountThreshold),
    KDW_READ(kdwGetSaturationPixelThreshold),
    KDW_ROUND_TRIP(kdwGetSaturationPixelThreshold, kdwSetSaturationPixelThreshold),
    KDW_READ(kdwGetSaturatedPixels),
    KDW_READ(kdwGetSaturatedFlag),
    KDW_READ(kdwGetSyncOutSource),
    KDW_ROUND_TRIP(kdwGetSyncOutSource, kdwSetSyncOutSource),
    KDW_READ(kdwGetSyncOutDelay),
    KDW_ROUND_TRIP(kdwGetSyncOutDelay, kdwSetSyncOutDelay),
    KDW_READ(kdwGetSyncOutPolarity),
    KDW_ROUND_TRIP(kdwGetSyncOutPolarity, kdwSetSyncOutPolarity),
    KDW_READ(kdwGetFlagTemperature),
    KDW_CALL(kdwClocksToHertz, kdwClocksToHertz(h, 200000, &hz)),
    KDW_CALL(kdwHertzToClocks, kdwHertzToClocks(h, 60.0, &clocks)),
    KDW_CALL(kdwSnapHertz, kdwSnapHertz(h, 60.0, &hz)),
    KDW_CALL(kdwClocksToMilliseconds, kdwClocksToMilliseconds(h, 5000, &hz)),
    KDW_CALL(kdwMillisecondsToClocks, kdwMillisecondsToClocks(h, 0.5, &clocks)),
    KDW_CALL(kdwSnapMilliseconds, kdwSnapMilliseconds(h, 0.5, &hz)),
    KDW_READ(kdwGetMinFrameWidth),
    KDW_READ(kdwGetMaxFrameWidth),
    KDW_READ(kdwGetMinIntWidth),
    KDW_READ(kdwGetMaxIntWidth),
    KDW_CALL(kdwCalcDataWidth, kdwCalcDataWidth(h, &clocks, 640, 512)),
    KDW_CALL(kdwCalcMinFrameWidth, kdwCalcMinFrameWidth(h, &clocks, 640, 512)),
    KDW_CALL(kdwCalcMinFrameWidthEx, kdwCalcMinFrameWidthEx(h, &clocks, 640, 512, 10000, true)),
    KDW_CALL(kdwCalcMinSuperframeWidth,
             kdwCalcMinSuperframeWidth(h, &clocks, 640, 512, integration, enabled, true)),
    KDW_CALL(kdwCalcMaxIntWidth, kdwCalcMaxIntWidth(h, &clocks, 200000)),
    KDW_CALL(kdwIsITR, kdwIsITR(h, 640, 512, 10000, 200000, &flag)),
    KDW_CALL(kdwNeedITR, kdwNeedITR(h, 1, 0, &flag)),
    KDW_READ(kdwNeedITREx),
    KDW_CALL(kdwBoundSuperframeRate, kdwBoundSuperframeRate(h, false)),
    KDW_CALL(kdwBoundFrameRate, kdwBoundFrameRate(h, 1, false)),
    KDW_CALL(kdwBoundFrameRates, kdwBoundFrameRates(h)),
};

TEST(RTreeCFunctions, EachOnceOverTCP) {
    tyx::test::CTempDir dir("kdw-rtree-c");
    const std::string file = dir.file("camera.resdb");
    ASSERT_EQ(0, tyx::res::test::CTreeFixture::Write(file, kdw::test::CameraTreeNodes()));
    tyx::res::test::CTransportFixture transport;
    resSResTree* tree = nullptr;
    ASSERT_EQ(0, transport.Open(tyx::res::test::ETransport::TCP, file, dir.path(), &tree));
    void* handle = nullptr;
    ASSERT_EQ(0u, kdwCreateResTreeEx(&handle, tree, 0));
    for (const SCFunction& f : kFunctions)
        EXPECT_EQ(0u, f.call(handle)) << f.name;
    // The answers are the camera's: a rate read back through the C layer.
    double hertz = 0;
    ASSERT_EQ(0u, kdwSetFrameRate(handle, 2, 60.0));
    ASSERT_EQ(0u, kdwGetFrameRate(handle, 2, &hertz));
    EXPECT_DOUBLE_EQ(10000000.0 / 166667.0, hertz);
    EXPECT_EQ(0u, kdwDestroy(handle));
    transport.Close();
}

} // namespace

// CameraCapabilities::configure: the controller's two window questions, then the SDK's queries in
// a fixed order. Every query writes into one temporary per kind that starts at its neutral value
// and is put back after each query, so a query that succeeds without writing gives false (a count
// of 0; for the cooler type "Undetermined", which changes nothing) rather than the answer before it.
#include "tyx/cam/kdw/CameraCapabilities.h"

#include "VideoOutputRule.h"
#include "tyx/cam/kdw/IKDWController.h"

#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.h"

#include "tyx/Array.h"

namespace tyx::cam {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Camera types whose video has neither the advanced miscellaneous settings, nor a customisable
// overlay, nor a settable AGC region.
constexpr bool IsPlainVideoCameraType(std::uint8_t type) {
    return type == 11 || type == 12 || type == 15 || type == 16 || type == 17;
}

// The cooler type "Undetermined"; the types below it mean a TE cooler (0 on the NUC flag, 1 on the
// detector).
constexpr std::uint8_t kCoolerUndetermined = 2;

using BoolQuery = std::uint32_t (*)(void*, bool*);

// The SDK handle and the shared temporary of the boolean queries.
class CQueries {
public:
    explicit CQueries(void* handle) : m_handle(handle) {}

    // The query's answer when it succeeds; the temporary is false again afterwards.
    bool Ask(BoolQuery query, bool& answer) {
        const bool ok = query(m_handle, &m_value) == 0;
        answer = m_value;
        m_value = false;
        return ok;
    }
    // Into the flag when the query succeeds; the flag keeps its value otherwise.
    void Into(BoolQuery query, std::atomic<bool>& flag) {
        bool answer = false;
        if (Ask(query, answer))
            flag.store(answer, kRelaxed);
    }
    // Into the flag when the query succeeds, false when it fails.
    void IntoOrFalse(BoolQuery query, std::atomic<bool>& flag) {
        bool answer = false;
        flag.store(Ask(query, answer) && answer, kRelaxed);
    }
    void* handle() const { return m_handle; }

private:
    void* m_handle;
    bool m_value = false;
};

} // namespace

void CameraCapabilities::configure(IKDWController* controller) {
    if (!controller)
        return;

    // 1. The controller's window questions write their outputs; their answers are not looked at.
    bool window = m_hasWindowSettings.load(kRelaxed);
    controller->GetCanWindow(window);
    m_hasWindowSettings.store(window, kRelaxed);
    bool custom = m_hasWindowDimensionsThatCanBeArbitrary.load(kRelaxed);
    controller->GetCanWindowCustom(custom);
    m_hasWindowDimensionsThatCanBeArbitrary.store(custom, kRelaxed);

    // 2. The handle; a null one makes every query below fail.
    CQueries sdk(controller->sdk());
    void* const handle = sdk.handle();

    // 3. Temperature sensors.
    sdk.Into(kdwGetHasFrontPanelTemperature, m_hasFrontPanelTemperature);
    sdk.Into(kdwGetHasAirGapTemperature, m_hasAirGapTemperature);
    sdk.Into(kdwGetHasChassisTemperature, m_hasChassisTemperature);
    sdk.Into(kdwGetHasInternalTemperature, m_hasInternalTemperature);

    // 4. Detector gain levels.
    unsigned char levels = 0;
    if (kdwGetSupportedGainLevels(handle, &levels) == 0) {
        m_hasFPAGain.store(levels > 1, kRelaxed);
        m_numFPAGainLevels.store(levels, kRelaxed);
    }

    // 5. Filter, focus, lens states, flag, lens cover, bad-pixel method, focus to distance.
    sdk.Into(kdwGetFilterReplaceable, m_hasReplaceableFilters);
    sdk.Into(kdwGetFocusPresent, m_hasFocus);
    sdk.Into(kdwGetHasLensStatesFunctionality, m_hasLensStatesFunctionality);
    sdk.Into(kdwGetFlagPresent, m_hasFlag);
    sdk.Into(kdwGetFlagTemperatureControlled, m_hasFlagCooler);
    sdk.Into(kdwGetLensCoverPresent, m_hasLensCover);
    sdk.Into(kdwGetBadPixelCorrectionMethodAvailable, m_hasBadPixelCorrection);
    sdk.Into(kdwGetFocusToDistanceAvailable, m_hasFocusToDistance);

    // 6. Optical zoom: at most one of the pair is true. A failed presence query keeps both.
    bool present = false;
    if (sdk.Ask(kdwGetFOVPresent, present)) {
        bool continuous = false;
        const bool known = present && sdk.Ask(kdwGetFOVIsContinuous, continuous);
        m_hasContinuousOpticalZoom.store(known && continuous, kRelaxed);
        m_hasDiscontinuousOpticalZoom.store(known && !continuous, kRelaxed);
    }

    // 7. Moves by percent: false when the query fails.
    sdk.IntoOrFalse(kdwGetFocusMovePercentAvailable, m_hasFocusMovePercent);
    sdk.IntoOrFalse(kdwGetFOVMovePercentAvailable, m_hasFovMovePercent);

    // 8. Video and link settings.
    sdk.Into(kdwGetVideoZoomBilinearAvailable, m_hasBilinearZoom);
    sdk.Into(kdwGetSkimmingAvailable, m_hasSkimming);
    sdk.Into(kdwGetVideoUpdateRateAvailable, m_hasUpdateRate);
    sdk.Into(kdwGetFilterWheelPresent, m_hasFilterWheel);
    sdk.Into(kdwGetVideoTemporalFilterAvailable, m_hasTemporalFilter);
    sdk.Into(kdwGetCameraLinkTypeAvailable, m_hasCameraLinkMode);
    sdk.Into(kdwGetCoaXPressLinkCountAvailable, m_hasCoaXPressLinksToUse);

    // 9. A TE cooler, once seen, stays.
    unsigned char cooler = kCoolerUndetermined;
    if (kdwMfgGetCoolerType(handle, &cooler) == 0 && cooler < kCoolerUndetermined)
        m_hasTeCooler.store(true, kRelaxed);

    // 10. Recorder and GigE preset.
    sdk.Into(kdwGetSsdPresent, m_hasSsd);
    sdk.Into(kdwGetGigEPresetSupported, m_hasGigEPreset);

    // 11. The video features that some camera types lack.
    unsigned char type = 0;
    if (kdwGetCameraType(handle, &type) == 0) {
        const bool video = !IsPlainVideoCameraType(type);
        m_hasAdvancedMiscSettings.store(video, kRelaxed);
        m_hasOverlayCustomization.store(video, kRelaxed);
        m_hasVideoAgcRoi.store(video, kRelaxed);
    }

    // 12. Video output settings, from the zoom factors offered; kept when the query fails.
    tyx::TArray<unsigned char> factors;
    if (kdwGetVideoZoomFactors(handle, factors) == 0)
        m_hasVideoOutputSettings.store(kdw::HasVideoOutputSettings(factors.data(), factors.size()), kRelaxed);

    // 13. Lock-in.
    sdk.Into(kdwGetLockinAvailable, m_hasLockin);
}

} // namespace tyx::cam

#pragma once
// tyx::cam::CameraCapabilities, which optional features one connected Kdw camera has, cached so
// that the camera's UI shows or hides its controls without asking the camera each time.
//
// configure fills the record from the controller and from its SDK handle; it never clears the
// record first, so a later call (after a lens change) updates only what its queries answer. A
// value whose query fails keeps its earlier value, except the two move-percent flags, which become
// false, and the optical zoom pair, which becomes false when the continuity query fails;
// hasTeCooler, once true, stays true. A new record has every flag false and no gain levels.
//
// The values are relaxed atomics: any thread may read them while another runs configure, and sees
// each value either before or after that call's write of it (not the record as one whole).
#include "tyx/cam/Export.h"

#include <atomic>
#include <cstdint>

namespace tyx::cam {

class IKDWController;

// The cached values in declaration order: FLAG(name) a flag, COUNT(name) a count.
#define TYX_CAM_KDW_CAPABILITIES(FLAG, COUNT)                                                                \
    FLAG(hasFrontPanelTemperature)                                                                           \
    FLAG(hasAirGapTemperature)                                                                               \
    FLAG(hasInternalTemperature)                                                                             \
    FLAG(hasChassisTemperature)                                                                              \
    FLAG(hasFPAGain)                                                                                         \
    COUNT(numFPAGainLevels)                                                                                  \
    FLAG(hasReplaceableFilters)                                                                              \
    FLAG(hasGigEPreset)                                                                                      \
    FLAG(hasLensStatesFunctionality)                                                                         \
    FLAG(hasContinuousOpticalZoom)                                                                           \
    FLAG(hasDiscontinuousOpticalZoom)                                                                        \
    FLAG(hasFocus)                                                                                           \
    FLAG(hasFocusToDistance)                                                                                 \
    FLAG(hasFocusMovePercent)                                                                                \
    FLAG(hasFovMovePercent)                                                                                  \
    FLAG(hasWindowSettings)                                                                                  \
    FLAG(hasWindowDimensionsThatCanBeArbitrary)                                                              \
    FLAG(hasBilinearZoom)                                                                                    \
    FLAG(hasFilterWheel)                                                                                     \
    FLAG(hasFlag)                                                                                            \
    FLAG(hasFlagCooler)                                                                                      \
    FLAG(hasLensCover)                                                                                       \
    FLAG(hasBadPixelCorrection)                                                                              \
    FLAG(hasUpdateRate)                                                                                      \
    FLAG(hasTemporalFilter)                                                                                  \
    FLAG(hasCameraLinkMode)                                                                                  \
    FLAG(hasCoaXPressLinksToUse)                                                                             \
    FLAG(hasSkimming)                                                                                        \
    FLAG(hasTeCooler)                                                                                        \
    FLAG(hasSsd)                                                                                             \
    FLAG(hasAdvancedMiscSettings)                                                                            \
    FLAG(hasOverlayCustomization)                                                                            \
    FLAG(hasVideoOutputSettings)                                                                             \
    FLAG(hasVideoAgcRoi)                                                                                     \
    FLAG(hasLockin)

class TYXCAM_PLUGIN_EXPORT CameraCapabilities {
public:
    CameraCapabilities() = default;
    CameraCapabilities(const CameraCapabilities&) = delete;
    CameraCapabilities& operator=(const CameraCapabilities&) = delete;

    // Asks the controller (GetCanWindow, GetCanWindowCustom, sdk) and the SDK with its handle;
    // reports nothing. A null controller changes nothing; a controller without a handle (every
    // query fails) writes the two window flags and clears the two move-percent flags only.
    void configure(IKDWController* controller);

#define TYX_CAM_KDW_CAPABILITY_FLAG_ACCESSOR(name)                                                           \
    bool name() const {                                                                                      \
        return m_##name.load(std::memory_order_relaxed);                                                     \
    }
#define TYX_CAM_KDW_CAPABILITY_COUNT_ACCESSOR(name)                                                          \
    unsigned int name() const {                                                                              \
        return m_##name.load(std::memory_order_relaxed);                                                     \
    }
    TYX_CAM_KDW_CAPABILITIES(TYX_CAM_KDW_CAPABILITY_FLAG_ACCESSOR, TYX_CAM_KDW_CAPABILITY_COUNT_ACCESSOR)
#undef TYX_CAM_KDW_CAPABILITY_FLAG_ACCESSOR
#undef TYX_CAM_KDW_CAPABILITY_COUNT_ACCESSOR

private:
#define TYX_CAM_KDW_CAPABILITY_FLAG_MEMBER(name) std::atomic<bool> m_##name{false};
#define TYX_CAM_KDW_CAPABILITY_COUNT_MEMBER(name) std::atomic<std::uint32_t> m_##name{0};
    TYX_CAM_KDW_CAPABILITIES(TYX_CAM_KDW_CAPABILITY_FLAG_MEMBER, TYX_CAM_KDW_CAPABILITY_COUNT_MEMBER)
#undef TYX_CAM_KDW_CAPABILITY_FLAG_MEMBER
#undef TYX_CAM_KDW_CAPABILITY_COUNT_MEMBER
};

} // namespace tyx::cam

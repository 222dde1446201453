// The clock arithmetic, the operations derived from widths (times, rates, the four-preset
// forms), the frame-rate bounds and the sequencing mode's write. Each conversion and window
// computation first makes sure the detector constants are read (their failure is the answer);
// the steps reach the camera only through the object's own operations, which lock for
// themselves, so an operation a subclass overrides changes every step built on it.
#include "KDWSDKRTree.h"

#include "kdw/internal/Timing.h"
#include "kdw/kdwEnums.h"

namespace timing = kdw::timing;

std::uint32_t CKDWSDKRTree::ClocksToHertz(unsigned int clocks, double* hertz) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::ClocksToHertz(m_constants, clocks, hertz);
}

std::uint32_t CKDWSDKRTree::HertzToClocks(double hertz, unsigned int* clocks) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::HertzToClocks(m_constants, hertz, clocks);
}

std::uint32_t CKDWSDKRTree::SnapHertz(double hertz, double* snapped) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::SnapHertz(*this, hertz, snapped);
}

std::uint32_t CKDWSDKRTree::ClocksToMilliseconds(unsigned int clocks, double* milliseconds) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::ClocksToMilliseconds(m_constants, clocks, milliseconds);
}

std::uint32_t CKDWSDKRTree::MillisecondsToClocks(double milliseconds, unsigned int* clocks) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::MillisecondsToClocks(m_constants, milliseconds, clocks);
}

std::uint32_t CKDWSDKRTree::SnapMilliseconds(double milliseconds, double* snapped) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::SnapMilliseconds(*this, milliseconds, snapped);
}

std::uint32_t CKDWSDKRTree::CalcDataWidth(unsigned int* width, unsigned short windowWidth,
                                          unsigned short windowHeight) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::CalcDataWidth(*this, m_constants, width, windowWidth, windowHeight);
}

std::uint32_t CKDWSDKRTree::CalcMinFrameWidth(unsigned int* width, unsigned short windowWidth,
                                              unsigned short windowHeight) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::CalcMinFrameWidth(*this, m_constants, width, windowWidth, windowHeight);
}

std::uint32_t CKDWSDKRTree::CalcMinFrameWidthEx(unsigned int* width, unsigned short windowWidth,
                                                unsigned short windowHeight, unsigned int integrationWidth,
                                                bool itr) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::CalcMinFrameWidthEx(*this, m_constants, width, windowWidth, windowHeight, integrationWidth,
                                       itr);
}

std::uint32_t CKDWSDKRTree::CalcMinSuperframeWidth(unsigned int* width, unsigned short windowWidth,
                                                   unsigned short windowHeight,
                                                   unsigned int* integrationWidths, bool* enabled, bool itr) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::CalcMinSuperframeWidth(*this, width, windowWidth, windowHeight, integrationWidths, enabled,
                                          itr);
}

std::uint32_t CKDWSDKRTree::CalcMaxIntWidth(unsigned int* width, unsigned int frameWidth) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::CalcMaxIntWidth(m_constants, width, frameWidth);
}

std::uint32_t CKDWSDKRTree::IsITR(unsigned short windowWidth, unsigned short windowHeight,
                                  unsigned int integrationWidth, unsigned int frameWidth, bool* isITR) {
    if (const std::uint32_t code = GetConstants())
        return code;
    return timing::IsITR(*this, m_constants, windowWidth, windowHeight, integrationWidth, frameWidth, isITR);
}

namespace {

// A detector limit once the constants are read.
std::uint32_t Limit(std::uint32_t code, std::uint32_t value, unsigned int* out) {
    if (code == 0)
        *out = value;
    return code;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetMinFrameWidth(unsigned int* width) {
    return Limit(GetConstants(), m_constants.minimumFrameWidth, width);
}

std::uint32_t CKDWSDKRTree::GetMaxFrameWidth(unsigned int* width) {
    return Limit(GetConstants(), m_constants.maximumFrameWidth, width);
}

std::uint32_t CKDWSDKRTree::GetMinIntWidth(unsigned int* width) {
    return Limit(GetConstants(), m_constants.minimumIntegrationWidth, width);
}

std::uint32_t CKDWSDKRTree::GetMaxIntWidth(unsigned int* width) {
    return Limit(GetConstants(), m_constants.maximumIntegrationWidth, width);
}

std::uint32_t CKDWSDKRTree::GetSupportedGainLevels(unsigned char* count) {
    if (const std::uint32_t code = GetConstants())
        return code;
    *count = static_cast<unsigned char>(m_constants.maximumGainLevel + 1);
    return 0;
}

// ---- Times and rates of widths -------------------------------------------------------------------

std::uint32_t CKDWSDKRTree::GetIntegrationTime(unsigned char preset, double* milliseconds) {
    return timing::GetIntegrationTime(*this, preset, milliseconds);
}

std::uint32_t CKDWSDKRTree::SetIntegrationTime(unsigned char preset, double milliseconds) {
    return timing::SetIntegrationTime(*this, preset, milliseconds);
}

std::uint32_t CKDWSDKRTree::GetFrameRate(unsigned char preset, double* hertz) {
    return timing::GetFrameRate(*this, preset, hertz);
}

std::uint32_t CKDWSDKRTree::SetFrameRate(unsigned char preset, double hertz) {
    return timing::SetFrameRate(*this, preset, hertz);
}

std::uint32_t CKDWSDKRTree::GetSuperframeRate(double* hertz) {
    return timing::GetSuperframeRate(*this, hertz);
}

std::uint32_t CKDWSDKRTree::SetSuperframeRate(double hertz) {
    return timing::SetSuperframeRate(*this, hertz);
}

std::uint32_t CKDWSDKRTree::GetInternalTriggerRate(double* hertz) {
    return timing::GetInternalTriggerRate(*this, hertz);
}

std::uint32_t CKDWSDKRTree::SetInternalTriggerRate(double hertz) {
    return timing::SetInternalTriggerRate(*this, hertz);
}

std::uint32_t CKDWSDKRTree::GetDwellCounts(unsigned int* preset0, unsigned int* preset1,
                                           unsigned int* preset2, unsigned int* preset3) {
    return timing::GetDwellCounts(*this, preset0, preset1, preset2, preset3);
}

std::uint32_t CKDWSDKRTree::SetDwellCounts(unsigned int preset0, unsigned int preset1, unsigned int preset2,
                                           unsigned int preset3) {
    return timing::SetDwellCounts(*this, preset0, preset1, preset2, preset3);
}

std::uint32_t CKDWSDKRTree::GetSubframesEnabled(bool* preset0, bool* preset1, bool* preset2, bool* preset3) {
    return timing::GetSubframesEnabled(*this, preset0, preset1, preset2, preset3);
}

std::uint32_t CKDWSDKRTree::SetSubframesEnabled(bool preset0, bool preset1, bool preset2, bool preset3) {
    return timing::SetSubframesEnabled(*this, preset0, preset1, preset2, preset3);
}

// ---- Sequencing and the frame-rate bounds ------------------------------------------------------

// A cached write of the enumerated mode; every preset's frame width then depends on the new mode,
// so each is asked of the camera again.
std::uint32_t CKDWSDKRTree::SetPresetSequencingMode(unsigned char mode) {
    return Locked([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code =
            kdw::rtree::EnumWrite(c, ".system.settings.presetSequencingMode", kdwPresetSequencingModeText,
                                  &k.presetSequencingMode, mode);
        if (code == 0)
            kdw::rtree::InvalidatePresets(k, &kdw::rtree::SPresetEntries::frameWidth);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::NeedITR(unsigned char presetSequencingMode, unsigned char frameSyncMode,
                                    bool* need) {
    *need = timing::NeedITR(presetSequencingMode, frameSyncMode);
    return 0;
}

std::uint32_t CKDWSDKRTree::NeedITREx(bool* need) {
    return timing::NeedITREx(*this, need);
}

std::uint32_t CKDWSDKRTree::BoundFrameRate(unsigned char presetIndex, bool itr) {
    return timing::BoundFrameRate(*this, presetIndex, itr);
}

std::uint32_t CKDWSDKRTree::BoundSuperframeRate(bool itr) {
    return timing::BoundSuperframeRate(*this, itr);
}

std::uint32_t CKDWSDKRTree::BoundFrameRates() {
    return timing::BoundFrameRates(*this);
}

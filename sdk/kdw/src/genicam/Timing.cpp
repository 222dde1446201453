// The clock arithmetic and the four-preset operations of the GenICam back-end, over the shared
// timing steps. None takes the object lock: each reads the detector constants once (the four the
// manufacturing setters change are atomic) and reaches the camera only through the object's own
// operations, which lock for themselves. The per-preset values and the optional sequencing mode
// and active preset are rows of FeatureTable.inc.
#include "KDWSDKGenICam.h"

#include "kdw/internal/Timing.h"

namespace timing = kdw::timing;

// Works from m_constants alone, without the object, so the conversion has no route to the camera.
// The result follows the constants as they stand at the call.
std::uint32_t CKDWSDKGenICam::ClocksToHertz(unsigned int clocks, double* hertz) {
    return timing::ClocksToHertz(m_constants, clocks, hertz);
}

std::uint32_t CKDWSDKGenICam::HertzToClocks(double hertz, unsigned int* clocks) {
    return timing::HertzToClocks(m_constants, hertz, clocks);
}

// Gets the object instead of the constants, unlike the two conversions above: snapping goes
// through this object's own operations, and a status from them can come back here.
std::uint32_t CKDWSDKGenICam::SnapHertz(double hertz, double* snapped) {
    return timing::SnapHertz(*this, hertz, snapped);
}

std::uint32_t CKDWSDKGenICam::ClocksToMilliseconds(unsigned int clocks, double* milliseconds) {
    return timing::ClocksToMilliseconds(m_constants, clocks, milliseconds);
}

std::uint32_t CKDWSDKGenICam::MillisecondsToClocks(double milliseconds, unsigned int* clocks) {
    return timing::MillisecondsToClocks(m_constants, milliseconds, clocks);
}

// The counterpart of SnapHertz for a time, likewise handed the object and not m_constants.
std::uint32_t CKDWSDKGenICam::SnapMilliseconds(double milliseconds, double* snapped) {
    return timing::SnapMilliseconds(*this, milliseconds, snapped);
}

// Needs both sources: the constants for the arithmetic and the object for what has to be asked of
// it. The output pointer comes first here, whereas the conversions above take it last.
std::uint32_t CKDWSDKGenICam::CalcDataWidth(unsigned int* width, unsigned short windowWidth,
                                            unsigned short windowHeight) {
    return timing::CalcDataWidth(*this, m_constants, width, windowWidth, windowHeight);
}

std::uint32_t CKDWSDKGenICam::CalcMinFrameWidth(unsigned int* width, unsigned short windowWidth,
                                                unsigned short windowHeight) {
    return timing::CalcMinFrameWidth(*this, m_constants, width, windowWidth, windowHeight);
}

// Here the caller supplies the integration width and the ITR choice; CalcMinFrameWidth has neither
// parameter.
std::uint32_t CKDWSDKGenICam::CalcMinFrameWidthEx(unsigned int* width, unsigned short windowWidth,
                                                  unsigned short windowHeight, unsigned int integrationWidth,
                                                  bool itr) {
    return timing::CalcMinFrameWidthEx(*this, m_constants, width, windowWidth, windowHeight, integrationWidth,
                                       itr);
}

// The two pointers travel on without a length and as non-const, so the extent the shared step
// expects has to be met by the caller.
std::uint32_t CKDWSDKGenICam::CalcMinSuperframeWidth(unsigned int* width, unsigned short windowWidth,
                                                     unsigned short windowHeight,
                                                     unsigned int* integrationWidths, bool* enabled,
                                                     bool itr) {
    return timing::CalcMinSuperframeWidth(*this, width, windowWidth, windowHeight, integrationWidths, enabled,
                                          itr);
}

// Depends on the frame width passed in, unlike GetMaxIntWidth, which returns a stored limit
// whatever the frame width.
std::uint32_t CKDWSDKGenICam::CalcMaxIntWidth(unsigned int* width, unsigned int frameWidth) {
    return timing::CalcMaxIntWidth(m_constants, width, frameWidth);
}

std::uint32_t CKDWSDKGenICam::IsITR(unsigned short windowWidth, unsigned short windowHeight,
                                    unsigned int integrationWidth, unsigned int frameWidth, bool* isITR) {
    return timing::IsITR(*this, m_constants, windowWidth, windowHeight, integrationWidth, frameWidth, isITR);
}

// The limits of preset 0 as Init read them; they are not asked again.
std::uint32_t CKDWSDKGenICam::GetMinFrameWidth(unsigned int* width) {
    *width = m_constants.minimumFrameWidth;
    return 0;
}

// The output is written without a null check, here and in the three getters that follow, so a
// valid pointer is a precondition. With one, the status is 0 in every case.
std::uint32_t CKDWSDKGenICam::GetMaxFrameWidth(unsigned int* width) {
    *width = m_constants.maximumFrameWidth;
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetMinIntWidth(unsigned int* width) {
    *width = m_constants.minimumIntegrationWidth;
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetMaxIntWidth(unsigned int* width) {
    *width = m_constants.maximumIntegrationWidth;
    return 0;
}

// Answers from the stored constant in hertz, with no camera access and so no communication error
// to report.
std::uint32_t CKDWSDKGenICam::GetClockFrequency(unsigned int* frequencyInHz) {
    *frequencyInHz = m_constants.clockFrequency;
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetDwellCounts(unsigned int* preset0, unsigned int* preset1,
                                             unsigned int* preset2, unsigned int* preset3) {
    return timing::GetDwellCounts(*this, preset0, preset1, preset2, preset3);
}

// With no lock held across the call, another thread's operation can fall between the steps for the
// four presets. A caller inside this class that needs them as one unit can hold m_lock around it:
// the mutex is recursive, so the inner locks nest.
std::uint32_t CKDWSDKGenICam::SetDwellCounts(unsigned int preset0, unsigned int preset1, unsigned int preset2,
                                             unsigned int preset3) {
    return timing::SetDwellCounts(*this, preset0, preset1, preset2, preset3);
}

std::uint32_t CKDWSDKGenICam::GetSubframesEnabled(bool* preset0, bool* preset1, bool* preset2,
                                                  bool* preset3) {
    return timing::GetSubframesEnabled(*this, preset0, preset1, preset2, preset3);
}

std::uint32_t CKDWSDKGenICam::SetSubframesEnabled(bool preset0, bool preset1, bool preset2, bool preset3) {
    return timing::SetSubframesEnabled(*this, preset0, preset1, preset2, preset3);
}

// Decided purely from the two modes passed in, so a caller can test a combination that the camera
// is not set to. Neither the object nor m_constants is consulted.
std::uint32_t CKDWSDKGenICam::NeedITR(unsigned char presetSequencingMode, unsigned char frameSyncMode,
                                      bool* need) {
    *need = timing::NeedITR(presetSequencingMode, frameSyncMode);
    return 0;
}

// Takes no modes, so the shared step has to get what it needs through the object. Unlike NeedITR
// it can therefore fail, and its status must be checked before need is used.
std::uint32_t CKDWSDKGenICam::NeedITREx(bool* need) {
    return timing::NeedITREx(*this, need);
}

std::uint32_t CKDWSDKGenICam::BoundFrameRate(unsigned char presetIndex, bool itr) {
    return timing::BoundFrameRate(*this, presetIndex, itr);
}

std::uint32_t CKDWSDKGenICam::BoundSuperframeRate(bool itr) {
    return timing::BoundSuperframeRate(*this, itr);
}

// Has no itr parameter, unlike the two operations above: the caller cannot impose that choice
// here.
std::uint32_t CKDWSDKGenICam::BoundFrameRates() {
    return timing::BoundFrameRates(*this);
}

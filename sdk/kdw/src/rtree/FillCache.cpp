// FillCache: every cached getter once, in the order the settings cache is filled; their answers
// are ignored, so a getter that fails leaves its entry invalid and the fill goes on.
#include "KDWSDKRTree.h"

namespace {

// Where the getters deliver; the values themselves are not needed here.
struct SScratch {
    bool b = false;
    unsigned char u8 = 0;
    signed char i8 = 0;
    unsigned short u16 = 0;
    short i16 = 0;
    unsigned int u32 = 0;
    float f32 = 0;
    double f64 = 0;
};

} // namespace

std::uint32_t CKDWSDKRTree::FillCache() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    SScratch s;
    char text[kdw::rtree::kNameText + 1];
    for (unsigned char preset = 0; preset < kdw::rtree::kPresets; ++preset) {
        GetWindow(preset, &s.u16, &s.u16, &s.u16, &s.u16);
        GetIntegrationWidth(preset, &s.u32);
        GetFrameWidth(preset, &s.u32);
        GetDwellCount(preset, &s.u32);
        GetSubframeEnabled(preset, &s.b);
        GetSaturationCountThreshold(preset, &s.u16);
        GetSaturationPixelThreshold(preset, &s.u32);
        GetNUCName(preset, text, sizeof text);
        GetCalTag(preset, text, sizeof text);
        GetDigitalGain(preset, &s.f32);
        GetDigitalOffset(preset, &s.f32);
        GetSyncOutDelay(preset, &s.f32);
    }
    GetPresetSequencingMode(&s.u8);
    GetSuperframeWidth(&s.u32);
    GetActivePreset(&s.u8);
    GetInvertEnabled(&s.b);
    GetRevertEnabled(&s.b);
    GetCameraModel(text, sizeof text);
    GetCameraSN(text, sizeof text);
    GetCameraType(&s.u8);
    GetCameraSubtype(&s.u8);
    GetDetectorType(&s.u8);
    GetReadout(&s.u8);
    GetFPAColdTemperature(&s.f32);
    GetFrameSyncMode(&s.u8);
    GetFrameSyncSource(&s.u8);
    GetFrameSyncPolarity(&s.u8);
    GetFrameSyncDelay(&s.f32);
    GetGainLevel(&s.u8);
    GetTriggerSource(&s.u8);
    GetTriggerPolarity(&s.u8);
    GetTriggerDelay(&s.f32);
    GetSequenceCount(&s.u32);
    GetInternalTriggerWidth(&s.u32);
    GetTriggerMode(&s.u8);
    GetIRIGTriggerTime(&s.u16, &s.u8, &s.u8, &s.u8, &s.u16, &s.u16);
    GetIntegrateOutPolarity(&s.u8);
    GetIRIGLatchSource(&s.u8);
    GetFilterWheelPresent(&s.b);
    GetFilterIDs(&s.u8, &s.u8, &s.u8, &s.u8);
    GetCurrentFilterID(&s.u8);
    GetFPABias(&s.f32);
    GetFPABiasLimits(&s.f32, &s.f32);
    GetGlobalOffsetVoltage(&s.f32);
    GetGlobalOffsetVoltageLimits(&s.f32, &s.f32);
    GetSkimmingEnabled(&s.b);
    GetSkimmingVoltage(&s.f32);
    GetSkimmingVoltageLimits(&s.f32, &s.f32);
    GetSyncOutSource(&s.u8);
    GetSyncOutPolarity(&s.u8);
    GetFlagPresent(&s.b);
    GetFlagTemperatureControlled(&s.b);
    GetFlagState(&s.u8);
    GetFlagDesiredTemperature(&s.f32);
    GetFlagCoolerEnabled(&s.b);
    GetFocusPresent(&s.b);
    GetFocusRange(&s.u32, &s.u32);
    GetFocusPos(&s.u32);
    GetAutoFocusROIShowWhenFocusing(&s.b);
    GetAutoFocusROISize(&s.u16);
    GetAutoFocusROIPosition(&s.u8);
    GetFOVPresent(&s.b);
    GetFOV(&s.u8);
    GetLensStateName(text, sizeof text);
    GetVideoPreset(&s.u8);
    GetVideoFormat(&s.u8);
    GetVideoUpdateRate(&s.u8);
    GetVideoPosition(&s.u8);
    GetVideoTemporalFilter(&s.u8);
    GetVideoTemporalFilterThreshold(&s.u16);
    GetVideoZoomFactor(&s.u8);
    GetVideoZoomBilinear(&s.b);
    GetVideoOffset(&s.i16, &s.i16);
    GetVideoAGCMethod(&s.u8);
    GetVideoAGCDampeningEnabled(&s.b);
    GetVideoAGCDampening(&s.f32);
    GetVideoAGCFilterRateEnabled(&s.b);
    GetVideoAGCFilterRate(&s.f64);
    GetVideoAGCPlateauP(&s.u32);
    GetVideoAGCManual(&s.u16, &s.u16);
    GetVideoAGCDDESharpness(&s.u16);
    GetVideoAGCDDEThreshold(&s.u16);
    GetVideoAGCROIEnabled(&s.b);
    GetVideoAGCROIShowWhenEnabled(&s.b);
    GetVideoAGCROI(&s.u16, &s.u16, &s.u16, &s.u16);
    GetVideoOverlayEnabled(&s.b);
    GetVideoOverlayShowDate(&s.b);
    GetVideoOverlayShowTime(&s.b);
    GetVideoOverlayShowLogo(&s.b);
    GetVideoOverlayShowFOV(&s.b);
    GetVideoOverlayShowZoom(&s.b);
    GetVideoOverlayShowFocus(&s.b);
    GetVideoOverlayShowLensTemp(&s.b);
    GetVideoOverlayShowAirGapTemp(&s.b);
    GetVideoOverlayShowInternalTemp(&s.b);
    GetVideoOverlayShowChassisTemp(&s.b);
    GetVideoOverlayShowFrontPanelTemp(&s.b);
    GetVideoOverlayShowAGCROI(&s.b);
    GetVideoOverlayShowFocusROI(&s.b);
    GetVideoOverlayShowFlag(&s.b);
    GetVideoOverlayShowPalette(&s.b);
    GetVideoOverlayShowIRIG(&s.b);
    GetVideoOverlayShowFrameRate(&s.b);
    GetVideoOverlayShowPreset(&s.b);
    GetVideoOverlayShowHourMeter(&s.b);
    GetVideoOverlayShowMessage(&s.b);
    GetVideoOverlayShowCameraInfo(&s.b);
    GetVideoOverlayShowStateName(&s.b);
    GetVideoOverlayTextColor(&s.u8);
    GetVideoOverlayTextBackground(&s.u8);
    GetVideoOverlayAGCROIColor(&s.u8);
    GetVideoOverlayFocusROIColor(&s.u8);
    GetVideoBrightness(&s.i8);
    GetVideoContrast(&s.i8);
    GetStateName(text, sizeof text);
    GetDigitalOutputNUCEnabled(&s.b);
    GetVideoOutputNUCEnabled(&s.b);
    GetBadPixelCorrectionMethod(&s.u8);
    GetShowBadPixels(&s.b);
    GetAutoNUCSetup(&s.b, &s.b, &s.f32, &s.b, &s.u32);
    GetPalette(text, sizeof text);
    IsFactoryCalibrated(&s.b);
    GetGigEPreset(&s.u8);
    GetGigEPresetSupported(&s.b);
    GetWindowLimits(&s.u16, &s.u16, &s.u16, &s.u16, &s.u16, &s.u16);
    GetLegacyVFPGA(&s.b);
    GetCameraLinkTypeAvailable(&s.b);
    GetCameraLinkType(&s.u8);
    return 0;
}

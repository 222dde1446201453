#pragma once
// CVideoCamera, the mock camera of the Status and Video tabs and of the AGC region and overlay
// panels: every value those read is scripted (the table below, and those of CPanelCamera and
// CSetupCamera: board type, version, video preset and format, cooler, FPA and housing
// temperatures). An operation named in failures answers 1 and writes nothing. CVideoController
// adds the Zandor answer to the Setup tab's controller double; SVideoFixture is the camera model
// over both, with the capability record read from the camera.
#include "KdwUiPanelDoubles.h"

#include "kdw/Entries.h"

#include <cstring>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The single values the camera answers: (operation, type, member).
#define TYX_KDW_UI_VIDEO_VALUES(V)                                                                           \
    V(GetSaturatedFlag, bool, saturated)                                                                     \
    V(GetIRIGLocked, bool, irigLocked)                                                                       \
    V(GetFPAColdTemperature, float, coldLimit)                                                               \
    V(GetLensTemperature, float, lensTemperature)                                                            \
    V(GetFocusPresent, bool, focusPresent)                                                                   \
    V(GetTzTemperatures, float, chassis)                                                                     \
    V(GetOperatingTime, unsigned int, operatingMinutes)                                                      \
    V(GetVideoAGCROIEnabled, bool, agcRoiEnabled)                                                            \
    V(GetVideoAGCROIShowWhenEnabled, bool, agcRoiShown)                                                      \
    V(GetVideoOverlayEnabled, bool, overlayEnabled)                                                          \
    V(GetVideoOverlayShowMessage, bool, showMessage)                                                         \
    V(GetVideoOverlayTextColor, unsigned char, textColor)                                                    \
    V(GetVideoOverlayTextBackground, unsigned char, textBackground)                                          \
    V(GetVideoOverlayAGCROIColor, unsigned char, agcRoiColor)                                                \
    V(GetVideoOverlayFocusROIColor, unsigned char, focusRoiColor)                                            \
    V(GetVideoOverlayShowAGCROI, bool, showAgcRoi)                                                           \
    V(GetVideoOverlayShowAirGapTemp, bool, showAirGap)                                                       \
    V(GetVideoOverlayShowDate, bool, showDate)                                                               \
    V(GetVideoOverlayUserDefinedFieldAvailable, bool, userFieldAvailable)                                    \
    V(GetVideoOverlayShowUserDefinedField, bool, showUserField)                                              \
    V(GetVideoAGCFilterRateEnabled, bool, filterRateEnabled)                                                 \
    V(GetVideoAGCFilterRate, double, filterRate)                                                             \
    V(GetVideoAGCDampeningEnabled, bool, dampeningEnabled)                                                   \
    V(GetVideoAGCDampening, float, dampening)                                                                \
    V(GetVideoAGCMethod, unsigned char, agcMethod)                                                           \
    V(GetVideoAGCPlateauP, unsigned int, plateauP)                                                           \
    V(GetVideoBrightness, signed char, brightness)                                                           \
    V(GetVideoContrast, signed char, contrast)                                                               \
    V(GetVideoAGCManualLow, unsigned short, manualLow)                                                       \
    V(GetVideoAGCManualHigh, unsigned short, manualHigh)                                                     \
    V(GetVideoAGCDDESharpness, unsigned short, ddeSharpness)                                                 \
    V(GetVideoUpdateRate, unsigned char, updateRate)                                                         \
    V(GetVideoTemporalFilter, unsigned char, temporalFilter)                                                 \
    V(GetVideoTemporalFilterThreshold, unsigned short, temporalFilterThreshold)

class CVideoCamera : public CPanelCamera {
public:
    CVideoCamera();
    ~CVideoCamera() override;
#define TYX_KDW_UI_VIDEO_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_VIDEO_VALUES(TYX_KDW_UI_VIDEO_MEMBER)
#undef TYX_KDW_UI_VIDEO_MEMBER
    unsigned short agcRoi[4] = {};       // x, y, width, height
    unsigned short presetWindow[4] = {}; // x, y, width, height of every preset
    // minimum and maximum width, minimum and maximum height, x and y increment
    unsigned short windowLimits[6] = {16, 640, 8, 512, 16, 4};
    unsigned char clock[6] = {}; // year - 2000, month, day, hour, minute, second
    // year, day of year, hour, minute, second, millisecond, microsecond
    unsigned short irig[7] = {};
    std::string userText;
    std::vector<std::string> palettes;
    // The current palette's name as the camera writes it: no terminating zero when it fills the
    // buffer.
    std::string palette;

#define TYX_KDW_UI_VIDEO_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_VIDEO_VALUES(TYX_KDW_UI_VIDEO_GETTER)
#undef TYX_KDW_UI_VIDEO_GETTER

    std::uint32_t GetVideoAGCROI(unsigned short* x, unsigned short* y, unsigned short* width,
                                 unsigned short* height) override;
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* width,
                            unsigned short* height) override;
    std::uint32_t GetWindowLimits(unsigned short* minWidth, unsigned short* maxWidth,
                                  unsigned short* minHeight, unsigned short* maxHeight, unsigned short* xStep,
                                  unsigned short* yStep) override;
    std::uint32_t GetRealTimeClock(unsigned char* year, unsigned char* month, unsigned char* day,
                                   unsigned char* hour, unsigned char* minute,
                                   unsigned char* second) override;
    std::uint32_t GetIRIGTime(unsigned short* year, unsigned short* day, unsigned char* hour,
                              unsigned char* minute, unsigned char* second, unsigned short* millisecond,
                              unsigned short* microsecond) override;
    std::uint32_t GetVideoOverlayUserDefinedFieldText(char* text, int size) override;
    std::uint32_t ListPalettes(tyx::TArray<kdwSDirEntry>& list) override;
    std::uint32_t GetPalette(char* buffer, int size) override;

private:
    static std::uint32_t Four(std::uint32_t result, const unsigned short (&values)[4], unsigned short* a,
                              unsigned short* b, unsigned short* c, unsigned short* d);
};

class CVideoController : public CSetupController {
public:
    CVideoController();
    ~CVideoController() override;
    bool zandor = false;
    std::vector<bool> available = {true, true, true, true};

    bool IsZandor() override;
    bool GetAvailablePresets(bool* flags, int count) override;
    bool GetActivePreset(std::uint8_t& preset) override;
    std::uint8_t activePreset = 0;
};

struct SVideoFixture : TUiFixture<CVideoCamera, CVideoController> {
    // The camera model after the capability record has been read from the camera.
    KdwCameraModel& MakeConfigured() {
        controller->record.configure(controller);
        KdwCameraModel& made = Make();
        made.cameraCapabilitiesModel()->configure();
        return made;
    }
};

} // namespace tyx::cam::test

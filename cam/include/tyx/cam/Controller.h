#pragma once
// tyx::cam::IController, the control logic of one camera family, bound at connection to the
// command device of one camera.
//
// The base holds seven events, gives every operation a family may leave out a default answer (as
// a rule "not supported"), converts the sequencing enumerations to and from their file texts, and
// announces named value changes. Ten operations have no default.
//
// Answers: false means not supported or failed. Capability questions (GetCan..., ...Supported,
// GetIsFactoryCalibrated, GetHasFixedIntegrationTimes) answer true with false as their value,
// while reads and writes of a value that the camera does not have answer false. Defaults that use
// other operations call them virtually, so a family's overrides take part.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/Event.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx {
class IConfigStore;
namespace reduce {
class CReduceObjectArray;
}
} // namespace tyx

namespace tyx::cam {

// The virtual operations of IController, in declaration order (which is also their order in the
// table of virtual functions that separately built plug-ins rely on). Each row names how the base
// answers:
//   PURE(ret, name, params)                    no default: every family implements it
//   FAILS(name, params)                        answers false, writes nothing
//   CAN(name)                                  capability question (bool& value): false; true
//   WRITES(name, params, out, value, answer)   writes value to the out-parameter (always the last
//                                              parameter) and answers `answer`
//   SUCCEEDS(name, params)                     answers true, writes nothing
//   NOOP(name, params)                         void operation that does nothing
//   OWN(ret, name, params)                     default with logic of its own (Controller.cpp)
// Presets are numbered 0 to 7; the operations on all presets at once take a caller's array and its
// element count. Bad-pixel operations take the preset as an int, -100 selecting the factory list.
#define TYX_CAM_CONTROLLER_OPERATIONS(PURE, FAILS, CAN, WRITES, SUCCEEDS, NOOP, OWN)                         \
    PURE(bool, Connect, (tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo description))      \
    PURE(void, Disconnect, ())                                                                               \
    WRITES(GetNumFramesPerPacket, (std::uint16_t & frames), frames, 0, true)                                 \
    OWN(bool, GetPacketSize, (std::uint16_t & width, std::uint16_t & height))                                \
    PURE(bool, GetFrameSize, (std::uint16_t & width, std::uint16_t & height))                                \
    PURE(bool, GetPixelType, (tyx::SGuid & pixelType))                                                       \
    PURE(bool, GetImageSize, (std::uint16_t & width, std::uint16_t & height))                                \
    PURE(bool, GetDataType, (tyx::EDataType & dataType))                                                     \
    WRITES(GetTapGeometry, (tyx::CString linkType, tyx::cam::ETapGeometry & geometry), geometry,             \
           tyx::cam::tap1X_1Y, true)                                                                         \
    OWN(bool, SetupVideo, (tyx::TSharedPtr<tyx::cam::IDevice> device))                                       \
    OWN(bool, GetDataModes, (tyx::TArray<EDataMode> & modes))                                                \
    WRITES(GetDataMode, (EDataMode & mode), mode, EDataMode(0), true)                                        \
    OWN(bool, SetDataMode, (EDataMode mode))                                                                 \
    PURE(bool, GetDataBits, (std::uint8_t & bits))                                                           \
    PURE(bool, GetBandpass, (double& low, double& high))                                                     \
    CAN(GetIsFactoryCalibrated)                                                                              \
    OWN(bool, GetFactoryCalibrations, (tyx::TArray<SFactoryCalibration> & calibrations))                     \
    WRITES(GetActiveFactoryCalibration, (std::uint8_t preset, int& index), index, -1, true)                  \
    OWN(bool, SetActiveFactoryCalibration, (std::uint8_t preset, int index, bool apply))                     \
    WRITES(GetFactoryCalibrationType, (EFactoryCalibrationType & type), type, EFactoryCalibrationType(0),    \
           true)                                                                                             \
    FAILS(GetFactoryCalibrationRange, (std::uint8_t preset, float& minTemp, float& maxTemp))                 \
    FAILS(GetFactoryCalibrationRangeForIntTime,                                                              \
          (std::uint8_t preset, float integrationTime, float& minTemp, float& maxTemp))                      \
    FAILS(GetFactoryCalibrationIntTimeForTemp,                                                               \
          (std::uint8_t preset, float temperature, float& integrationTime))                                  \
    FAILS(GetFactoryCalibrationIntTimeForMinTemp,                                                            \
          (std::uint8_t preset, float temperature, float& integrationTime))                                  \
    FAILS(GetFactoryCalibrationIntTimeForMaxTemp,                                                            \
          (std::uint8_t preset, float temperature, float& integrationTime))                                  \
    FAILS(GetFactoryCalibrationTempForIntTime,                                                               \
          (std::uint8_t preset, float integrationTime, float& temperature))                                  \
    FAILS(GetWindowSizes, (tyx::TArray<SWindowSize> & sizes))                                                \
    FAILS(SetWindowSizeIndex, (int index))                                                                   \
    FAILS(GetWindowSizeIndex, (int& index))                                                                  \
    CAN(GetCanWindow)                                                                                        \
    CAN(GetCanWindowCustom)                                                                                  \
    OWN(bool, GetCanWindowCustomOffset, (bool& can))                                                         \
    OWN(bool, GetWindow,                                                                                     \
        (std::uint16_t & x, std::uint16_t & y, std::uint16_t & width, std::uint16_t & height))               \
    OWN(bool, SetWindow, (std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height))      \
    OWN(bool, GetWindowLimits,                                                                               \
        (std::uint16_t & minWidth, std::uint16_t & maxWidth, std::uint16_t & minHeight,                      \
         std::uint16_t & maxHeight, std::uint16_t & xIncrement, std::uint16_t & yIncrement))                 \
    FAILS(GetFrameRates, (std::uint8_t preset, tyx::TArray<double> & rates))                                 \
    FAILS(SetFrameRateIndex, (std::uint8_t preset, int index))                                               \
    FAILS(GetFrameRateIndex, (std::uint8_t preset, int& index))                                              \
    CAN(GetCanSetFrameRate)                                                                                  \
    CAN(GetCanSetCustomFrameRate)                                                                            \
    FAILS(GetFrameRate, (std::uint8_t preset, double& rate))                                                 \
    FAILS(SetFrameRate, (std::uint8_t preset, double rate, bool apply))                                      \
    FAILS(GetMaxFrameRate, (std::uint8_t preset, double& rate, bool current))                                \
    FAILS(GetMinFrameRate, (double& rate))                                                                   \
    OWN(bool, GetSequencingModes, (tyx::TArray<ESequencingMode> & modes))                                    \
    WRITES(GetSequencingMode, (ESequencingMode & mode), mode, seqSinglePreset, true)                         \
    OWN(bool, SetSequencingMode, (ESequencingMode mode))                                                     \
    WRITES(GetSequencingType, (ESequencingType & type), type, seqTypeNoGaps, true)                           \
    OWN(bool, GetAvailablePresets, (bool* available, int count))                                             \
    OWN(bool, GetNumAvailablePresets, (std::uint8_t & count))                                                \
    FAILS(SetNumAvailablePresets, (std::uint8_t count))                                                      \
    WRITES(GetNumberOfPresets, (std::uint8_t & count), count, 1, true)                                       \
    FAILS(SetPresetOrder, (const std::uint8_t* order, int count))                                            \
    FAILS(GetPresetOrder, (std::uint8_t * order, int count))                                                 \
    FAILS(SetSubframesEnabled, (const bool* enabled, int count))                                             \
    FAILS(GetSubframesEnabled, (bool* enabled, int count))                                                   \
    WRITES(GetSubframeEnabled, (std::uint8_t preset, bool& enabled), enabled, false, false)                  \
    FAILS(SetSubframeEnabled, (std::uint8_t preset, bool enabled))                                           \
    FAILS(SetDwellCounts, (const std::uint32_t* counts, int count))                                          \
    FAILS(GetDwellCounts, (std::uint32_t * counts, int count))                                               \
    WRITES(GetDwellCount, (std::uint8_t preset, std::uint32_t & count), count, 0, false)                     \
    FAILS(SetDwellCount, (std::uint8_t preset, std::uint32_t count))                                         \
    FAILS(GetSuperframeRates, (tyx::TArray<double> & rates))                                                 \
    FAILS(SetSuperframeRateIndex, (int index))                                                               \
    WRITES(GetSuperframeRateIndex, (int& index), index, -1, false)                                           \
    CAN(GetCanSetSuperframeRate)                                                                             \
    CAN(GetCanSetCustomSuperframeRate)                                                                       \
    FAILS(GetSuperframeRate, (double& rate))                                                                 \
    FAILS(SetSuperframeRate, (double rate, bool apply))                                                      \
    FAILS(GetMaxSuperframeRate, (double& rate, bool current))                                                \
    WRITES(GetMinSuperframeRate, (double& rate), rate, 0.0, false)                                           \
    FAILS(GetMaxIntegrationTime, (double& time))                                                             \
    FAILS(GetMinIntegrationTime, (double& time))                                                             \
    CAN(GetOptimizedPresetSequencingSupported)                                                               \
    FAILS(SaveState, ())                                                                                     \
    CAN(GetHasFixedIntegrationTimes)                                                                         \
    OWN(bool, GetIntegrationTimes, (tyx::TArray<double> & times))                                            \
    WRITES(GetIntegrationTimeIndex, (std::uint8_t preset, int& index), index, -1, false)                     \
    FAILS(SetIntegrationTimeIndex, (std::uint8_t preset, int index, bool apply))                             \
    FAILS(GetIntegrationTime, (std::uint8_t preset, double& time))                                           \
    FAILS(SetIntegrationTime, (std::uint8_t preset, double time, bool apply))                                \
    CAN(GetCanSetIntegrationTime)                                                                            \
    CAN(GetAutoIntegrationTimeSupported)                                                                     \
    WRITES(GetAutoIntegrationTimeEnabled, (std::uint8_t preset, bool& enabled), enabled, false, false)       \
    FAILS(SetAutoIntegrationTimeEnabled, (std::uint8_t preset, bool enabled))                                \
    FAILS(GetVideoPreset, (std::uint8_t & preset))                                                           \
    FAILS(SetVideoPreset, (std::uint8_t preset))                                                             \
    CAN(GetCanSetVideoPreset)                                                                                \
    WRITES(GetActivePreset, (std::uint8_t & preset), preset, 0, true)                                        \
    FAILS(SetActivePreset, (std::uint8_t preset))                                                            \
    CAN(GetCanSetActivePreset)                                                                               \
    CAN(GetCanDoCorrectionUpdate)                                                                            \
    CAN(GetCanDoExternalCorrectionUpdate)                                                                    \
    CAN(GetCanDoInternalCorrectionUpdate)                                                                    \
    FAILS(UpdateCorrection, (bool option))                                                                   \
    CAN(GetCanDoAutomaticCorrectionUpdate)                                                                   \
    WRITES(GetAutomaticCorrectionUpdateEnabled, (bool& enabled), enabled, false, false)                      \
    FAILS(SetAutomaticCorrectionUpdateEnabled, (bool enabled))                                               \
    SUCCEEDS(GetReduceObjects, (tyx::reduce::CReduceObjectArray & objects))                                  \
    FAILS(AutoFocus, ())                                                                                     \
    FAILS(HasBadPixelPicker, ())                                                                             \
    FAILS(HasBadPixelListForPreset, (int preset))                                                            \
    FAILS(DownloadBadPixelList, (int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options))         \
    FAILS(UploadBadPixelList, (int preset, const tyx::TArray<SBadPixel>& pixels, std::uint32_t options))     \
    FAILS(PickBadPixel, (int x, int y, bool bad, int preset, std::uint32_t options))                         \
    SUCCEEDS(IsAlive, ())                                                                                    \
    PURE(tyx::CString, uniqueIdentity, ())                                                                   \
    PURE(bool, connected, ())                                                                                \
    NOOP(LoadConfig, (tyx::IConfigStore & store))                                                            \
    NOOP(SaveConfig, (tyx::IConfigStore & store))                                                            \
    OWN(bool, GetSequenceLength, (std::uint64_t & length))                                                   \
    OWN(bool, GetAverageFrameRate, (double& rate))                                                           \
    CAN(GetCanCalculateIFOV)                                                                                 \
    OWN(bool, CalculateIFOV, (double& horizontal, double& vertical))

// The text of a preset: "PS0" to "PS7", "PSX" for every larger number.
TYXCAM_EXPORT tyx::CString PresetText(std::uint8_t preset);

class TYXCAM_EXPORT IController {
public:
    // The most presets a camera has.
    static constexpr int kMaxPresets = 8;
    // The preset argument of the bad-pixel operations that selects the factory list.
    static constexpr int kFactoryBadPixelPreset = -100;

    // One factory calibration the camera offers; the temperature range is calibrated from
    // minTemp to maxTemp.
    struct SFactoryCalibration {
        tyx::CString name;
        float minTemp = 0.0f;
        float maxTemp = 0.0f;
        tyx::CString lens;
        tyx::CString filter;
        tyx::CString lensFilter;
    };

    struct SWindowSize {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        SWindowSize() = default;
        SWindowSize(std::uint16_t w, std::uint16_t h) : width(w), height(h) {}
    };

    // One bad pixel; its index in a frame is x + y × frame width.
    struct SBadPixel {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
    };

    // The camera's output data mode. Families define the values; 0 is the mode every camera has.
    enum EDataMode : std::int32_t {};
    // The kind of factory calibration. Families define the values; 0 is the base's answer.
    enum EFactoryCalibrationType : std::int32_t {};

    // How the camera cycles through its presets.
    enum ESequencingMode : std::int32_t {
        seqSinglePreset = 0,
        seqSuperframing = 1,
        seqPresetSequencing = 2,
    };
    // How a preset sequence handles gaps.
    enum ESequencingType : std::int32_t {
        seqTypeNoGaps = 0,
        seqTypeAllowGaps = 1,
        seqTypeCollapseGaps = 2,
    };

    IController();
    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;
    virtual ~IController();

#define TYX_CAM_CONTROLLER_DECLARE_PURE(ret, name, params) virtual ret name params = 0;
#define TYX_CAM_CONTROLLER_DECLARE_FAILS(name, params)                                                       \
    virtual bool name params {                                                                               \
        return false;                                                                                        \
    }
#define TYX_CAM_CONTROLLER_DECLARE_CAN(name)                                                                 \
    virtual bool name(bool& value) {                                                                         \
        value = false;                                                                                       \
        return true;                                                                                         \
    }
#define TYX_CAM_CONTROLLER_DECLARE_WRITES(name, params, out, value, answer)                                  \
    virtual bool name params {                                                                               \
        out = value;                                                                                         \
        return answer;                                                                                       \
    }
#define TYX_CAM_CONTROLLER_DECLARE_SUCCEEDS(name, params)                                                    \
    virtual bool name params {                                                                               \
        return true;                                                                                         \
    }
#define TYX_CAM_CONTROLLER_DECLARE_NOOP(name, params)                                                        \
    virtual void name params {}
#define TYX_CAM_CONTROLLER_DECLARE_OWN(ret, name, params) virtual ret name params;

    TYX_CAM_CONTROLLER_OPERATIONS(TYX_CAM_CONTROLLER_DECLARE_PURE, TYX_CAM_CONTROLLER_DECLARE_FAILS,
                                  TYX_CAM_CONTROLLER_DECLARE_CAN, TYX_CAM_CONTROLLER_DECLARE_WRITES,
                                  TYX_CAM_CONTROLLER_DECLARE_SUCCEEDS, TYX_CAM_CONTROLLER_DECLARE_NOOP,
                                  TYX_CAM_CONTROLLER_DECLARE_OWN)

#undef TYX_CAM_CONTROLLER_DECLARE_PURE
#undef TYX_CAM_CONTROLLER_DECLARE_FAILS
#undef TYX_CAM_CONTROLLER_DECLARE_CAN
#undef TYX_CAM_CONTROLLER_DECLARE_WRITES
#undef TYX_CAM_CONTROLLER_DECLARE_SUCCEEDS
#undef TYX_CAM_CONTROLLER_DECLARE_NOOP
#undef TYX_CAM_CONTROLLER_DECLARE_OWN

    // File texts of the sequencing enumerations. Parsing compares without regard to case, in
    // value order; no match answers false and leaves the out-parameter unchanged. Values outside
    // 0 to 2 answer false and leave the text unchanged.
    static bool ParseSequencingMode(tyx::CString text, ESequencingMode& mode);
    static bool ParseSequencingType(tyx::CString text, ESequencingType& type);
    static bool SequencingModeToString(ESequencingMode mode, tyx::CString& text);
    static bool SequencingTypeToString(ESequencingType type, tyx::CString& text);

    // Announce that a named value changed; a value of one preset is named "PS<n>.<name>".
    void FireValueChanged(tyx::CString name);
    void FirePerPresetValueChanged(std::uint8_t preset, tyx::CString name);

    // Raised by the family on the thread that changes the value; subscribers run on that thread
    // in subscription order and must unsubscribe before the controller goes.
    tyx::event<void()> FrameSizeChanged;
    // The records GetReduceObjects delivers changed; the flag reaches the subscribers unchanged.
    tyx::event<void(bool)> ReduceObjectsChanged;
    tyx::event<void()> AvailablePresetsChanged;
    // Raised only through FireValueChanged and FirePerPresetValueChanged.
    tyx::event<void(tyx::CString)> ValueChanged;
    tyx::event<void()> StartAcquisitionChanged;
    // Show the region an automatic focus run measures: (x, y) to (x + width - 1, y + height - 1).
    tyx::event<void(int, int, int, int)> ShowAutoFocusRoi;
    tyx::event<void()> HideAutoFocusRoi;
};

} // namespace tyx::cam

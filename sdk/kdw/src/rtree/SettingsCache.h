#pragma once
// The resource-tree back-end's settings cache: one entry per cached value (or group of values
// read from one node group), each its value in the operation's own width and a valid flag, and
// text slots of fixed capacity. Value-initialising the record clears every entry at once.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kdw::rtree {

template <class T> struct TEntry {
    T value{};
    bool valid = false;
};

// A terminated text of at most Capacity characters. A longer text is delivered to its caller but
// never stored, so the slot cannot overrun and never holds a cut copy.
template <std::size_t Capacity> struct TTextEntry {
    static constexpr std::size_t kCapacity = Capacity;
    char text[Capacity + 1] = {};
    bool valid = false;
};

// The text slots' capacities.
inline constexpr std::size_t kShortText = 16;   // serial number, model
inline constexpr std::size_t kUserText = 64;    // the overlay's user-defined text
inline constexpr std::size_t kNameText = 256;   // state, lens state, palette, NUC name, calibration tag
inline constexpr std::size_t kFilterText = 255; // a filter's name

struct SWindow {
    std::uint16_t xOffset = 0;
    std::uint16_t yOffset = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// The entries each preset 0 to 3 has of its own.
struct SPresetEntries {
    TEntry<SWindow> window;
    TEntry<std::uint32_t> integrationWidth;
    TEntry<std::uint32_t> frameWidth;
    TEntry<std::uint32_t> dwellCount;
    TEntry<bool> subframeEnabled;
    TEntry<std::uint16_t> saturationCountThreshold;
    TEntry<std::uint32_t> saturationPixelThreshold;
    TTextEntry<kNameText> nucName;
    TTextEntry<kNameText> calTag;
    TEntry<float> digitalGain;
    TEntry<float> digitalOffset;
    TEntry<float> syncOutDelay;
    TEntry<std::uint8_t> colour;
};

inline constexpr unsigned kPresets = 4;

// The six window limits, read as one group.
struct SWindowLimits {
    std::uint16_t minimumWidth = 0;
    std::uint16_t maximumWidth = 0;
    std::uint16_t minimumHeight = 0;
    std::uint16_t maximumHeight = 0;
    std::uint16_t xIncrement = 0;
    std::uint16_t yIncrement = 0;
};

// The IRIG time a trigger waits for, latched and committed as one group.
struct SIrigTriggerTime {
    std::uint16_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint16_t millisecond = 0;
    std::uint16_t microsecond = 0;
};

// A range of lens positions (focus or field of view).
struct SLensRange {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
};

// The automatic NUC's set-up, read and written as one group.
struct SAutoNUCSetup {
    bool enabled = false;
    bool useDeltaTemperature = false;
    float deltaTemperature = 0;
    bool useDeltaTime = false;
    std::uint32_t deltaTime = 0;
};

inline constexpr unsigned kFilters = 64;
// The filter wheel's positions and configuration slots.
inline constexpr unsigned kFilterPositions = 4;
inline constexpr unsigned kFpaBiases = 2;

// A node's float limits.
struct SFloatRange {
    float minimum = 0;
    float maximum = 0;
};

// The video output's offset, latched and committed as one group.
struct SVideoOffset {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The display flags of the 22 overlay items, one entry each.
struct SOverlayShown {
    TEntry<bool> date;
    TEntry<bool> time;
    TEntry<bool> logo;
    TEntry<bool> fov;
    TEntry<bool> zoom;
    TEntry<bool> focus;
    TEntry<bool> lensTemperature;
    TEntry<bool> airGapTemperature;
    TEntry<bool> internalTemperature;
    TEntry<bool> chassisTemperature;
    TEntry<bool> frontPanelTemperature;
    TEntry<bool> agcROI;
    TEntry<bool> autoFocusROI;
    TEntry<bool> flag;
    TEntry<bool> palette;
    TEntry<bool> irig;
    TEntry<bool> frameRate;
    TEntry<bool> preset;
    TEntry<bool> operatingTime;
    TEntry<bool> message;
    TEntry<bool> cameraInfo;
    TEntry<bool> stateFilename;
};

struct SSettingsCache {
    std::array<SPresetEntries, kPresets> presets;
    // Global entries: one per cached operation of the settings over the resource tree.
    TTextEntry<kShortText> cameraModel;
    TTextEntry<kShortText> cameraSN;
    TEntry<std::uint8_t> triggerMode;
    // Acquisition settings.
    TEntry<SWindowLimits> windowLimits;
    TEntry<std::uint8_t> presetSequencingMode;
    TEntry<std::uint32_t> superframeWidth;
    TEntry<std::uint8_t> activePreset;
    TEntry<bool> invertEnabled;
    TEntry<bool> revertEnabled;
    TEntry<std::uint8_t> gainLevel;
    // Identity, cooling, synchronisation and triggers.
    TEntry<std::uint8_t> cameraType;
    TEntry<std::uint8_t> cameraSubtype;
    TEntry<std::uint8_t> detectorType;
    TEntry<std::uint8_t> readout;
    TEntry<std::uint8_t> variant;
    TEntry<float> fpaColdTemperature;
    TEntry<std::uint8_t> frameSyncMode;
    TEntry<std::uint8_t> frameSyncSource;
    TEntry<std::uint8_t> frameSyncPolarity;
    TEntry<float> frameSyncDelay;
    TEntry<std::uint8_t> triggerSource;
    TEntry<std::uint8_t> triggerPolarity;
    TEntry<float> triggerDelay;
    TEntry<std::uint32_t> sequenceCount;
    TEntry<std::uint32_t> internalTriggerWidth;
    TEntry<SIrigTriggerTime> irigTriggerTime;
    TEntry<std::uint8_t> integrateOutPolarity;
    TEntry<std::uint8_t> irigLatchSource;
    TEntry<std::uint8_t> syncOutSource;
    TEntry<std::uint8_t> syncOutPolarity;
    // Lens.
    TEntry<bool> focusPresent;
    TEntry<SLensRange> focusRange;
    TEntry<std::uint32_t> focusPos;
    TEntry<bool> autoFocusROIShow;
    TEntry<std::uint16_t> autoFocusROISize;
    TEntry<std::uint8_t> autoFocusROIPosition;
    TEntry<bool> focusPacedMoveAvailable;
    TEntry<bool> focusToDistanceAvailable;
    TEntry<bool> fovPresent;
    TEntry<std::uint8_t> fov;
    TEntry<bool> fovPacedMoveAvailable;
    // Camera states and lens states.
    TTextEntry<kNameText> stateName;
    TTextEntry<kNameText> lensStateName;
    // Palettes and calibrations.
    TTextEntry<kNameText> paletteName;
    TEntry<bool> factoryCalibrated;
    // NUC control.
    TEntry<bool> digitalOutputNUCEnabled;
    TEntry<bool> videoOutputNUCEnabled;
    TEntry<std::uint8_t> badPixelCorrectionMethod;
    TEntry<bool> showBadPixels;
    TEntry<SAutoNUCSetup> autoNUC;
    // Video output and its AGC.
    TEntry<std::uint8_t> videoPreset;
    TEntry<std::uint8_t> videoFormat;
    TEntry<std::uint8_t> videoUpdateRate;
    TEntry<std::uint8_t> videoPosition;
    TEntry<std::uint8_t> videoTemporalFilter;
    TEntry<std::uint16_t> videoTemporalFilterThreshold;
    TEntry<std::uint8_t> videoZoomFactor;
    TEntry<bool> videoZoomBilinear;
    TEntry<SVideoOffset> videoOffset;
    TEntry<std::uint8_t> agcMethod;
    TEntry<bool> agcDampeningEnabled;
    TEntry<float> agcDampening;
    TEntry<bool> agcFilterRateEnabled;
    TEntry<double> agcFilterRate;
    TEntry<std::uint32_t> agcPlateauP;
    TEntry<std::uint16_t> agcManualLow;
    TEntry<std::uint16_t> agcManualHigh;
    TEntry<std::uint16_t> agcDDESharpness;
    TEntry<std::uint16_t> agcDDEThreshold;
    TEntry<bool> agcROIEnabled;
    TEntry<bool> agcROIShowWhenEnabled;
    TEntry<SWindow> agcROI; // x offset, y offset, width, height
    TEntry<std::int8_t> videoBrightness;
    TEntry<std::int8_t> videoContrast;
    // Overlay.
    TEntry<bool> overlayEnabled;
    SOverlayShown overlayShown;
    TEntry<std::uint8_t> overlayTextColor;
    TEntry<std::uint8_t> overlayTextBackground;
    TEntry<std::uint8_t> overlayAGCROIColor;
    TEntry<std::uint8_t> overlayFocusROIColor;
    TEntry<bool> userFieldAvailable;
    TEntry<bool> userFieldShown;
    TTextEntry<kUserText> userText;
    // On-camera recorder.
    TEntry<bool> ssdPresent;
    // Electronics and video interfaces.
    TEntry<std::uint8_t> boardType;
    TEntry<bool> legacyVFPGA;
    TEntry<std::uint8_t> gigEPreset;
    TEntry<bool> gigEPresetSupported;
    TEntry<bool> cameraLinkTypeAvailable;
    TEntry<bool> cameraLinkTypeWritable;
    TEntry<std::uint8_t> cameraLinkType;
    TEntry<bool> coaXPressLinkCountAvailable;
    TEntry<bool> coaXPressLinkCountWritable;
    TEntry<std::uint8_t> coaXPressLinkCount;
    TEntry<std::uint8_t> pleoraBoardType;
    TEntry<bool> hsmAvailable;
    TEntry<bool> hsmEnabled;
    TEntry<bool> blackHotAvailable;
    TEntry<bool> blackHotEnabled;
    // Lens cover, filter names, colours and detector biases.
    TEntry<bool> lensCoverPresent;
    TEntry<std::uint8_t> lensCoverState;
    TEntry<bool> filterInfoAvailable;
    std::array<TTextEntry<kFilterText>, kFilters> filterNames;
    TEntry<std::uint8_t> numColors;
    TEntry<std::uint8_t> fpaBiasCount;
    std::array<TEntry<float>, kFpaBiases> fpaBias;
    std::array<TEntry<SFloatRange>, kFpaBiases> fpaBiasLimits;
    // Filter wheel, detector voltages and the calibration flag.
    TEntry<bool> filterWheelPresent;
    std::array<TEntry<std::uint8_t>, kFilterPositions> filterIDs;
    std::array<TEntry<std::uint8_t>, kFilterPositions> slotFilterIDs;
    TEntry<std::uint8_t> currentFilterID;
    TEntry<std::uint8_t> numFilters;
    TEntry<bool> filterReplaceable;
    TEntry<float> globalOffsetVoltage;
    TEntry<SFloatRange> globalOffsetVoltageLimits;
    TEntry<bool> skimmingEnabled;
    TEntry<float> skimmingVoltage;
    TEntry<SFloatRange> skimmingVoltageLimits;
    TEntry<bool> flagPresent;
    TEntry<bool> flagTemperatureControlled;
    TEntry<std::uint8_t> flagState;
    TEntry<float> flagDesiredTemperature;
    TEntry<bool> flagCoolerEnabled;
    // Lock-in mode.
    TEntry<bool> lockinAvailable;
    TEntry<std::uint8_t> lockinCoupling;
    TEntry<std::uint32_t> lockinOneShotDelay;
    TEntry<std::uint8_t> lockinAlpha;
    TEntry<std::uint32_t> lockinDecimation;
};

// Invalidation clears valid flags only; the values stay until the entry is next stored.
template <class E> void Invalidate(E& entry) {
    entry.valid = false;
}

// The entry of every preset (a preset-wide setting changed).
template <class E> void InvalidatePresets(SSettingsCache& cache, E SPresetEntries::*member) {
    for (SPresetEntries& preset : cache.presets)
        Invalidate(preset.*member);
}

} // namespace kdw::rtree

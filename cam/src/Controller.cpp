// The controller contract's defaults that have logic of their own, the sequencing texts and the
// value-change announcements.
#include "tyx/cam/Controller.h"

namespace tyx::cam {

namespace {

constexpr const char* kSequencingModeTexts[] = {"seqSinglePreset", "seqSuperframing", "seqPresetSequencing"};
constexpr const char* kSequencingTypeTexts[] = {"seqTypeNoGaps", "seqTypeAllowGaps", "seqTypeCollapseGaps"};
constexpr int kSequencingTextCount = 3;

// The first of the three texts that equals text without regard to case, or -1.
int findText(const CString& text, const char* const (&texts)[kSequencingTextCount]) {
    for (int i = 0; i < kSequencingTextCount; ++i) {
        if (text.EqualsNoCase(texts[i]))
            return i;
    }
    return -1;
}

} // namespace

CString PresetText(std::uint8_t preset) {
    if (preset < IController::kMaxPresets)
        return tyx::strprintf("PS%u", static_cast<unsigned>(preset));
    return CString("PSX");
}

IController::IController() = default;
IController::~IController() = default;

bool IController::GetPacketSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t frames = 0;
    if (!GetNumFramesPerPacket(frames) || frames != 0)
        return false;
    return GetFrameSize(width, height);
}

bool IController::SetupVideo(TSharedPtr<IDevice> device) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    if (!device || !GetPacketSize(width, height))
        return false;
    ETapGeometry geometry = tap1X_1Y;
    if (!GetTapGeometry(device->secondInterfaceName, geometry))
        return false;
    tyx::SGuid pixelType;
    if (!GetPixelType(pixelType))
        return false;
    return device->SetFrameSize(width, height, pixelType, geometry);
}

bool IController::GetDataModes(TArray<EDataMode>& modes) {
    modes.clear();
    modes.Add(EDataMode(0));
    return true;
}

bool IController::SetDataMode(EDataMode mode) {
    return mode == EDataMode(0);
}

bool IController::GetFactoryCalibrations(TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    return true;
}

bool IController::SetActiveFactoryCalibration(std::uint8_t preset, int index, bool apply) {
    return index == -1;
}

bool IController::GetCanWindowCustomOffset(bool& can) {
    return GetCanWindowCustom(can);
}

bool IController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width, std::uint16_t& height) {
    x = 0;
    y = 0;
    return GetImageSize(width, height);
}

bool IController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) {
    std::uint16_t imageWidth = 0;
    std::uint16_t imageHeight = 0;
    if (!GetImageSize(imageWidth, imageHeight))
        return false;
    return x == 0 && y == 0 && width == imageWidth && height == imageHeight;
}

bool IController::GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth, std::uint16_t& minHeight,
                                  std::uint16_t& maxHeight, std::uint16_t& xIncrement,
                                  std::uint16_t& yIncrement) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    if (!GetImageSize(width, height))
        return false;
    minWidth = maxWidth = width;
    minHeight = maxHeight = height;
    xIncrement = yIncrement = 1;
    return true;
}

bool IController::GetSequencingModes(TArray<ESequencingMode>& modes) {
    modes.clear();
    modes.Add(seqSinglePreset);
    return true;
}

bool IController::SetSequencingMode(ESequencingMode mode) {
    return mode == seqSinglePreset;
}

bool IController::GetAvailablePresets(bool* available, int count) {
    if (count <= 0)
        return false;
    available[0] = true;
    for (int i = 1; i < count; ++i)
        available[i] = false;
    return true;
}

bool IController::GetNumAvailablePresets(std::uint8_t& count) {
    bool available[kMaxPresets] = {};
    if (!GetAvailablePresets(available, kMaxPresets))
        return false;
    std::uint8_t n = 0;
    for (bool flag : available)
        n += flag ? 1 : 0;
    count = n;
    return true;
}

bool IController::GetIntegrationTimes(TArray<double>& times) {
    times.clear();
    return false;
}

bool IController::GetSequenceLength(std::uint64_t& length) {
    ESequencingMode mode = seqSinglePreset;
    if (!GetSequencingMode(mode))
        return false;
    switch (mode) {
    case seqSinglePreset:
        length = 1;
        break;
    case seqSuperframing: {
        bool enabled[kMaxPresets] = {};
        if (!GetSubframesEnabled(enabled, kMaxPresets))
            return false;
        std::uint64_t n = 0;
        for (bool flag : enabled)
            n += flag ? 1 : 0;
        length = n;
        break;
    }
    case seqPresetSequencing: {
        std::uint32_t dwell[kMaxPresets] = {};
        if (!GetDwellCounts(dwell, kMaxPresets))
            return false;
        std::uint64_t sum = 0;
        for (std::uint32_t d : dwell)
            sum += d;
        length = sum;
        break;
    }
    default:
        break;
    }
    return true;
}

bool IController::GetAverageFrameRate(double& rate) {
    ESequencingMode mode = seqSinglePreset;
    if (!GetSequencingMode(mode))
        return false;
    switch (mode) {
    case seqSinglePreset: {
        std::uint8_t preset = 0;
        if (!GetActivePreset(preset))
            return false;
        return GetFrameRate(preset, rate);
    }
    case seqSuperframing: {
        bool enabled[kMaxPresets] = {};
        if (!GetSubframesEnabled(enabled, kMaxPresets))
            return false;
        if (!GetSuperframeRate(rate))
            return false;
        int n = 0;
        for (bool flag : enabled)
            n += flag ? 1 : 0;
        if (n != 0)
            rate = n * rate;
        return true;
    }
    case seqPresetSequencing: {
        std::uint32_t dwell[kMaxPresets] = {};
        if (!GetDwellCounts(dwell, kMaxPresets))
            return false;
        std::uint8_t presets = 0;
        if (!GetNumberOfPresets(presets))
            return false;
        // Only kMaxPresets dwell counts exist; a family reporting more presets is cut to them
        // rather than read past the array.
        const int n = presets < kMaxPresets ? presets : kMaxPresets;
        rate = 0.0;
        std::uint64_t total = 0;
        for (int p = 0; p < n; ++p) {
            double r = 0.0;
            if (!GetFrameRate(static_cast<std::uint8_t>(p), r))
                return false;
            rate += dwell[p] * r;
            total += dwell[p];
        }
        if (total != 0)
            rate = rate / static_cast<double>(total);
        return true;
    }
    default:
        return true;
    }
}

bool IController::CalculateIFOV(double& horizontal, double& vertical) {
    horizontal = 0.0;
    vertical = 0.0;
    return false;
}

bool IController::ParseSequencingMode(CString text, ESequencingMode& mode) {
    const int found = findText(text, kSequencingModeTexts);
    if (found < 0)
        return false;
    mode = static_cast<ESequencingMode>(found);
    return true;
}

bool IController::ParseSequencingType(CString text, ESequencingType& type) {
    const int found = findText(text, kSequencingTypeTexts);
    if (found < 0)
        return false;
    type = static_cast<ESequencingType>(found);
    return true;
}

bool IController::SequencingModeToString(ESequencingMode mode, CString& text) {
    if (mode < 0 || mode >= kSequencingTextCount)
        return false;
    text = kSequencingModeTexts[mode];
    return true;
}

bool IController::SequencingTypeToString(ESequencingType type, CString& text) {
    if (type < 0 || type >= kSequencingTextCount)
        return false;
    text = kSequencingTypeTexts[type];
    return true;
}

void IController::FireValueChanged(CString name) {
    ValueChanged(name);
}

void IController::FirePerPresetValueChanged(std::uint8_t preset, CString name) {
    ValueChanged(PresetText(preset) + "." + name);
}

} // namespace tyx::cam

// The controller "Vexl": connection, geometry, frame rates, correction, factory calibrations and
// synchronisation over the camera's GenICam features. The frame records are in VexlReduce.cpp.
#include "tyx/cam/vexl/VexlController.h"

#include "VexlSleep.h"

#include "tyx/Pixel.h"
#include "tyx/cam/vexl/GenICamAccess.h"

#include <cmath>

namespace tyx::cam {

namespace {

// The position is the ESyncMode value: GetSyncMode turns the index into the mode and SetSyncMode
// indexes with the mode, so "SelfSyncSlave" must stay at 2. A new mode needs its entry here and a
// wider range check in SetSyncMode.
constexpr const char* kSyncModeTexts[] = {"Disabled", "SelfSyncMaster", "SelfSyncSlave", "ExtSyncMaster"};
constexpr const char* kFast = "Fast";
// The rate of a camera whose "SensorFrameRate" is not "Fast".
constexpr double kSlowRate = 9.0;

// One video standard of a "Fast" camera and its rate; SetFrameRate picks the first whose rate
// the asked rate reaches, the last one below all of them.
struct SVideoStandard {
    const char* text;
    double rate;
};
// Must stay sorted from the highest rate down, because SetFrameRate takes the first entry that the
// asked rate reaches: 55 gives "PAL50HZ", and 20, below all of them, gives "PAL25Hz".
constexpr SVideoStandard kVideoStandards[] = {
    {"NTSC60HZ", 60.0}, {"PAL50HZ", 50.0}, {"NTSC30HZ", 30.0}, {"PAL25Hz", 25.0}};

// The family's preset texts: "PS0" to "PS3", "PSX" above.
tyx::CString PresetName(std::uint8_t preset, const char* name) {
    // Preset 0 with "FrameRate" gives "PS0.FrameRate", the same form of name that SetWindow
    // announces.
    tyx::CString text = preset <= 3 ? PresetText(preset) : tyx::CString("PSX");
    text += ".";
    text += name;
    return text;
}

// A capability question's answer.
bool Answer(bool& value, bool answer) {
    // The two results are separate: value carries the answer, and the returned true says that the
    // question could be answered.
    value = answer;
    return true;
}

// value is written only after a successful read, so a caller's variable survives a failure.
bool ReadU16(const tyx::TSharedPtr<gic::IGenICam>& map, const char* name, std::uint16_t& value) {
    long long read = 0;
    if (!gicGetInteger(map, name, read, CVexlController::kTries))
        return false;
    value = static_cast<std::uint16_t>(read);
    return true;
}

} // namespace

CVexlController::~CVexlController() {
    // A controller still connected announces the end of the connection through Disconnect; one
    // that is not connected goes without the event.
    if (gic)
        Disconnect();
    Release();
}

void CVexlController::Release() {
    // The node map comes from the device, so it is let go first.
    gic.reset();
    device.reset();
}

// True only when the device reports that it paused. SetWindow keeps this result to decide whether
// it has to resume.
bool CVexlController::PauseDevice() {
    return device && device->PauseContinuous();
}

void CVexlController::ResumeDevice() {
    if (device)
        device->ResumeContinuous();
}

// Both members are set first and released again on each failing path, so connected() is false
// after a failed Connect. The camera description is not used.
bool CVexlController::Connect(tyx::TSharedPtr<IDevice> newDevice, SCameraInfo) {
    device = newDevice;
    gic = device ? device->GetGenICam(false) : tyx::TSharedPtr<gic::IGenICam>();
    if (!gic) {
        Release();
        return false;
    }
    long long number = 0;
    tyx::CString model;
    // These two reads are mandatory and show that the camera answers at all. The names are stored
    // only after both succeeded, and a failed serial number read skips the model read.
    if (!gicGetInteger(gic, "CameraSN", number, kTries) ||
        !gicGetString(gic, "DeviceModelName", model, kTries)) {
        Release();
        return false;
    }
    modelName = model;
    serial = tyx::CString::FromFormat("%lld", number);
    // Neither result is looked at, so a camera that refuses one of these settings still connects.
    // The 14-bit format is the one GetDataBits reports.
    gicSetEnumValue(gic, "PixelFormat", "Mono14", kTries);
    gicSetEnumValue(gic, "DigitalOutput", "bit14bit", kTries);

    // "VURK " has five characters, hence Mid(5). The model "VURK Korrin" with serial number 1234
    // gives the short model "Korrin" and the camera name "Korrin 1234"; a model without the prefix
    // is taken whole.
    shortModel = modelName.StartsWithNoCase("VURK ") ? modelName.Mid(5) : modelName;
    cameraName = shortModel;
    cameraName += " ";
    cameraName += serial;

    tyx::CString gainMode;
    gainModeKnown = gicGetEnumValue(gic, "SensorGainMode", gainMode, kTries);
    // Only a mode that was read and equals "LowGainMode" selects low gain. An unreadable mode or
    // another text counts as high gain.
    highGain = gainModeKnown && gainMode.Equals("LowGainMode") ? 0 : 1;
    // Fired last, so a listener that asks back finds the names and the gain state already filled
    // in.
    FireValueChanged("Connected");
    return true;
}

void CVexlController::Disconnect() {
    // Released before the event, so a listener sees connected() answer false. The names are not
    // reset: identity and serial number keep telling the last connected camera.
    Release();
    FireValueChanged("Connected");
}

tyx::CString CVexlController::uniqueIdentity() {
    return cameraName;
}

bool CVexlController::connected() {
    return static_cast<bool>(gic);
}

bool CVexlController::GetPixelType(tyx::SGuid& pixelType) {
    pixelType = tyx::pixelGrayscale;
    return true;
}

bool CVexlController::GetDataType(tyx::EDataType& dataType) {
    dataType = tyx::UInt16;
    return true;
}

// The significant bits within the 16-bit pixels that GetDataType reports.
bool CVexlController::GetDataBits(std::uint8_t& bits) {
    bits = 14;
    return true;
}

bool CVexlController::GetBandpass(double& low, double& high) {
    low = 8.0;
    high = 12.0;
    return true;
}

bool CVexlController::GetIsFactoryCalibrated(bool& value) {
    return Answer(value, true);
}

bool CVexlController::GetCanWindow(bool& value) {
    return Answer(value, false);
}

bool CVexlController::GetCanWindowCustom(bool& value) {
    return Answer(value, false);
}

// Fixed values, answered without a camera. SetWindowSizeIndex centres within the maxima and rounds
// offsets to the increments, so a change here moves its windows.
bool CVexlController::GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth,
                                      std::uint16_t& minHeight, std::uint16_t& maxHeight,
                                      std::uint16_t& xIncrement, std::uint16_t& yIncrement) {
    minWidth = 64;
    maxWidth = 640;
    minHeight = 4;
    maxHeight = 512;
    xIncrement = 64;
    yIncrement = 4;
    return true;
}

bool CVexlController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    // The order is the index used by SetWindowSizeIndex and GetWindowSizeIndex. Each width is a
    // multiple of 64 and each height a multiple of 4, as GetWindowLimits asks.
    sizes.clear();
    sizes.Add(SWindowSize(640, 512));
    sizes.Add(SWindowSize(320, 256));
    sizes.Add(SWindowSize(128, 128));
    sizes.Add(SWindowSize(64, 64));
    return true;
}

bool CVexlController::GetCanSetFrameRate(bool& value) {
    return Answer(value, true);
}

bool CVexlController::GetCanSetCustomFrameRate(bool& value) {
    return Answer(value, false);
}

bool CVexlController::GetCanDoCorrectionUpdate(bool& value) {
    return Answer(value, true);
}

bool CVexlController::GetCanDoInternalCorrectionUpdate(bool& value) {
    return Answer(value, true);
}

bool CVexlController::GetCanDoExternalCorrectionUpdate(bool& value) {
    return Answer(value, false);
}

bool CVexlController::GetCanDoAutomaticCorrectionUpdate(bool& value) {
    return Answer(value, true);
}

// Preset 0 is the only one available: a count of 3 gives true, false, false. A null array is
// skipped and still answers true.
bool CVexlController::GetAvailablePresets(bool* available, int count) {
    for (int i = 0; available && i < count; ++i)
        available[i] = i == 0;
    return true;
}

bool CVexlController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    // Read into locals first, so the caller gets both values or neither.
    std::uint16_t w = 0, h = 0;
    if (!ReadU16(gic, "Width", w) || !ReadU16(gic, "Height", h))
        return false;
    width = w;
    height = h;
    return true;
}

bool CVexlController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    // Frame and image have the same size, and both follow the window written by SetWindow.
    return GetImageSize(width, height);
}

bool CVexlController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                                std::uint16_t& height) {
    std::uint16_t w = 0, h = 0, left = 0, top = 0;
    if (!ReadU16(gic, "Width", w) || !ReadU16(gic, "Height", h) || !ReadU16(gic, "OffsetX", left) ||
        !ReadU16(gic, "OffsetY", top))
        return false;
    x = left;
    y = top;
    width = w;
    height = h;
    return true;
}

bool CVexlController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) {
    // Remembered so that an acquisition is resumed only when this call paused it.
    const bool paused = PauseDevice();
    // The lock is lifted first because GenICam cameras refuse changes of the image geometry while
    // transport parameters are locked. The result is ignored; the writes below show whether the
    // change was possible.
    gicSetInteger(gic, "TLParamsLocked", 0, kTries);
    // The chain stops at the first write that fails, so later features keep their old values.
    const bool written = gicSetInteger(gic, "Width", width, kTries) &&
                         gicSetInteger(gic, "Height", height, kTries) &&
                         gicSetInteger(gic, "OffsetX", x, kTries) && gicSetInteger(gic, "OffsetY", y, kTries);
    // Relocked in every case: a change that failed part-way keeps what was written.
    gicSetInteger(gic, "TLParamsLocked", 1, kTries);
    if (!written) {
        if (paused)
            ResumeDevice();
        return false;
    }
    // Integration times and frame rate are announced along with the window, so that their readers
    // ask again under the new geometry.
    for (const char* name : {"Window", "WindowSizeIndex", "IntegrationTimes", "PS0.IntegrationTimeIndex",
                             "PS0.IntegrationTime", "PS0.FrameRate"})
        FireValueChanged(name);
    ReduceObjectsChanged(false);
    // Announced before the resume, so listeners know the new size before frames of that size
    // arrive.
    FrameSizeChanged();
    if (paused)
        ResumeDevice();
    return true;
}

bool CVexlController::SetWindowSizeIndex(int index) {
    // GetWindowSizeIndex answers -1 for a window outside the list; setting that value back changes
    // nothing and succeeds.
    if (index == -1)
        return true;
    std::uint16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, xIncrement = 0, yIncrement = 0;
    tyx::TArray<SWindowSize> sizes;
    if (!GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, xIncrement, yIncrement) ||
        !GetWindowSizes(sizes) || index < 0 || index >= static_cast<int>(sizes.size()))
        return false;
    const SWindowSize size = sizes[index];
    // Centred, then lowered to the offset steps the sensor takes.
    int x = (static_cast<int>(maxWidth) - size.width) / 2;
    int y = (static_cast<int>(maxHeight) - size.height) / 2;
    // For 320 x 256 the centred x is (640 - 320) / 2 = 160, and 160 % 64 = 32 lowers it to 128; y
    // is 128 and already a multiple of 4. The test for zero guards the remainder against a
    // division by zero.
    if (xIncrement)
        x -= x % xIncrement;
    if (yIncrement)
        y -= y % yIncrement;
    return SetWindow(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), size.width, size.height);
}

bool CVexlController::GetWindowSizeIndex(int& index) {
    tyx::TArray<SWindowSize> sizes;
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    if (!GetWindowSizes(sizes) || !GetWindow(x, y, width, height))
        return false;
    // Only the size is compared, not the offset. A window of another size, such as 640 x 480,
    // keeps -1 and the call still succeeds.
    index = -1;
    for (std::uint64_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].width == width && sizes[i].height == height) {
            index = static_cast<int>(i);
            break;
        }
    return true;
}

bool CVexlController::GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) {
    tyx::CString mode;
    if (!gicGetEnumValue(gic, "SensorFrameRate", mode, kTries))
        return false;
    rates.clear();
    // Only 30 and 60 are offered by index. The 50 and 25 of the video standards can still be set
    // through SetFrameRate, and GetFrameRateIndex then answers -1.
    if (mode.Equals(kFast)) {
        rates.Add(30.0);
        rates.Add(60.0);
    } else {
        rates.Add(kSlowRate);
    }
    return true;
}

bool CVexlController::GetFrameRate(std::uint8_t, double& rate) {
    tyx::CString mode;
    if (!gicGetEnumValue(gic, "SensorFrameRate", mode, kTries))
        return false;
    // The video standard matters only in "Fast" mode, so it is not read from a slower camera.
    if (!mode.Equals(kFast)) {
        rate = kSlowRate;
        return true;
    }
    tyx::CString standard;
    if (!gicGetEnumValue(gic, "SensorVideoStandard", standard, kTries))
        return false;
    for (const SVideoStandard& s : kVideoStandards)
        if (standard.Equals(s.text))
            rate = s.rate;
    return true;
}

bool CVexlController::SetFrameRate(std::uint8_t preset, double rate, bool) {
    tyx::CString mode;
    if (!gicGetEnumValue(gic, "SensorFrameRate", mode, kTries))
        return false;
    // Such a camera has one rate and nothing is written: asking for 9.5 answers true, asking for
    // 10 answers false.
    if (!mode.Equals(kFast))
        return std::fabs(rate - kSlowRate) < 1.0;
    const SVideoStandard* chosen = &kVideoStandards[std::size(kVideoStandards) - 1];
    for (const SVideoStandard& s : kVideoStandards)
        if (rate >= s.rate) {
            chosen = &s;
            break;
        }
    if (!gicSetEnumValue(gic, "SensorVideoStandard", chosen->text, kTries))
        return false;
    // The index is derived from the rate, so both are announced after a successful write.
    FireValueChanged(PresetName(preset, "FrameRateIndex"));
    FireValueChanged(PresetName(preset, "FrameRate"));
    return true;
}

bool CVexlController::SetFrameRateIndex(std::uint8_t preset, int index) {
    if (index == -1)
        return true;
    tyx::TArray<double> rates;
    if (!GetFrameRates(preset, rates) || index < 0 || index >= static_cast<int>(rates.size()))
        return false;
    // Index 1 on a "Fast" camera means 60.0, which SetFrameRate writes as "NTSC60HZ".
    return SetFrameRate(preset, rates[index], true);
}

bool CVexlController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    tyx::TArray<double> rates;
    double rate = 0.0;
    if (!GetFrameRates(preset, rates) || !GetFrameRate(preset, rate))
        return false;
    index = -1;
    // The tolerance of 1.0 cannot match two entries, as the listed rates lie 30 apart. A current
    // rate of 25 matches none and leaves -1.
    for (std::uint64_t i = 0; i < rates.size(); ++i)
        if (std::fabs(rate - rates[i]) < 1.0) {
            index = static_cast<int>(i);
            break;
        }
    return true;
}

bool CVexlController::UpdateCorrection(bool) {
    // Blocks the caller until the command reports completion or the wait limit is reached. The
    // option is ignored.
    return gicExecute(gic, "NUCAction", true);
}

bool CVexlController::GetAutomaticCorrectionUpdateEnabled(bool& enabled) {
    tyx::CString mode;
    if (!gicGetEnumValue(gic, "NUCMode", mode, kTries))
        return false;
    // Every text other than "Automatic" reads as switched off.
    enabled = mode.Equals("Automatic");
    return true;
}

bool CVexlController::SetAutomaticCorrectionUpdateEnabled(bool enabled) {
    return gicSetEnumValue(gic, "NUCMode", enabled ? "Automatic" : "Manual", kTries);
}

bool CVexlController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& calibrations) {
    calibrations.clear();
    // Low gain is offered only when the camera told its gain mode.
    for (const char* name : {"Low", "High"}) {
        // Leaving "Low" out moves "High" from index 1 to index 0, which is why the two functions
        // below treat an unknown gain mode separately.
        if (!gainModeKnown && name[0] == 'L')
            continue;
        SFactoryCalibration calibration;
        calibration.name = name;
        calibration.lens = "NA";
        calibration.filter = "NA";
        calibration.lensFilter = "NA";
        calibrations.Add(calibration);
    }
    return true;
}

bool CVexlController::GetActiveFactoryCalibration(std::uint8_t, int& index) {
    // With a known mode the list is "Low", "High", so highGain is itself the index.
    index = gainModeKnown ? static_cast<int>(highGain) : 0;
    return true;
}

bool CVexlController::SetActiveFactoryCalibration(std::uint8_t preset, int index, bool) {
    // A camera whose gain mode is unknown has the one calibration, "High", at index 0.
    if (!gainModeKnown)
        return index == 0;
    if (index < 0 || index > 1)
        return false;
    // Compares with the remembered state, not with the camera: choosing the active calibration
    // again costs no access and no wait.
    if (static_cast<std::uint32_t>(index) == highGain)
        return true;
    long long before = 0;
    // The value has to be read before the switch, as the loop below needs it for comparison. If
    // the read or the write fails, highGain stays and nothing is announced.
    if (!gicGetInteger(gic, "R", before, kTries) ||
        !gicSetEnumValue(gic, "SensorGainMode", index == 1 ? "HighGainMode" : "LowGainMode", kTries))
        return false;
    // The camera has switched once its calibration constant changes; go on after the last read
    // whether or not it did.
    for (int i = 0; i < kGainSwitchReads; ++i) {
        // The pause comes before each read, so a switch takes at least 200 ms, and the pauses add
        // up to at most 5 x 200 ms = 1 s. A failed read counts as unchanged.
        vexl::Sleep(kGainSwitchPollMs);
        long long now = 0;
        if (gicGetInteger(gic, "R", now, kTries) && now != before)
            break;
    }
    // Stored before the events, so listeners that ask for the active calibration get the new
    // index.
    highGain = static_cast<std::uint32_t>(index);
    FireValueChanged(PresetName(preset, "ActiveFactoryCalibration"));
    ReduceObjectsChanged(false);
    return true;
}

bool CVexlController::GetSyncMode(ESyncMode& mode) {
    tyx::CString text;
    if (!gicGetEnumValue(gic, "SyncMode", text, kTries))
        return false;
    for (int i = 0; i < static_cast<int>(std::size(kSyncModeTexts)); ++i)
        if (text.Equals(kSyncModeTexts[i])) {
            mode = static_cast<ESyncMode>(i);
            return true;
        }
    // A text outside the table answers false and leaves mode untouched.
    return false;
}

bool CVexlController::SetSyncMode(ESyncMode mode) {
    // Keeps the table access below within its four entries, since an enumeration variable can hold
    // other numbers after a cast.
    if (mode < Disabled || mode > ExtSyncMaster)
        return false;
    // The result of the pause is not looked at: the resume answers false when nothing ran.
    PauseDevice();
    // The result is kept until after the resume, so the acquisition goes on even when the camera
    // refused the mode.
    const bool written = gicSetEnumValue(gic, "SyncMode", kSyncModeTexts[mode], kTries);
    ResumeDevice();
    return written;
}

bool CVexlController::GetCameraSerial(tyx::CString& text) {
    // Taken from the last successful connection without asking the camera; "Unknown" before the
    // first one.
    text = serial;
    return true;
}

bool CVexlController::GetCameraName(tyx::CString& text) {
    text = shortModel;
    return true;
}

} // namespace tyx::cam

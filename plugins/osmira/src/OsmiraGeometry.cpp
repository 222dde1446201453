// The Osmira controller's answers to the framework's questions about the frame and the
// acquisition: frame and packet geometry, windows, frame rates, superframes, sequencing, presets
// (the camera's channels), integration time and the video preset. They are derived from a few
// camera values read through the extension operations.
//
// Units: frame rates in Hz, integration times in ms here and in µs in the camera's tables, window
// coordinates and sizes in pixels.
#include "OsmiraAccess.h"
#include "OsmiraPixelType.h"

#include <cmath>

namespace tyx::cam {

bool COsmiraController::GetPixelType(tyx::SGuid& pixelType) {
    pixelType = guidOsmira;
    return true;
}

bool COsmiraController::GetDataType(tyx::EDataType& dataType) {
    // This has to agree with the filter's ParseFrame, which refuses a destination of another type
    // than UInt16.
    dataType = tyx::EDataType(3); // UInt16
    return true;
}

bool COsmiraController::GetDataBits(std::uint8_t& bits) {
    bits = 16;
    return true;
}

bool COsmiraController::GetNumberOfPresets(std::uint8_t& count) {
    // The fixed number of channels, whether active or not; GetNumAvailablePresets gives the active
    // ones.
    count = kChannels;
    return true;
}

// The capability questions that the camera answers yes, and the one it answers no.
#define TYX_OSMIRA_CAN(name, answer)                                                                         \
    bool COsmiraController::name(bool& can) {                                                                \
        can = answer;                                                                                        \
        return true;                                                                                         \
    }
// The return value says only that the question was answered, and the answer itself goes into can.
// The last one therefore returns true as well while setting can to false.
TYX_OSMIRA_CAN(GetCanWindow, true)
TYX_OSMIRA_CAN(GetCanWindowCustom, true)
TYX_OSMIRA_CAN(GetCanSetFrameRate, true)
TYX_OSMIRA_CAN(GetCanSetCustomFrameRate, true)
TYX_OSMIRA_CAN(GetCanSetSuperframeRate, true)
TYX_OSMIRA_CAN(GetCanSetCustomSuperframeRate, true)
TYX_OSMIRA_CAN(GetCanSetIntegrationTime, true)
TYX_OSMIRA_CAN(GetCanSetVideoPreset, true)
TYX_OSMIRA_CAN(GetOptimizedPresetSequencingSupported, false)
#undef TYX_OSMIRA_CAN

bool COsmiraController::GetMinFrameRate(double& rate) {
    rate = kMinFrameRate;
    return true;
}

bool COsmiraController::GetSequencingType(ESequencingType& type) {
    type = seqTypeCollapseGaps;
    return true;
}

bool COsmiraController::GetBandpass(double& low, double& high) {
    // Taken from the stored camera information, so no register is read and the call cannot fail.
    low = mCameraInfo.bandpass[0];
    high = mCameraInfo.bandpass[1];
    return true;
}

// ---- Frame and packet geometry -------------------------------------------------------------------

bool COsmiraController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                                  std::uint16_t& height) {
    // The reads stop at the first that fails, so after a false result some of the arguments may
    // already hold new values. GetImageSize reads into locals to spare its callers this.
    return Read(REG_X, x) && Read(REG_Y, y) && Read(REG_WIDTH, width) && Read(REG_HEIGHT, height);
}

bool COsmiraController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t x = 0, y = 0, w = 0, h = 0;
    if (!GetWindow(x, y, w, h))
        return false;
    // Written only after all four reads succeeded; on failure the caller's values stay as they
    // were.
    width = w;
    height = h;
    return true;
}

bool COsmiraController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t w = 0, h = 0;
    if (!GetImageSize(w, h))
        return false;
    width = w;
    // The added line is the header line that the frame filter expects after the image, so 640 ×
    // 512 becomes 640 × 513. The filter itself is given the image's height, not this one.
    height = static_cast<std::uint16_t>(h + 1); // the frame's extra line
    return true;
}

bool COsmiraController::GetNumFramesPerPacket(std::uint16_t& frames) {
    return GetImagePacket(frames);
}

bool COsmiraController::GetPacketSize(std::uint16_t& width, std::uint16_t& height) {
    std::uint16_t frames = 0, w = 0, h = 0;
    if (!GetNumFramesPerPacket(frames) || !GetFrameSize(w, h))
        return false;
    width = w;
    // Frames are stacked vertically in a packet, so only the height grows: 4 frames of 640 × 513
    // make a packet of 640 × 2052.
    height = static_cast<std::uint16_t>(h * frames);
    return true;
}

bool COsmiraController::GetTapGeometry(tyx::CString linkType, tyx::cam::ETapGeometry& geometry) {
    // Only a CameraLink link knows the camera's link mode; every other link sends one tap.
    if (std::strcmp(linkType.c_str(), "CameraLink") != 0) {
        // Answered before the link mode is read, so these links need no request to the camera.
        geometry = tyx::cam::tap1X_1Y;
        return true;
    }
    ECameraLinkMode mode = cameraLinkBase;
    if (!GetCameraLinkMode(mode))
        return false;
    // Only the medium mode gives the two-tap geometry; any other mode falls back to one tap.
    geometry = mode == cameraLinkMedium ? tyx::cam::tap1X2_1Y : tyx::cam::tap1X_1Y;
    return true;
}

// ---- Windows ---------------------------------------------------------------------------------------

bool COsmiraController::GetWindowLimits(std::uint16_t& minWidth, std::uint16_t& maxWidth,
                                        std::uint16_t& minHeight, std::uint16_t& maxHeight,
                                        std::uint16_t& xIncrement, std::uint16_t& yIncrement) {
    // The increments are passed on as the camera reports them and may be 0, which
    // SetWindowSizeIndex allows for before dividing by them.
    return Read(REG_SIZE_CAPACITY_MAX_HEIGHT, maxHeight) && Read(REG_SIZE_CAPACITY_MAX_WIDTH, maxWidth) &&
           Read(REG_SIZE_CAPACITY_MIN_HEIGHT, minHeight) && Read(REG_SIZE_CAPACITY_MIN_WIDTH, minWidth) &&
           Read(REG_SIZE_CAPACITY_STEP_Y, yIncrement) && Read(REG_SIZE_CAPACITY_STEP_X, xIncrement);
}

bool COsmiraController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                                  std::uint16_t height) {
    // The camera reconfigures its detector at the commit, which takes long.
    m_api.setTimeout(mTree, kLongRequestTimeoutMs);
    // The four values are written first and take effect through the validate register, so that
    // write must stay last. The chain stops at the first failure, and then no commit is sent.
    const bool done = Write(REG_WIDTH_SET, width) && Write(REG_HEIGHT_SET, height) && Write(REG_X_SET, x) &&
                      Write(REG_Y_SET, y) && Write(REG_VALIDATE_WINDOW, true);
    // Restored whether or not the writes succeeded; otherwise every later request would keep the
    // long timeout.
    m_api.setTimeout(mTree, kRequestTimeoutMs);
    // Announced only after a successful commit, since until then the frame size is not known to
    // have changed.
    if (done)
        FrameSizeChanged();
    return done;
}

bool COsmiraController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    // Cleared before anything can fail, so a false result leaves an empty list and not an old one.
    sizes.clear();
    std::uint16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, stepX = 0, stepY = 0;
    if (!GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, stepX, stepY))
        return false;
    // The sensor's full size and its halvings down to 80 × 64.
    std::uint16_t first = 0;
    if (maxWidth == 640)
        first = 1;
    else if (maxWidth != 1280)
        return false;
    static const SWindowSize kSizes[] = {{1280, 1024}, {640, 512}, {320, 256}, {160, 128}, {80, 64}};
    // A sensor 640 wide starts at the second entry, so an index depends on the sensor: 320 × 256
    // is index 2 at 1280 and index 1 at 640.
    for (std::size_t i = first; i < std::size(kSizes); ++i)
        sizes.push_back(kSizes[i]);
    return true;
}

bool COsmiraController::SetWindowSizeIndex(int index) {
    std::uint16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, stepX = 0, stepY = 0;
    tyx::TArray<SWindowSize> sizes;
    // The limits are read here as well as inside GetWindowSizes, because centring needs the
    // maximum size and the steps, which the list does not carry.
    if (!GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, stepX, stepY) || !GetWindowSizes(sizes) ||
        index < 0 || static_cast<std::size_t>(index) >= sizes.size())
        return false;
    const SWindowSize size = sizes[static_cast<std::size_t>(index)];
    // Centred, the offset rounded down to a multiple of the step; a camera that reports a step of
    // 0 has no step to round to.
    const int xStep = stepX ? stepX : 1;
    const int yStep = stepY ? stepY : 1;
    int x = (static_cast<int>(maxWidth) - size.width) / 2;
    int y = (static_cast<int>(maxHeight) - size.height) / 2;
    // For an 80 × 64 window on a 640 × 512 sensor the offsets start as 280 and 224. With steps of
    // 16, x loses 280 % 16 = 8 and becomes 272, while y is already a multiple.
    x -= x % xStep;
    y -= y % yStep;
    return SetWindow(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), size.width, size.height);
}

bool COsmiraController::GetWindowSizeIndex(int& index) {
    tyx::TArray<SWindowSize> sizes;
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    if (!GetWindowSizes(sizes) || !GetWindow(x, y, width, height))
        return false;
    // A window that matches no listed size, such as a custom one, is reported as -1 with a true
    // result; false is kept for failed reads. The position of the window plays no part in the
    // match.
    index = -1;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].width == width && sizes[i].height == height) {
            index = static_cast<int>(i);
            break;
        }
    }
    return true;
}

// ---- Frame rates -----------------------------------------------------------------------------------

bool COsmiraController::GetFrameRate(std::uint8_t, double& rate) {
    // The camera has one frame rate for all presets, so the preset is ignored here and in the
    // maximum below.
    return GetFrameRate(rate);
}

bool COsmiraController::GetMaxFrameRate(std::uint8_t, double& rate, bool) {
    return GetMaxFrameRate(rate);
}

bool COsmiraController::SetFrameRate(std::uint8_t preset, double rate, bool) {
    // The rate is set for the camera as a whole, while the preset serves only to name whose values
    // changed. A failed write fires no notifications.
    if (!SetFrameRate(rate))
        return false;
    FirePerPresetValueChanged(preset, "FrameRateIndex");
    FirePerPresetValueChanged(preset, "FrameRate");
    ReduceObjectsChanged(false);
    return true;
}

// Builds the descending list of rates offered for a maximum: the maximum itself, then the halvings
// of the 50 and 60 series, then 7.5, 3 and 1. For 200 it gives 200, 120, 100, 60, 50, 30, 25, 15,
// 12.5, 7.5, 3, 1. Indices into this list are what the frame rate index methods exchange.
void COsmiraController::FrameRatesBelow(double maxRate, tyx::TArray<double>& rates) {
    const double m = maxRate;
    rates.clear();
    // Just above 50 or 60 the standard rate, which the series lists, stands for the maximum.
    const bool nearStandard = (m > 50 && m <= 50.01) || (m > 60 && m <= 60.01);
    // For 60.005 the list starts with 60 from the series instead of showing two nearly equal
    // rates. Exactly 60 is pushed here, and the strict comparisons below keep it from appearing
    // twice.
    if (!nearStandard)
        rates.push_back(m);
    double a = 50, b = 60;
    // Doubling stops at the largest member still below the maximum. For 110 the 50 series climbs
    // to 100, but the 60 series stays at 60 because 120 is too high; the next loop then lists 100
    // first to keep the order descending.
    while (a * 2 < m)
        a *= 2;
    while (b * 2 < m)
        b *= 2;
    // The 50 series alone while it lies above the 60 series, then the two interleaved.
    for (; a > 7.5 && b > 7.5 && a > b; a /= 2)
        if (m > a)
            rates.push_back(a);
    for (; b > 7.5 && a > 7.5; b /= 2, a /= 2) {
        // The test matters when the maximum is below the starting values of 50 and 60, which the
        // doubling never lowers: at 40 both are skipped and the list goes on with 30 and 25.
        if (m > b)
            rates.push_back(b);
        if (m > a)
            rates.push_back(a);
    }
    for (double last : {7.5, 3.0, 1.0})
        if (m > last)
            rates.push_back(last);
}

bool COsmiraController::GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) {
    double maxRate = 0;
    // The list is rebuilt from the current maximum on every call, so an index is valid only while
    // that maximum stays the same.
    if (!GetMaxFrameRate(preset, maxRate, true))
        return false;
    FrameRatesBelow(maxRate, rates);
    return true;
}

bool COsmiraController::SetFrameRateIndex(std::uint8_t preset, int index) {
    // This is the value GetFrameRateIndex reports for an unlisted rate, so writing it back
    // succeeds and changes nothing.
    if (index == -1)
        return true; // no choice made
    tyx::TArray<double> rates;
    if (!GetFrameRates(preset, rates) || index < 0 || static_cast<std::size_t>(index) >= rates.size())
        return false;
    return SetFrameRate(preset, rates[static_cast<std::size_t>(index)], true);
}

bool COsmiraController::GetFrameRateIndex(std::uint8_t preset, int& index) {
    tyx::TArray<double> rates;
    double rate = 0;
    if (!GetFrameRates(preset, rates) || !GetFrameRate(preset, rate))
        return false;
    index = -1;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // A tolerance is needed because the camera's rate need not equal the listed one exactly. A
        // rate of 60.005 still finds the listed 60.
        if (std::fabs(rates[i] - rate) < 0.01) {
            index = static_cast<int>(i);
            break;
        }
    }
    return true;
}

// ---- Superframes: one frame of each active channel ------------------------------------------------

bool COsmiraController::ActiveChannels(unsigned char& count) {
    // No active channel makes no superframe, and no rate to divide by.
    unsigned char n = 0;
    // The count is checked before the caller's variable is written, so after success it can be
    // used as a divisor.
    if (!GetChannelCount(n) || n == 0)
        return false;
    count = n;
    return true;
}

bool COsmiraController::GetSuperframeRates(tyx::TArray<double>& rates) {
    unsigned char n = 0;
    tyx::TArray<double> frameRates;
    if (!GetFrameRates(0, frameRates) || !ActiveChannels(n))
        return false;
    // Dividing keeps the order and length of the frame rate list. With 4 channels 200, 120, 100
    // become 50, 30, 25.
    for (double& rate : frameRates)
        rate /= n;
    rates = frameRates;
    return true;
}

bool COsmiraController::SetSuperframeRateIndex(int index) {
    // Both lists run in parallel, so a superframe index is a frame rate index and needs no
    // conversion. Preset 0 can stand for all, as the frame rate is shared.
    return SetFrameRateIndex(0, index);
}

bool COsmiraController::GetSuperframeRateIndex(int& index) {
    return GetFrameRateIndex(0, index);
}

bool COsmiraController::GetSuperframeRate(double& rate) {
    double frameRate = 0;
    unsigned char n = 0;
    if (!GetFrameRate(0, frameRate) || !ActiveChannels(n))
        return false;
    rate = frameRate / n;
    return true;
}

bool COsmiraController::SetSuperframeRate(double rate, bool apply) {
    unsigned char n = 0;
    // The inverse of GetSuperframeRate: 25 superframes per second of 4 channels need a frame rate
    // of 100 Hz. The count is read first because the product depends on it.
    return ActiveChannels(n) && SetFrameRate(0, n * rate, apply);
}

bool COsmiraController::GetMaxSuperframeRate(double& rate, bool) {
    double frameRate = 0;
    unsigned char n = 0;
    if (!GetMaxFrameRate(0, frameRate, true) || !ActiveChannels(n))
        return false;
    rate = frameRate / n;
    return true;
}

bool COsmiraController::GetMinSuperframeRate(double& rate) {
    double frameRate = 0;
    unsigned char n = 0;
    if (!GetMinFrameRate(frameRate) || !ActiveChannels(n))
        return false;
    // The lower limit shrinks with the channel count just as the upper one does, so changing the
    // number of channels moves both.
    rate = frameRate / n;
    return true;
}

// ---- Sequencing and presets ------------------------------------------------------------------------
// The mode follows from the channel count: more than one channel is superframing.

bool COsmiraController::GetSequencingModes(tyx::TArray<ESequencingMode>& modes) {
    modes.clear();
    modes.push_back(seqSinglePreset);
    modes.push_back(seqSuperframing);
    return true;
}

bool COsmiraController::GetSequencingMode(ESequencingMode& mode) {
    unsigned char count = 0;
    if (!GetChannelCount(count))
        return false;
    // A count of 0 is reported as single preset too.
    mode = count > 1 ? seqSuperframing : seqSinglePreset;
    return true;
}

bool COsmiraController::SetSequencingMode(ESequencingMode mode) {
    ESequencingMode current = seqSinglePreset;
    // Nothing is switched here: the call succeeds only if the camera is already in the requested
    // mode. To change the mode, change the channel count through SetNumAvailablePresets.
    return GetSequencingMode(current) && current == mode;
}

bool COsmiraController::GetNumAvailablePresets(std::uint8_t& count) {
    return GetChannelCount(count);
}

bool COsmiraController::SetNumAvailablePresets(std::uint8_t count) {
    return SetChannelCount(count);
}

bool COsmiraController::GetAvailablePresets(bool* available, int count) {
    // The array must have room for all channels, even if fewer are active.
    if (!available || count < kChannels)
        return false;
    unsigned char n = 0;
    if (!GetChannelCount(n))
        n = 0; // no channel past the first
    // The first preset is reported available whatever the count says, so a failed read still gives
    // a usable answer and a true result.
    available[0] = true;
    // With 3 active channels entries 0 to 2 are true and the rest false, including any entries
    // beyond the camera's channels.
    for (int i = 1; i < count; ++i)
        available[i] = i < kChannels && n > i;
    return true;
}

bool COsmiraController::GetSubframesEnabled(bool* enabled, int count) {
    return GetAvailablePresets(enabled, count);
}

bool COsmiraController::GetSubframeEnabled(std::uint8_t preset, bool& enabled) {
    unsigned char n = 0;
    // Unlike GetAvailablePresets, a failed read is passed on as a failure here.
    if (!GetChannelCount(n))
        return false;
    enabled = n > preset;
    return true;
}

bool COsmiraController::GetPresetOrder(std::uint8_t* order, int count) {
    if (!order || count < kChannels)
        return false;
    for (unsigned char c = 0; c < kChannels; ++c)
        if (!GetChannelTable(c, order[c]))
            return false;
    return true;
}

// The order is a rotation of the eight tables (each channel the table after its predecessor's),
// written channel by channel and made effective by one commit.
bool COsmiraController::SetPresetOrder(const std::uint8_t* order, int count) {
    if (!order || count < kChannels)
        return false;
    for (int c = 0; c < kChannels; ++c)
        if (order[c] >= kChannels || (c > 0 && order[c] != (order[c - 1] + 1) % kChannels))
            return false;
    for (unsigned char c = 0; c < kChannels; ++c)
        if (!SetChannelTableEx(c, order[c]))
            return false;
    return CommitChannelTable();
}

// ---- Integration time and the video preset --------------------------------------------------------

bool COsmiraController::GetIntegrationTime(std::uint8_t preset, double& time) {
    unsigned char table = 0;
    double microseconds = 0;
    // The time belongs to a table, not to a channel, so the channel's table is looked up first.
    // Changing the preset order therefore changes which time a preset reports.
    if (!GetChannelTable(preset, table) || !GetTableIntegration(table, microseconds))
        return false;
    // From the table's µs to ms: 12500 becomes 12.5.
    time = microseconds / 1000;
    return true;
}

bool COsmiraController::SetIntegrationTime(std::uint8_t preset, double time, bool) {
    unsigned char table = 0;
    // Uses the same lookup as the getter and the reverse conversion, so 12.5 ms is written as
    // 12500 µs to the table the channel uses at that moment.
    return GetChannelTable(preset, table) && SetTableIntegration(table, time * 1000);
}

bool COsmiraController::GetVideoPreset(std::uint8_t& preset) {
    // The video preset is the camera's main channel, and presets and channels share their
    // numbering, so the value passes through unchanged.
    return GetMainChannel(preset);
}

bool COsmiraController::SetVideoPreset(std::uint8_t preset) {
    return SetMainChannel(preset);
}

} // namespace tyx::cam

// The Osmira controller's factory calibration: the look-ups over the hyper-calibration block of
// each channel's NUC, and the frame records that describe the camera to the frame pipeline.
//
// Units: the look-ups speak kelvin and milliseconds; the conversion takes Celsius and µs, so each
// look-up converts at its own boundary, and the inverse search compares milliseconds with
// milliseconds.
#include "OsmiraAccess.h"
#include "OsmiraPixelType.h"

#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace tyx::cam {

namespace {

// Turns the calibration constants of a channel's NUC into temperature ranges and integration
// times, and fills the records that describe camera, calibration and scene to the frame pipeline.
// The temperature and time look-ups fetch the constants with PresetCalibration and load them into
// a conversion object of their own: a range scans a table of temperatures by count, an integration
// time is solved for one count, and the inverse look-up repeats that solve in a search.
// GetReduceObjects combines live reads with the cached mCameraInfo and mFactoryCal, so these must
// be filled before it runs.
constexpr double kZeroCelsius = 273.15;

// The extra frame-information fields every enabled preset declares: FIELD(name, unit, type).
// clang-format off
#define TYX_OSMIRA_FRAME_FIELDS(FIELD)                                                                       \
    FIELD("IntegrationTime", "us", "float")                                                                  \
    FIELD("FrameRate", "frames/second", "float")                                                             \
    FIELD("VideoPreset", "", "int")                                                                          \
    FIELD("NumPresets", "", "int")                                                                           \
    FIELD("DetectorTemp", "K", "float")                                                                      \
    FIELD("SensorTemp[0]", "K", "float")                                                                     \
    FIELD("SensorTemp[1]", "K", "float")                                                                     \
    FIELD("MasterClock", "Hz", "float")                                                                      \
    FIELD("FilterPosition", "", "int")                                                                       \
    FIELD("ExternalTrigger", "", "bool")                                                                     \
    FIELD("TriggerInput", "", "bool")                                                                        \
    FIELD("DataDisable", "", "bool")                                                                         \
    FIELD("PageIndex", "", "int")                                                                            \
    FIELD("LensChange", "", "bool")                                                                          \
    FIELD("LockinPeriod", "", "int")                                                                         \
    FIELD("LockinPhase", "", "int")                                                                          \
    FIELD("LockinMin", "", "bool")                                                                           \
    FIELD("LockinMax", "", "bool")                                                                           \
    FIELD("SignalNumber", "", "int")                                                                         \
    FIELD("LockinMeanValue[0]", "", "int")                                                                   \
    FIELD("LockinMeanValue[1]", "", "int")                                                                   \
    FIELD("LockinMeanValue[2]", "", "int")                                                                   \
    FIELD("LockinMeanValue[3]", "", "int")
// clang-format on

// Which count of the linear range the integration-time look-ups aim at.
enum ECount { countMiddle, countMin, countMax };

// A count limit of the camera as an index of the conversion table.
unsigned TableIndex(std::uint32_t count) {
    // A limit at or beyond the table's size lands on the last entry, which keeps the scan in
    // RangeForIntTime inside the table.
    return std::min<std::uint32_t>(count, COsmiraController::kCountTableSize - 1);
}

// Results this close to zero are noise of the arithmetic.
template <class T> T Settled(T value) {
    // 0.0004 and -0.0004 both become 0, while a NaN fails the comparison and passes through
    // unchanged.
    return std::fabs(value) < T(0.001) ? T(0) : value;
}

} // namespace

bool COsmiraController::GetIsFactoryCalibrated(bool& yes) {
    // The answer is fixed and asks nothing of the camera.
    yes = true;
    return true;
}

bool COsmiraController::GetFactoryCalibrationType(EFactoryCalibrationType& type) {
    type = static_cast<EFactoryCalibrationType>(1);
    return true;
}

bool COsmiraController::PresetCalibration(unsigned char preset, SNucInfo& calibration) {
    unsigned char table = 0;
    tyx::CString name;
    unsigned int id = 0;
    // Each step feeds the next: the channel gives its table, the table its NUC's name, the name
    // the id. The first failure ends the chain and leaves the caller's record untouched.
    if (!GetChannelTable(preset, table) || !GetTableNuc(table, name) || !GetNucId(name.c_str(), id))
        return false;
    SNucInfo& c = calibration;
    GetNucCalibParam(id, c.calibrationTypeId, c.logIntercept, c.logSlope, c.offsetDl, c.offsetIt,
                     c.streamOffset, c.transmissionOpt, c.streamP2);
    GetNucCalibRange(id, c.calibrationTypeId, c.linearDlMin, c.linearDlMax, c.calibTempMin, c.calibTempMax);
    return true;
}

bool COsmiraController::LoadConversion(const SNucInfo& c, float intTimeUs,
                                       tyx::reduce::CHyperCalConv& conversion) const {
    // The integration time goes in as microseconds and the count limits as 16-bit values. The
    // conversion's own verdict on the constants is passed on, and the callers give up when it is
    // false.
    return conversion.SetHyperCal(static_cast<std::int32_t>(c.calibrationTypeId), c.logIntercept, c.logSlope,
                                  c.offsetDl, c.offsetIt, c.streamOffset, c.transmissionOpt,
                                  static_cast<std::uint16_t>(c.linearDlMin),
                                  static_cast<std::uint16_t>(c.linearDlMax), c.calibTempMin, c.calibTempMax,
                                  c.streamP2, intTimeUs, kHyperCalReferenceTime);
}

bool COsmiraController::GetFactoryCalibrationRange(std::uint8_t preset, float& minTemp, float& maxTemp) {
    SNucInfo c;
    if (!PresetCalibration(preset, c))
        return false;
    // The camera gives these limits in kelvin already, so they go out unconverted, and only after
    // the constants were found.
    minTemp = c.calibTempMin;
    maxTemp = c.calibTempMax;
    return true;
}

// T is float for the framework's look-up and double for the frame records.
template <class T>
bool COsmiraController::RangeForIntTime(unsigned char preset, float intTimeUs, float* table, T& min, T& max) {
    // The whole count table is converted to Celsius at the given integration time, the linear
    // counts are scanned for their extremes, and these are clamped and returned in kelvin. The
    // caller supplies the table, which must have kCountTableSize entries, so that one allocation
    // can serve several calls.
    SNucInfo c;
    tyx::reduce::CHyperCalConv conversion(mHyperCalModel);
    if (!PresetCalibration(preset, c) || !LoadConversion(c, intTimeUs, conversion) ||
        !conversion.DLToTemp(0, kCountTableSize - 1, table, nullptr, tyx::eTempCelsius))
        return false;
    // The extremes over the linear counts; counts without a temperature (NaN) count for nothing.
    // Only the lowest count counts when the limits are crossed.
    const unsigned first = TableIndex(c.linearDlMin);
    // With a minimum of 900 and a maximum of 200, first and last are both 900 and the loop looks
    // at one count instead of none.
    const unsigned last = std::max(first, TableIndex(c.linearDlMax));
    bool found = false;
    for (unsigned dl = first; dl <= last; ++dl) {
        const T value = table[dl];
        if (std::isnan(value))
            continue;
        // The first real temperature sets both extremes, so no starting value can pass for a
        // result.
        if (!found) {
            min = max = value;
            found = true;
        }
        min = std::min(min, value);
        max = std::max(max, value);
    }
    // A linear range made up of NaN alone is a failure, and min and max stay as the caller had
    // them.
    if (!found)
        return false;
    // Held within the calibrated range, which the camera gives in kelvin.
    const T lo = static_cast<T>(static_cast<float>(double(c.calibTempMin) - kZeroCelsius));
    // Subtracted in double and rounded to float in both instantiations, so the float look-up and
    // the double one clamp to the same limits.
    const T hi = static_cast<T>(static_cast<float>(double(c.calibTempMax) - kZeroCelsius));
    min = std::max(min, lo);
    max = std::min(max, hi);
    // The second pair of clamps handles extremes wholly outside the calibrated range. With 10 to
    // 90 °C calibrated and 100 to 120 found, the first pair gives min 100 and max 90, and this
    // pair brings min down to 90, so both ends are 90. Extremes of -30 to -5 end with both at 10.
    max = std::max(max, lo);
    min = std::min(min, hi);
    // Back from Celsius to kelvin: the clamped 90 °C above leaves as 363.15 K.
    min = Settled(static_cast<T>(min + T(kZeroCelsius)));
    max = Settled(static_cast<T>(max + T(kZeroCelsius)));
    return true;
}

bool COsmiraController::GetFactoryCalibrationRangeForIntTime(std::uint8_t preset, float intTimeMs,
                                                             float& minTemp, float& maxTemp) {
    const std::unique_ptr<float[]> table(new float[kCountTableSize]());
    float min = 0, max = 0;
    // Milliseconds become microseconds here, 0.5 ms going in as 500. The outputs are written only
    // after success.
    if (!RangeForIntTime(preset, intTimeMs * 1000.0f, table.get(), min, max))
        return false;
    minTemp = min;
    maxTemp = max;
    return true;
}

bool COsmiraController::GetTempRangeForIntTime(float intTimeUs, double& min, double& max) {
    unsigned char channel = 0;
    // This look-up has no preset parameter; it answers for the main channel and fails when that is
    // unknown.
    if (!GetMainChannel(channel))
        return false;
    const std::unique_ptr<float[]> table(new float[kCountTableSize]());
    double lo = 0, hi = 0;
    // The time is in microseconds already, unlike in GetFactoryCalibrationRangeForIntTime, and
    // must not be scaled again.
    if (!RangeForIntTime(channel, intTimeUs, table.get(), lo, hi))
        return false;
    min = lo;
    max = hi;
    return true;
}

bool COsmiraController::IntTimeForCount(unsigned char preset, float kelvin, int which, float& intTimeMs) {
    SNucInfo c;
    tyx::reduce::CHyperCalConv conversion(mHyperCalModel);
    // The integration time is the unknown here, so the conversion is loaded with 0 in its place
    // and TempDLToIT supplies the answer.
    if (!PresetCalibration(preset, c) || !LoadConversion(c, 0.0f, conversion))
        return false;
    // Limits of 2000 and 12000 give a middle of 7000. The sum is formed in double, so it cannot
    // overflow and an odd sum keeps its half count.
    const double count = which == countMin   ? double(c.linearDlMin)
                         : which == countMax ? double(c.linearDlMax)
                                             : (double(c.linearDlMin) + double(c.linearDlMax)) * 0.5;
    float us = 0;
    // The temperature arrives in kelvin and goes in as Celsius, 300 K as 26.85.
    if (!conversion.TempDLToIT(double(kelvin) - kZeroCelsius, tyx::eTempCelsius, count, us))
        return false;
    // The solved time is in microseconds: 1500 goes out as 1.5 ms.
    intTimeMs = us / 1000.0f;
    return true;
}

bool COsmiraController::GetFactoryCalibrationIntTimeForTemp(std::uint8_t preset, float temperature,
                                                            float& intTimeMs) {
    // Aiming at the middle count puts the temperature halfway up the linear range, with room for
    // colder and hotter parts of the scene.
    return IntTimeForCount(preset, temperature, countMiddle, intTimeMs);
}

bool COsmiraController::GetFactoryCalibrationIntTimeForMinTemp(std::uint8_t preset, float temperature,
                                                               float& intTimeMs) {
    // The given temperature lands on the lowest linear count, so it becomes the cold end of what
    // the returned time can measure.
    return IntTimeForCount(preset, temperature, countMin, intTimeMs);
}

bool COsmiraController::GetFactoryCalibrationIntTimeForMaxTemp(std::uint8_t preset, float temperature,
                                                               float& intTimeMs) {
    // The counterpart at the hot end: the given temperature lands on the highest linear count.
    return IntTimeForCount(preset, temperature, countMax, intTimeMs);
}

// A binary search over the tenths of a kelvin of the range at intTimeMs. The integration time
// falls as the temperature rises, so a probe whose time is longer than intTimeMs is too cold.
bool COsmiraController::GetFactoryCalibrationTempForIntTime(std::uint8_t preset, float intTimeMs,
                                                            float& temperature) {
    float min = 0, max = 0;
    if (!GetFactoryCalibrationRangeForIntTime(preset, intTimeMs, min, max))
        return false;
    // The middle of the range stands as the answer until the first probe replaces it.
    temperature = (min + max) * 0.5f;
    // Whole tenths make the search one over integers: 283.0 to 323.0 K becomes 2830 to 3230, and
    // the first probe is 3030, or 303.0 K. A time that is too long there continues at 3031, any
    // other at 3029.
    int lo = static_cast<int>(min * 10.0f);
    int hi = static_cast<int>(max * 10.0f);
    bool first = true;
    float best = 0;
    // Both ends are included and each step drops the probed value, so the loop ends; the 401
    // tenths of a 40 K range take at most nine probes.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const float probe = static_cast<float>(mid) / 10.0f;
        float it = 0;
        // Each probe solves for the middle count and fetches the preset's constants anew, so the
        // cost of a search grows with its number of steps. One failed probe fails the whole
        // look-up.
        if (!GetFactoryCalibrationIntTimeForTemp(preset, probe, it))
            return false;
        // The closest probe is remembered along the way, because the wanted time usually falls
        // between two tenths and the last probe need not be the nearer one.
        const float distance = std::fabs(it - intTimeMs);
        if (first || distance < best) {
            best = distance;
            temperature = probe;
            first = false;
        }
        // An exact match goes to the lower half, which changes nothing: its distance of 0 is
        // recorded and no later probe can be smaller.
        if (it > intTimeMs)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return true;
}

bool COsmiraController::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) {
    using namespace tyx::reduce;
    // These three records describe the camera as a whole and are fetched without a preset; the
    // calibration records further down are fetched by channel number.
    const int any = IReduceObject::kNoPreset;
    const tyx::TSharedPtr<CObjectParametersReduceObject> parameters(
        objects.GetObjectOfType(CObjectParametersReduceObject::classTypeID(), any, true));
    const tyx::TSharedPtr<CSourceInfoReduceObject> source(
        objects.GetObjectOfType(CSourceInfoReduceObject::classTypeID(), any, true));
    const tyx::TSharedPtr<CWelkorCameraInfoReduceObject> camera(
        objects.GetObjectOfType(CWelkorCameraInfoReduceObject::classTypeID(), any, true));

    // What the camera answers; a value it does not give counts as 0, a text as empty.
    double rate = 0;
    unsigned char n = 0;
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    GetFrameRate(rate);
    GetChannelCount(n);
    GetWindow(x, y, width, height);
    bool flipH = false, flipV = false;
    GetFlip(flipH, flipV);
    // The cached mCameraInfo is brought up to date first, since the source record takes its lens
    // and filter names from it and the camera record is a copy of it.
    mCameraInfo.horizontalFlip = flipH;
    mCameraInfo.verticalFlip = flipV;
    unsigned char filter = 0;
    GetCurrentFilter(filter);
    tyx::CString filterName, secondName, lensName;
    GetFilterName(filter, filterName, secondName);
    mCameraInfo.filterName = osmira::FieldText(filterName, kOpticsNameSize).c_str();
    mCameraInfo.filterIndex = filter;
    GetLensName(lensName);
    mCameraInfo.lensName = osmira::FieldText(lensName, kOpticsNameSize).c_str();
    // Starting from internal means that a camera which does not answer is reported without
    // external sync.
    EFrameSyncSource sync = frameSyncInternal;
    GetFrameSyncSource(sync);
    mCameraInfo.externalSync = sync != frameSyncInternal;

    // The source: 14-bit counts in 16-bit samples, each frame one line longer than its image.
    CSourceInfoReduceObject& s = *source;
    s.valid = true;
    s.adBits = 14;
    s.camera = mCameraName;
    // One channel means plain frames; two or more set both the sequencing and the superframing
    // flag.
    s.presetSequencing = n > 1;
    s.superframing = n > 1;
    s.dataType = tyx::UInt16;
    s.imageWidth = width;
    s.imageHeight = height;
    // The 1 here and the + 1 in frameHeight describe the same extra line and have to change
    // together: a window of 512 lines gives frames of 513.
    s.setOffset(tyx::SRect(0, 0, 0, 1));
    s.interlaced = false;
    s.pixelType = guidOsmira;
    s.adBitShift = 0;
    s.frameWidth = width;
    s.frameHeight = static_cast<std::uint16_t>(height + 1);
    s.numFramesPerPackedFrame = 0;
    GetNumFramesPerPacket(s.numFramesPerPackedFrame);
    s.packedWidth = s.frameWidth;
    // Needs frameHeight and the packet's frame count set beforehand. Four frames of 513 lines make
    // a packed height of 2052, and an unanswered count makes it 0.
    s.packedHeight = static_cast<std::uint16_t>(s.numFramesPerPackedFrame * s.frameHeight);
    s.timeValid = false;
    s.cameraModel = mCameraInfo.cameraName;
    s.cameraPartNumber = tyx::CString();
    s.cameraSerial = mSerialNumber;
    s.lens = mCameraInfo.lensName;
    s.lensPartNumber = s.lensSerial = tyx::CString();
    s.filter = mCameraInfo.filterName;
    s.filterPartNumber = s.filterSerial = tyx::CString();
    s.lensFilter = s.lensFilterPartNumber = s.lensFilterSerial = tyx::CString();
    s.classification = tyx::CString();
    for (int p = 0; p < CSourceInfoReduceObject::kPresetCount; ++p) {
        CSourceInfoReduceObject::SPresetInfo& info = s.presetInfo[p];
        // Three channels make presets 0, 1 and 2 available and the others not; no channels make
        // none available.
        info.available = p == 0 ? n != 0 : n > p;
        // Cleared first, so a failed read leaves 0 and not the value of an earlier call.
        info.intTime = 0;
        GetIntegrationTime(static_cast<std::uint8_t>(p), info.intTime);
        info.intTimeValid = true;
        // The camera has one frame rate, so each preset is given the same.
        info.frameRate = static_cast<float>(rate);
        info.frameRateValid = true;
    }

    // The camera information, as the connection and the reads above left it.
    const int cameraPreset = camera->preset();
    *camera = mCameraInfo;
    // The assignment replaced the whole record, its preset number included, so the number saved
    // before it is put back.
    camera->setPreset(cameraPreset);
    camera->valid = true;
    // Set after the assignment, which would otherwise overwrite it with the cached record's value.
    camera->irig = mIRIGEnable;

    // The factory calibration of every channel, and the calibrated range of the valid ones (all
    // through the main channel's NUC), in one table for the eight channels.
    const std::unique_ptr<float[]> table(new float[kCountTableSize]());
    unsigned char mainChannel = 0;
    // Without a main channel the calibration records are still filled; only the temperature ranges
    // of the presets are left as they were.
    const bool haveMain = GetMainChannel(mainChannel);
    tyx::TArray<SAbateSortHelper> order;
    for (int i = 0; i < kChannels; ++i) {
        const tyx::TSharedPtr<CWelkorFactoryCalReduceObject> record(
            objects.GetObjectOfType(CWelkorFactoryCalReduceObject::classTypeID(), i, true));
        const CWelkorFactoryCalReduceObject& from = mFactoryCal[i];
        // Copied field by field, uncalibrated channels included, so anything else the fetched
        // record holds stays untouched.
        record->valid = from.valid;
        record->calType = from.calType;
        record->logIntercept = from.logIntercept;
        record->logSlope = from.logSlope;
        record->dlOffset = from.dlOffset;
        record->intTimeOffset = from.intTimeOffset;
        record->streamOffset = from.streamOffset;
        record->opticsTrans = from.opticsTrans;
        record->streamP2 = from.streamP2;
        record->dlMin = from.dlMin;
        record->dlMax = from.dlMax;
        record->tempMin = from.tempMin;
        record->tempMax = from.tempMax;
        record->reserved = from.reserved;
        record->intTime = from.intTime;
        CSourceInfoReduceObject::SPresetInfo& info = s.presetInfo[i];
        info.calibrated = from.valid;
        // An uncalibrated channel has its record and its flag by now; it gets no temperature range
        // and no place in the merge order.
        if (!from.valid)
            continue;
        // The time is the channel's own from the cached calibration, in microseconds, while the
        // constants are the main channel's. The range is written only when the look-up succeeds.
        if (haveMain)
            RangeForIntTime(mainChannel, static_cast<float>(from.intTime), table.get(), info.minTemp,
                            info.maxTemp);
        SAbateSortHelper entry;
        entry.preset = static_cast<std::uint8_t>(i);
        entry.maxTemp = from.tempMax;
        // This is the time read from the camera in the preset loop above, so that loop has to run
        // before this one.
        entry.intTime = info.intTime;
        order.push_back(entry);
    }

    // The merge order of a superframe, when any channel is calibrated: the limits at each
    // position are those of the channel with that position's number.
    if (!order.empty()) {
        // Sorting comes before the numbers are handed out below, where an entry's place in the
        // array becomes its place in the merge.
        SAbateSortHelper::Sort(order);
        const tyx::TSharedPtr<CAbateCfgReduceObject> abate = objects.GetAbateCfg(true);
        abate->valid = true;
        abate->source = true;
        abate->reserved = 0;
        // As many positions are written as there are calibrated channels; later ones are not
        // touched.
        for (std::size_t k = 0; k < order.size(); ++k) {
            abate->order[k] = order[k].preset;
            abate->low[k] = mFactoryCal[k].dlMin;
            abate->high[k] = mFactoryCal[k].dlMax;
        }
    }

    // The scene: what the user may edit (emissivity, reflected and atmosphere temperatures,
    // atmospheric transmission), the automatic atmospheric transmission not available.
    const int parametersPreset = parameters->preset();
    *parameters = CObjectParametersReduceObject();
    // Assigning a fresh record clears what an earlier call left, and the preset number with it, so
    // the number is restored as for the camera record.
    parameters->setPreset(parametersPreset);
    parameters->valid = true;
    parameters->source = true;
    // Both transmissions start at 1, an atmosphere that absorbs nothing, until the user edits the
    // value.
    parameters->estAtmTrans = 1.0f;
    parameters->atmTrans = 1.0f;
    parameters->editable =
        CObjectParametersReduceObject::Emissivity | CObjectParametersReduceObject::ReflectedTemp |
        CObjectParametersReduceObject::AtmosphereTemp | CObjectParametersReduceObject::AtmosphericTrans |
        CObjectParametersReduceObject::NoCalcAtmTrans;

    // The header fields each enabled preset's frames carry; declared here, filled by the frames.
    for (int p = 0; p < CSourceInfoReduceObject::kPresetCount; ++p) {
        // With two channels only presets 0 and 1 get frame information; asking for the others
        // would create records for frames that never come.
        if (!s.presetInfo[p].available)
            continue;
        CFrameInfoExtra& extra = objects.GetFrameInfo(static_cast<unsigned char>(p), true)->extra;
        auto declare = [&extra](const char* name, const char* unit, const char* type) {
            // The placeholder takes a name and a type but no unit, so the entry is copied back
            // out, given its unit and stored again. The find below relies on this call having put
            // the name there.
            extra.AddPlaceholder(name, tyx::CString(), type);
            CFrameInfoExtra::SEntry entry = *extra.find(name);
            entry.unit = unit;
            extra.Set(entry);
        };
#define TYX_OSMIRA_DECLARE_FIELD(name, unit, type) declare(name, unit, type);
        // Expands to one declare call per row of the table, in the table's order, so a new field
        // needs only a new row there.
        TYX_OSMIRA_FRAME_FIELDS(TYX_OSMIRA_DECLARE_FIELD)
#undef TYX_OSMIRA_DECLARE_FIELD
    }
    // No single camera read can fail the call: what the camera does not answer stays at its
    // default in the records.
    return true;
}

} // namespace tyx::cam

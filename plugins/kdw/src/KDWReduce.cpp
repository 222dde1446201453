// The controller's reduce objects: what the frames of the stream mean in its current
// configuration. The records already in the caller's array are updated in place, so whatever
// this file does not write (set by a recording, a user or an earlier call) stays; only the factory
// calibration of a preset without an active calibration is removed.
#include "KDWController.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.h"

#include "tyx/Log.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>
#include <new>
#include <vector>

namespace tyx::cam {

namespace {

using tyx::reduce::CAbateCfgReduceObject;
using tyx::reduce::CFrameInfoExtra;
using tyx::reduce::CObjectParametersReduceObject;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::CSourceInfoReduceObject;
using tyx::reduce::CTarnbeckFactoryCalReduceObject;
using tyx::reduce::SAbateSortHelper;

// The sequencing modes of kdwGetPresetSequencingMode.
constexpr unsigned char kSinglePreset = 0;
constexpr unsigned char kPresetSequencing = 1;
constexpr unsigned char kSuperframing = 2;

constexpr std::int32_t kADBits = 14;
// The count window of a preset without a calibration: a 14-bit range short of saturation.
constexpr std::uint16_t kUncalibratedLow = 1000;
constexpr std::uint16_t kUncalibratedHigh = 15000;
constexpr double kCelsiusToKelvin = 273.15;
constexpr float kEmissivity = 0.92f;
constexpr float kDistance = 1.0f; // m
// Every object parameter but "NoCalcAtmTrans" may be changed by the user.
constexpr std::uint32_t kEditable = 0xff;
constexpr int kFilterNameSize = 256;

// The extra per-frame header values of a Kdw frame, in declaration order: name, unit, type and
// the camera types that carry the value. Camera type 7 has a chassis and a lens sensor where the
// others have front-panel, air-gap, internal and NUC-flag sensors and a record-start flag.
enum EHeaderList : unsigned char { kBoth, kType7Only, kOthersOnly };
struct SHeaderValue {
    const char* name;
    const char* unit;
    const char* type;
    EHeaderList list;
};
constexpr SHeaderValue kHeaderValues[] = {
    {"ActivePreset", "", "int", kBoth},
    {"FrameCounter", "", "int", kBoth},
    {"HeaderID", "", "int", kBoth},
    {"IRIGLocked", "", "bool", kBoth},
    {"Trigger", "", "bool", kBoth},
    {"RecordStart", "", "bool", kOthersOnly},
    {"VideoNUCOn", "", "bool", kBoth},
    {"GigENucOn", "", "bool", kBoth},
    {"CameraLinkNUCOn", "", "bool", kBoth},
    {"FlagInFOV", "", "bool", kBoth},
    {"ChassisTemp", "deg C", "float", kType7Only},
    {"FrontPanelTemp", "deg C", "float", kOthersOnly},
    {"AirGapTemp", "deg C", "float", kOthersOnly},
    {"InternalTemp", "deg C", "float", kOthersOnly},
    {"FPATemp", "K", "float", kBoth},
    {"IntegrationTime", "ms", "float", kBoth},
    {"FilterID", "", "int", kBoth},
    {"FPAControlWord", "", "ascii", kBoth},
    {"SaturationThreshold", "cnt", "int", kBoth},
    {"SaturatedPixels", "pixels", "int", kBoth},
    {"SaturationFlag", "", "bool", kBoth},
    {"FrameRate", "frames/second", "float", kBoth},
    {"DigitalGain", "", "float", kBoth},
    {"DigitalOffset", "", "float", kBoth},
    {"DetectorType", "", "int", kBoth},
    {"AnalogOffset", "V", "float", kBoth},
    {"MainBoardTemp", "deg C", "float", kBoth},
    {"PowerBoardTemp", "deg C", "float", kBoth},
    {"DigitizerBoardTemp", "deg C", "float", kBoth},
    {"LensTemp", "deg C", "float", kType7Only},
    {"NUCFlagTemp", "deg C", "float", kOthersOnly},
    {"AnalogIn_1", "V", "float", kBoth},
    {"AnalogIn_2", "V", "float", kBoth},
    {"AnalogIn_3", "V", "float", kBoth},
    {"LockinPhase", "", "int", kBoth},
    {"LockinPeriod", "", "int", kBoth},
    {"LockinValue", "", "int", kBoth},
    {"DigitalIn", "", "int", kBoth},
    {"DigitalOut", "", "int", kBoth},
    {"ADResolution", "bits", "int", kBoth},
    {"ROICType", "", "int", kBoth},
    {"CameraType", "", "int", kBoth},
    {"CameraSubType", "", "int", kBoth},
    {"CameraSN", "", "int", kBoth},
    {"LensID", "", "int", kBoth},
};
// The camera type whose frames use the pixel type "KDW-RS".
constexpr std::uint8_t kReduceCameraTypeRS = 7;

// The table's texts as the extra-value list takes them, made once.
struct SHeaderTexts {
    tyx::CString name, unit, type;
    EHeaderList list;
};
const std::vector<SHeaderTexts>& HeaderTexts() {
    static const std::vector<SHeaderTexts> texts = [] {
        std::vector<SHeaderTexts> made;
        for (const SHeaderValue& value : kHeaderValues)
            made.push_back({value.name, value.unit, value.type, value.list});
        return made;
    }();
    return texts;
}

// Declares the header values of one camera type: an empty value, its type and its unit. A name
// already declared keeps its one entry (and its class).
void DeclareHeaderValues(CFrameInfoExtra& extra, std::uint8_t cameraType) {
    const EHeaderList other = cameraType == kReduceCameraTypeRS ? kOthersOnly : kType7Only;
    const tyx::CString empty;
    for (const SHeaderTexts& value : HeaderTexts()) {
        if (value.list == other)
            continue;
        extra.AddPlaceholder(value.name, empty, value.type);
        const CFrameInfoExtra::SEntry* entry = extra.find(value.name);
        if (entry->unit == value.unit)
            continue;
        CFrameInfoExtra::SEntry withUnit = *entry;
        withUnit.unit = value.unit;
        extra.Set(withUnit);
    }
}

// A record back to the content of a new one; it stays bound to its preset.
template <class T> void RestoreDefaults(T& record, const T& defaults) {
    const int preset = record.preset();
    record = defaults;
    record.setPreset(preset);
}

// The abatement configuration back to its defaults but for the count windows, which the
// calibrations (or their absence) of this call have just set.
void RestoreAbateDefaults(CAbateCfgReduceObject& abate) {
    std::uint16_t low[CAbateCfgReduceObject::kPresetCount], high[CAbateCfgReduceObject::kPresetCount];
    std::memcpy(low, abate.low, sizeof low);
    std::memcpy(high, abate.high, sizeof high);
    RestoreDefaults(abate, CAbateCfgReduceObject::Default());
    std::memcpy(abate.low, low, sizeof low);
    std::memcpy(abate.high, high, sizeof high);
}

// Presets 0 to 3 out of the stream; the entries past them belong to no Kdw preset and stay.
void ClearAvailable(CSourceInfoReduceObject& source) {
    for (int p = 0; p < CKDWController::kPresets; ++p)
        source.presetInfo[p].available = false;
}

// The calibration description in the record's fields.
void CopyCalibration(const kdwSCalInfo& info, CTarnbeckFactoryCalReduceObject& cal) {
    cal.valid = true;
    cal.polyOrder = info.order;
    const double coeffs[7] = {info.C0, info.C1, info.C2, info.C3, info.C4, info.C5, info.C6};
    std::memcpy(cal.coeffs, coeffs, sizeof coeffs);
    cal.bgValue = info.bgValue;
    cal.r = info.r;
    cal.b = info.b;
    cal.f = info.f;
    if (info.lutSize != 0 && info.lutTable1 && info.lutTable2) {
        cal.CreateLUT(static_cast<int>(info.lutSize));
        std::memcpy(cal.lut1.data(), info.lutTable1, info.lutSize * sizeof(double));
        std::memcpy(cal.lut2.data(), info.lutTable2, info.lutSize * sizeof(double));
    } else {
        cal.lutLength = 0;
        cal.lut1.clear();
        cal.lut2.clear();
    }
    cal.tempPolyOrder = info.tempOrder;
    const double tempCoeffs[7] = {info.tempC0, info.tempC1, info.tempC2, info.tempC3,
                                  info.tempC4, info.tempC5, info.tempC6};
    std::memcpy(cal.tempCoeffs, tempCoeffs, sizeof tempCoeffs);
    cal.band[0] = info.bandpassHigh;
    cal.band[1] = info.bandpassLow;
    cal.tmin = static_cast<float>(info.minTemp);
    cal.tmax = static_cast<float>(info.maxTemp);
    cal.rmin = static_cast<float>(info.minRad);
    cal.rmax = static_cast<float>(info.maxRad);
    cal.cmin = info.minCounts;
    cal.cmax = info.maxCounts;
    cal.x = info.atmX;
    cal.a1 = info.atmAlpha1;
    cal.a2 = info.atmAlpha2;
    cal.b1 = info.atmBeta1;
    cal.b2 = info.atmBeta2;
}

} // namespace

bool CKDWController::GetReduceObjects(CReduceObjectArray& objects) {
    // The calibration list guards its indices; one outside it would read past the list, so the
    // array is left as it is.
    for (int p = 0; p < kPresets; ++p) {
        const std::int32_t index = mActiveCalibration[p];
        if (index < -1 || index >= static_cast<std::int32_t>(mCalibrations.size())) {
            tyx::logger().WriteLine("CKDWController::GetReduceObjects(): Active calibration %d of preset %d "
                                    "is not in the list of %d.",
                                    static_cast<int>(index), p, static_cast<int>(mCalibrations.size()));
            return false;
        }
    }

    // 1. Sequencing: a value the SDK leaves unwritten reads as 0 (single preset, preset 0, off).
    tyx::TSharedPtr<CSourceInfoReduceObject> source(objects.GetObjectOfType(
        CSourceInfoReduceObject::classTypeID(), tyx::reduce::IReduceObject::kNoPreset, true));
    unsigned char mode = 0, active = 0;
    std::uint32_t selected[kPresets] = {};
    kdwGetPresetSequencingMode(mSdk, &mode);
    kdwGetActivePreset(mSdk, &active);
    if (mode == kSuperframing) {
        bool enabled[kPresets] = {};
        kdwGetSubframesEnabled(mSdk, &enabled[0], &enabled[1], &enabled[2], &enabled[3]);
        for (int p = 0; p < kPresets; ++p)
            selected[p] = enabled[p] ? 1 : 0;
    } else if (mode == kPresetSequencing) {
        kdwGetDwellCounts(mSdk, &selected[0], &selected[1], &selected[2], &selected[3]);
    }

    // 2. Format.
    tyx::EDataType dataType = tyx::UInt16;
    tyx::SGuid pixelType;
    std::uint16_t imageWidth = 0, imageHeight = 0, frameWidth = 0, frameHeight = 0;
    std::uint16_t packedWidth = 0, packedHeight = 0, framesPerPacket = 0;
    GetDataType(dataType);
    GetPixelType(pixelType);
    GetImageSize(imageWidth, imageHeight);
    GetFrameSize(frameWidth, frameHeight);
    GetPacketSize(packedWidth, packedHeight);
    GetNumFramesPerPacket(framesPerPacket);
    source->adBits = kADBits;
    source->camera = mModel;
    source->interlaced = false;
    source->dataType = dataType;
    source->pixelType = pixelType;
    // The Kdw pixel types carry a header row ahead of the image rows.
    source->setOffset(pixelType == tyx::pixelGrayscale ? tyx::SRect(0, 0, 0, 0) : tyx::SRect(0, 1, 0, 0));
    source->unit = tyx::unitCounts;
    source->imageWidth = imageWidth;
    source->imageHeight = imageHeight;
    source->frameWidth = frameWidth;
    source->frameHeight = frameHeight;
    source->packedWidth = packedWidth;
    source->packedHeight = packedHeight;
    source->numFramesPerPackedFrame = framesPerPacket;
    source->presetSequencing = mode != kSinglePreset;
    source->superframing = mode == kSuperframing;

    // 3. Presets in the stream. A value that cannot be read is 0 and marked not valid.
    const auto fill = [&](int p, bool rateRead, double rate) {
        CSourceInfoReduceObject::SPresetInfo& info = source->presetInfo[p];
        info.available = true;
        info.numFrames = 0;
        info.frameRate = rateRead ? static_cast<float>(rate) : 0.0f;
        info.frameRateValid = rateRead;
        double ms = 0.0;
        info.intTimeValid = GetIntegrationTime(static_cast<std::uint8_t>(p), ms);
        info.intTime = info.intTimeValid ? ms : 0.0;
    };
    const auto readRate = [&](int p, double& rate) {
        rate = 0.0;
        return kdwGetFrameRate(mSdk, static_cast<unsigned char>(p), &rate) == 0;
    };
    if (mode == kSinglePreset) {
        double rate = 0.0;
        // An active preset past the four entries puts no preset in the stream.
        const bool inRange = active < kPresets;
        const bool rateRead = inRange && readRate(active, rate);
        ClearAvailable(*source);
        if (inRange)
            fill(active, rateRead, rate);
    } else {
        ClearAvailable(*source);
        for (int p = 0; p < kPresets; ++p) {
            if (selected[p] == 0)
                continue;
            double rate = 0.0;
            const bool rateRead = readRate(p, rate);
            fill(p, rateRead, rate);
        }
    }

    // 4. Identity; lens and filters come from the calibrations below.
    source->timeValid = false;
    source->cameraModel = mModel;
    source->cameraSerial = mSerial;
    for (tyx::CString* text :
         {&source->cameraPartNumber, &source->lens, &source->lensPartNumber, &source->lensSerial,
          &source->filter, &source->filterPartNumber, &source->filterSerial, &source->lensFilter,
          &source->lensFilterPartNumber, &source->lensFilterSerial})
        *text = tyx::CString();

    // 5. Factory calibrations and the count window of each preset.
    tyx::TSharedPtr<CAbateCfgReduceObject> abate = objects.GetAbateCfg(true);
    bool calibrated[kPresets] = {};
    float maxTemp[kPresets] = {};
    for (int p = 0; p < kPresets; ++p) {
        CSourceInfoReduceObject::SPresetInfo& info = source->presetInfo[p];
        const std::int32_t index = mActiveCalibration[p];
        if (index == -1) {
            objects.RemoveObjectOfType(CTarnbeckFactoryCalReduceObject::classTypeID(), p);
            abate->low[p] = kUncalibratedLow;
            abate->high[p] = kUncalibratedHigh;
            info.calibrated = false;
            continue;
        }
        const kdwSCalInfo& record = mCalibrations[static_cast<std::size_t>(index)];
        tyx::TSharedPtr<CTarnbeckFactoryCalReduceObject> cal =
            objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(p, true);
        CopyCalibration(record, *cal);
        // A calibrated preset outside the stream takes no part in abatement.
        calibrated[p] = info.available;
        maxTemp[p] = static_cast<float>(record.maxTemp);
        abate->low[p] = record.minCounts;
        abate->high[p] = record.maxCounts;
        info.calibrated = true;
        info.minTemp = record.minTemp + kCelsiusToKelvin;
        info.maxTemp = record.maxTemp + kCelsiusToKelvin;
        if (info.available) {
            // The highest-numbered calibrated preset in the stream names the optics.
            source->lens = record.lens;
            source->lensFilter = record.lensFilter;
            char filter[kFilterNameSize] = {};
            if (kdwGetFilterNameEx(mSdk, record.filterID, filter, kFilterNameSize) == 0)
                source->filter = filter;
            else
                source->filter = kdwGetFilterName(record.filterID);
        }
    }

    // 6. Object parameters and the abatement order.
    tyx::TSharedPtr<CObjectParametersReduceObject> parameters = objects.GetObjectParameters(true);
    bool anyCalibrated = false;
    for (bool flag : calibrated)
        anyCalibrated = anyCalibrated || flag;
    if (!mIsFactoryCalibrated || !anyCalibrated) {
        RestoreAbateDefaults(*abate);
        RestoreDefaults(*parameters, CObjectParametersReduceObject());
        parameters->editable = 0;
    } else {
        tyx::TArray<SAbateSortHelper> order;
        for (int p = 0; p < kPresets; ++p) {
            if (!calibrated[p])
                continue;
            SAbateSortHelper entry;
            entry.preset = static_cast<std::uint8_t>(p);
            entry.maxTemp = maxTemp[p];
            entry.intTime = source->presetInfo[p].intTime;
            try {
                order.push_back(entry);
            } catch (const std::bad_alloc&) {
                // That one preset is left out of the order; the others still go in.
            }
        }
        if (order.empty()) {
            RestoreAbateDefaults(*abate);
        } else {
            SAbateSortHelper::Sort(order);
            abate->valid = true;
            abate->source = true;
            abate->mode = tyx::reduce::AbateAscending;
            // Slots past the sorted presets keep their values.
            for (std::size_t n = 0; n < order.size(); ++n)
                abate->order[n] = order[n].preset;
        }
        parameters->source = true;
        parameters->valid = true;
        parameters->emissivity = kEmissivity;
        parameters->distance = kDistance;
        parameters->estAtmTrans = 0.0f;
        parameters->editable = kEditable;
    }

    // 7. The header values of each preset in the stream.
    DeclareFrameHeaderValues(objects);
    return true;
}

void CKDWController::DeclareFrameHeaderValues(CReduceObjectArray& objects) const {
    const tyx::TSharedPtr<CSourceInfoReduceObject> source = objects.GetSourceInfo(false);
    if (!source)
        return;
    for (int p = 0; p < kPresets; ++p)
        if (source->presetInfo[p].available)
            DeclareHeaderValues(objects.GetFrameInfo(static_cast<unsigned char>(p), true)->extra,
                                mCameraType);
}

} // namespace tyx::cam

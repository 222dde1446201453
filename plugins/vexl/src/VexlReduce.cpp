// The frame records of the controller "Vexl": the source information, the camera information
// with the radiometric constants, the factory calibration and the scene, filled from the
// controller's identity and the camera's features. A feature that cannot be read leaves its
// default; the answer is always true. The camera information, the calibration and the scene are
// marked valid; the source information's valid flag is the data-reduction library's and stays.
#include "tyx/cam/vexl/VexlController.h"

#include "tyx/cam/vexl/GenICamAccess.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cmath>

namespace tyx::cam {

using namespace tyx::reduce;

namespace {

// The array's record of T for the index, created when missing. The type identifier decides the
// class, so the record is cast without asking for its run-time type.
template <class T> T* Record(CReduceObjectArray& objects, int index, tyx::TSharedPtr<IReduceObject>& holder) {
    holder = objects.GetObjectOfType(T::classTypeID(), index, true);
    return holder ? static_cast<T*>(holder.get()) : nullptr;
}

// The scene as the camera reports it, with the defaults of a camera that reports nothing.
struct SScene {
    double emissivity = 1.0;
    double distance = 0.0;
    double reflected = 295.15; // K
    double atmosphere = 295.15;
    double window = 295.15;
    double windowTransmission = 1.0;
    double atmosphericTransmission = 1.0;
    double humidity = 0.0;
};

// The constants of the counts-to-radiance model.
struct SConstants {
    float rthg = 0.0f;
    float b = 0.0f;
    float f = 0.0f;
    double o = 0.0;
    // The gain constant; 0 where the camera's constants give no finite gain (a "J1" of 0, an "R"
    // of 0 or unreadable), so the records never carry an infinite or undefined gain.
    float k = 0.0f;
};

SScene ReadScene(const tyx::TSharedPtr<gic::IGenICam>& gic) {
    constexpr int tries = CVexlController::kTries;
    SScene scene;
    gicGetFloat(gic, "ObjectEmissivity", scene.emissivity, tries);
    double reflected = 0.0;
    if (gicGetFloat(gic, "ReflectedTemperature", reflected, tries))
        scene.reflected = scene.atmosphere = scene.window = reflected;
    gicGetFloat(gic, "AtmosphericTemperature", scene.atmosphere, tries);
    gicGetFloat(gic, "WindowTemperature", scene.window, tries);
    gicGetFloat(gic, "WindowTransmission", scene.windowTransmission, tries);
    if (!gicGetFloat(gic, "EstimatedTransmission", scene.atmosphericTransmission, tries) &&
        !gicGetFloat(gic, "AtmosphericTransmission", scene.atmosphericTransmission, tries))
        scene.atmosphericTransmission = 1.0;
    return scene;
}

SConstants ReadConstants(const tyx::TSharedPtr<gic::IGenICam>& gic) {
    constexpr int tries = CVexlController::kTries;
    tyx::CString gainMode;
    const bool high =
        !gicGetEnumValue(gic, "SensorGainMode", gainMode, tries) || !gainMode.Equals("LowGainMode");

    SConstants c;
    double j1 = 0.0;
    long long rthg = 0;
    const bool given = gicGetFloat(gic, "J1", j1, tries) && gicGetInteger(gic, "RThg", rthg, tries);
    if (given) {
        c.rthg = static_cast<float>(rthg);
        const float j1f = static_cast<float>(j1);
        c.k = j1f != 0.0f ? 1.0f / j1f : 0.0f;
    }
    // Unreadable constants count as 0.
    long long rInteger = 0;
    double b = 0.0, f = 0.0;
    gicGetInteger(gic, "R", rInteger, tries);
    gicGetFloat(gic, "B", b, tries);
    gicGetFloat(gic, "F", f, tries);
    gicGetFloat(gic, "O", c.o, tries);
    c.b = static_cast<float>(b);
    c.f = static_cast<float>(f);
    if (!given) {
        // The sensor's own model per gain: temperature constant and scale.
        const double t = high ? 573.0 : 303.0;
        const double s = high ? 1542.0 : 150.0;
        c.rthg = static_cast<float>((std::exp(b / t) - f) * s);
        const double r = static_cast<double>(rInteger);
        const double k = r != 0.0 ? c.rthg / r : 0.0;
        c.k = std::isfinite(k) ? static_cast<float>(k) : 0.0f;
    }
    return c;
}

} // namespace

bool CVexlController::GetReduceObjects(CReduceObjectArray& objects) {
    tyx::TSharedPtr<IReduceObject> held[4];
    auto* info = Record<CSourceInfoReduceObject>(objects, IReduceObject::kNoPreset, held[0]);
    auto* camera = Record<CDunmereCameraInfoReduceObject>(objects, IReduceObject::kNoPreset, held[1]);
    auto* calibration = Record<CDunmereFactoryCalReduceObject>(objects, 0, held[2]);
    auto* scene = Record<CObjectParametersReduceObject>(objects, IReduceObject::kNoPreset, held[3]);
    if (!info || !camera || !calibration || !scene)
        return true;

    // Source information; the geometry questions leave a field as it was when they fail.
    for (int p = 0; p < 4; ++p)
        info->presetInfo[p] = CSourceInfoReduceObject::SPresetInfo::Default();
    info->presetInfo[0].available = true;
    info->presetInfo[0].calibrated = false;
    info->adBits = 14;
    info->camera = shortModel;
    info->presetSequencing = false;
    info->superframing = false;
    info->setOffset(tyx::SRect(0, 0, 0, 0));
    info->interlaced = false;
    GetDataType(info->dataType);
    GetPixelType(info->pixelType);
    info->unit = tyx::unitCounts;
    GetImageSize(info->imageWidth, info->imageHeight);
    GetFrameSize(info->frameWidth, info->frameHeight);
    GetPacketSize(info->packedWidth, info->packedHeight);
    GetNumFramesPerPacket(info->numFramesPerPackedFrame);
    info->timeValid = false;
    info->cameraModel = modelName;
    info->cameraPartNumber = extraText;
    info->cameraSerial = serial;
    for (tyx::CString* text :
         {&info->lens, &info->lensPartNumber, &info->lensSerial, &info->filter, &info->filterPartNumber,
          &info->filterSerial, &info->lensFilter, &info->lensFilterPartNumber, &info->lensFilterSerial})
        text->clear();

    const SConstants constants = ReadConstants(gic);
    const SScene values = ReadScene(gic);
    const auto offsetConstant = static_cast<std::int32_t>(std::trunc(-constants.o));

    // Camera information.
    std::uint16_t width = 0, height = 0;
    GetImageSize(width, height);
    camera->valid = true;
    camera->enabled = true;
    camera->version = 2;
    camera->imageWidth = width;
    camera->imageHeight = height;
    camera->lastColumn = static_cast<std::uint16_t>(width - 1);
    camera->lastRow = static_cast<std::uint16_t>(height - 1);
    camera->mode16 = 1;
    const double scenes[8] = {values.emissivity,
                              values.distance,
                              values.reflected,
                              values.atmosphere,
                              values.window,
                              values.windowTransmission,
                              values.atmosphericTransmission,
                              values.humidity};
    for (int i = 0; i < 8; ++i)
        camera->scene[i] = static_cast<float>(scenes[i]);
    camera->rthg = constants.rthg;
    camera->b = constants.b;
    camera->f = constants.f;
    constexpr float kScale[8] = {5000.0f,    0.0f,      1000000.0f, 0.000001f,
                                 1000000.0f, 0.000001f, 1000000.0f, 0.000001f};
    for (int i = 0; i < 8; ++i)
        camera->scale[i] = kScale[i];
    camera->cameraModel = modelName;
    camera->serialNumber = serial;
    camera->text1 = "NA";
    camera->text2 = "NA";
    camera->offsetConstant = offsetConstant;
    camera->gainConstant = constants.k;
    camera->exponent = 2.0f;
    camera->sizeA = 3426;
    camera->sizeB = 524;
    camera->aspectRatio = height ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    camera->pixelRatio = 1.0f;
    camera->modeText = "Live";
    camera->rate = 60;

    // Factory calibration: the constants again, and what the camera information holds.
    calibration->valid = true;
    calibration->enabled = true;
    calibration->field32a = camera->field32a;
    calibration->field32b = camera->field32b;
    calibration->offsetConstant = offsetConstant;
    calibration->gainConstant = constants.k;
    calibration->field16 = camera->field16;
    calibration->exponent = 2.0f;
    calibration->rthg = constants.rthg;
    calibration->b = constants.b;
    calibration->f = constants.f;
    for (int i = 0; i < 5; ++i)
        calibration->spare[i] = camera->spare[i];
    const float scale[6] = {camera->scale[2], camera->scale[4], camera->scale[5],
                            camera->scale[3], camera->scale[0], camera->scale[1]};
    for (int i = 0; i < 6; ++i)
        calibration->scale[i] = scale[i];

    // The scene: every value editable, the atmospheric transmission never computed.
    scene->valid = true;
    scene->source = true;
    scene->emissivity = static_cast<float>(values.emissivity);
    scene->distance = static_cast<float>(values.distance);
    scene->reflectedTemp = static_cast<float>(values.reflected);
    scene->atmosphereTemp = static_cast<float>(values.atmosphere);
    scene->extOpticsTemp = static_cast<float>(values.window);
    scene->extOpticsTrans = static_cast<float>(values.windowTransmission);
    scene->estAtmTrans = static_cast<float>(values.atmosphericTransmission);
    scene->relativeHumidity = static_cast<float>(values.humidity);
    scene->editable = 0x1FF;
    return true;
}

} // namespace tyx::cam

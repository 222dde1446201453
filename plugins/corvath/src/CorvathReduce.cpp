// The reduce records of the Corvath controllers.
#include "CorvathReduce.h"

#include "tyx/cam/Controller.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

namespace tyx::cam::corvath {

using namespace tyx::reduce;

namespace {

constexpr const char* const kPlaceholders[] = {"DigitalIn1", "DigitalIn2", "Mark"};

// The array's record of T for the index, created when missing. The type identifier decides the
// class, so the record is cast without asking for its run-time type: the plug-in then needs no
// type information of the library's classes of its own.
template <class T> T* Record(CReduceObjectArray& objects, int index, tyx::TSharedPtr<IReduceObject>& holder) {
    holder = objects.GetObjectOfType(T::classTypeID(), index, true);
    return holder ? static_cast<T*>(holder.get()) : nullptr;
}

// The automatic pair always; the pair in use only when the calculation succeeded and the record
// asks for the automatic pair, so a failed calculation leaves what the user set.
void FillFieldOfView(IController& controller, CFOVReduceObject& fov, CSourceInfoReduceObject& info) {
    fov.autoFovValid = controller.CalculateIFOV(fov.autoIhFov, fov.autoIvFov);
    if (!fov.autoFovValid || !fov.useAutoFov)
        return;
    fov.valid = true;
    fov.ihFov = fov.autoIhFov;
    fov.ivFov = fov.autoIvFov;
    info.fovValid = true;
    info.IHFoV = fov.autoIhFov;
    info.IVFoV = fov.autoIvFov;
}

void FillPresets(const SReduceSource& source, CSourceInfoReduceObject& info) {
    for (CSourceInfoReduceObject::SPresetInfo& preset : info.presetInfo)
        preset = CSourceInfoReduceObject::SPresetInfo::Default();
    info.presetInfo[0].available = true;
    if (!source.activeCase)
        return;
    info.presetInfo[0].calibrated = true;
    info.presetInfo[0].minTemp = source.activeCase->minTemp;
    info.presetInfo[0].maxTemp = source.activeCase->maxTemp;
}

// The results of the geometry questions are not looked at: a question the controller cannot
// answer leaves the field as the record held it.
void FillFrame(IController& controller, const SReduceSource& source, CSourceInfoReduceObject& info) {
    info.adBits = 16;
    info.camera = source.camera;
    info.presetSequencing = false;
    info.superframing = false;
    info.setOffset(tyx::SRect(0, 0, 0, source.headerLines));
    info.interlaced = false;
    controller.GetDataType(info.dataType);
    controller.GetPixelType(info.pixelType);
    info.unit = source.colour ? tyx::unitColor : tyx::unitCounts;
    controller.GetImageSize(info.imageWidth, info.imageHeight);
    controller.GetFrameSize(info.frameWidth, info.frameHeight);
    controller.GetPacketSize(info.packedWidth, info.packedHeight);
    controller.GetNumFramesPerPacket(info.numFramesPerPackedFrame);
}

void FillTexts(const SReduceSource& source, CSourceInfoReduceObject& info) {
    info.timeValid = false;
    info.cameraModel = source.cameraModel;
    info.cameraPartNumber = source.cameraPartNumber;
    info.cameraSerial = source.cameraSerial;
    const SCalibrationCase* c = source.activeCase;
    info.lens = c ? c->lens : tyx::CString();
    info.lensPartNumber = c ? c->lensPartNumber : tyx::CString();
    info.lensSerial = c ? c->lensSerialNumber : tyx::CString();
    info.filter = c ? c->filter : tyx::CString();
    info.filterPartNumber = c ? c->filterPartNumber : tyx::CString();
    info.filterSerial = c ? c->filterSerialNumber : tyx::CString();
    info.lensFilter.clear();
    info.lensFilterPartNumber.clear();
    info.lensFilterSerial.clear();
}

} // namespace

const SCalibrationCase* ResolveCase(const tyx::TArray<SCalibrationCase>& cases, int activeCase,
                                    bool byPosition) {
    if (byPosition)
        return activeCase >= 0 && activeCase < static_cast<int>(cases.size()) ? &cases[activeCase] : nullptr;
    for (const SCalibrationCase& c : cases)
        if (c.number == activeCase)
            return &c;
    return nullptr;
}

tyx::TSharedPtr<CFrameInfoReduceObject>
FillReduceObjects(IController& controller, const SReduceSource& source, CReduceObjectArray& objects) {
    // Taken in the order the records stand in the array of a new source.
    tyx::TSharedPtr<IReduceObject> held[4];
    auto* calibration = Record<CDunmereFactoryCalReduceObject>(objects, 0, held[0]);
    auto* info = Record<CSourceInfoReduceObject>(objects, IReduceObject::kNoPreset, held[1]);
    tyx::TSharedPtr<CFrameInfoReduceObject> frameInfo;
    if (source.placeholders != EFramePlaceholders::none)
        frameInfo = objects.GetFrameInfo(0, true);
    CDunmereCameraInfoReduceObject* cameraInfo = nullptr;
    if (source.cameraInfo)
        cameraInfo = Record<CDunmereCameraInfoReduceObject>(objects, IReduceObject::kNoPreset, held[2]);
    auto* fov = Record<CFOVReduceObject>(objects, IReduceObject::kNoPreset, held[3]);
    if (!calibration || !info || !fov)
        return frameInfo;

    FillFieldOfView(controller, *fov, *info);
    FillPresets(source, *info);
    FillFrame(controller, source, *info);
    FillTexts(source, *info);
    calibration->enabled = source.radiometric;
    if (cameraInfo)
        cameraInfo->enabled = source.radiometric;
    if (frameInfo) {
        for (const char* name : kPlaceholders) {
            if (source.placeholders == EFramePlaceholders::add)
                frameInfo->extra.AddPlaceholder(name, tyx::CString(), "int");
            else
                frameInfo->extra.Remove(name);
        }
    }
    return frameInfo;
}

} // namespace tyx::cam::corvath

// The source-information record.
#include "tyx/reduce/SourceInfoReduceObject.h"

namespace tyx::reduce {

SGuid CSourceInfoReduceObject::classTypeID() {
    // {5E1B7C3A-0F4D-4B6E-9A21-7C3D5F8E1A02}
    return SGuid(0x5E1B7C3A, 0x0F4D, 0x4B6E, 0x9A, 0x21, 0x7C, 0x3D, 0x5F, 0x8E, 0x1A, 0x02);
}

TSharedPtr<IReduceObject> CSourceInfoReduceObject::Clone() const {
    return TSharedPtr<IReduceObject>(new CSourceInfoReduceObject(*this));
}

bool CSourceInfoReduceObject::Equals(const IReduceObject& other) const {
    const auto* o = dynamic_cast<const CSourceInfoReduceObject*>(&other);
    if (!o || o->preset() != preset())
        return false;
    for (int p = 0; p < kPresetCount; ++p) {
        if (!(presetInfo[p] == o->presetInfo[p]))
            return false;
    }
    return adBits == o->adBits && camera == o->camera && presetSequencing == o->presetSequencing &&
           superframing == o->superframing && abated == o->abated && dataType == o->dataType &&
           imageWidth == o->imageWidth && imageHeight == o->imageHeight && offset() == o->offset() &&
           interlaced == o->interlaced && pixelType == o->pixelType && adBitShift == o->adBitShift &&
           unit == o->unit && temperatureType == o->temperatureType && frameWidth == o->frameWidth &&
           frameHeight == o->frameHeight && packedWidth == o->packedWidth &&
           packedHeight == o->packedHeight && numFramesPerPackedFrame == o->numFramesPerPackedFrame &&
           timeValid == o->timeValid && cameraModel == o->cameraModel &&
           cameraPartNumber == o->cameraPartNumber && cameraSerial == o->cameraSerial && lens == o->lens &&
           lensPartNumber == o->lensPartNumber && lensSerial == o->lensSerial && filter == o->filter &&
           filterPartNumber == o->filterPartNumber && filterSerial == o->filterSerial &&
           lensFilter == o->lensFilter && lensFilterPartNumber == o->lensFilterPartNumber &&
           lensFilterSerial == o->lensFilterSerial && classification == o->classification &&
           bandpassStart == o->bandpassStart && bandpassEnd == o->bandpassEnd &&
           bandpassValid == o->bandpassValid && IHFoV == o->IHFoV && IVFoV == o->IVFoV &&
           fovValid == o->fovValid;
}

} // namespace tyx::reduce

// The source-information record.
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <string>

namespace tyx::reduce {

// Gives the record its fixed type id and presents its contents to a visitor as a flat run of named
// fields. DescribeFields passes each name together with the member it stands for, so whatever a
// visitor does with the fields is driven by this one list. Nested position and preset data take
// dotted names, which spares the visitor any notion of nesting.
SGuid CSourceInfoReduceObject::classTypeID() {
    // {5E1B7C3A-0F4D-4B6E-9A21-7C3D5F8E1A02}
    return SGuid(0x5E1B7C3A, 0x0F4D, 0x4B6E, 0x9A, 0x21, 0x7C, 0x3D, 0x5F, 0x8E, 0x1A, 0x02);
}

// Nothing here branches on the record's values, so each call gives the same names in the same
// order. Flags such as timeValid or bandpassValid are fields like the others: the values they
// accompany are passed on even when the flag is not set.
void CSourceInfoReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "adBits", adBits);
    Field(v, "camera", camera);
    Field(v, "presetSequencing", presetSequencing);
    Field(v, "superframing", superframing);
    Field(v, "abated", abated);
    Field(v, "dataType", dataType);
    Field(v, "imageWidth", imageWidth);
    Field(v, "imageHeight", imageHeight);
    Field(v, "offsetLeft", offsetLeft);
    Field(v, "offsetTop", offsetTop);
    Field(v, "offsetRight", offsetRight);
    Field(v, "offsetBottom", offsetBottom);
    Field(v, "interlaced", interlaced);
    Field(v, "pixelType", pixelType);
    Field(v, "adBitShift", adBitShift);
    Field(v, "unit", unit);
    Field(v, "temperatureType", temperatureType);
    Field(v, "frameWidth", frameWidth);
    Field(v, "frameHeight", frameHeight);
    Field(v, "packedWidth", packedWidth);
    Field(v, "packedHeight", packedHeight);
    Field(v, "numFramesPerPackedFrame", numFramesPerPackedFrame);
    Field(v, "timeValid", timeValid);
    Field(v, "cameraModel", cameraModel);
    Field(v, "cameraPartNumber", cameraPartNumber);
    Field(v, "cameraSerial", cameraSerial);
    Field(v, "lens", lens);
    Field(v, "lensPartNumber", lensPartNumber);
    Field(v, "lensSerial", lensSerial);
    Field(v, "filter", filter);
    Field(v, "filterPartNumber", filterPartNumber);
    Field(v, "filterSerial", filterSerial);
    Field(v, "lensFilter", lensFilter);
    Field(v, "lensFilterPartNumber", lensFilterPartNumber);
    Field(v, "lensFilterSerial", lensFilterSerial);
    Field(v, "classification", classification);
    Field(v, "bandpassStart", bandpassStart);
    Field(v, "bandpassEnd", bandpassEnd);
    Field(v, "bandpassValid", bandpassValid);
    Field(v, "IHFoV", IHFoV);
    Field(v, "IVFoV", IVFoV);
    Field(v, "fovValid", fovValid);
    Field(v, "visualImageAvailable", visualImageAvailable);
    Field(v, "timestamp", timestamp);
    Field(v, "gps.valid", gps.valid);
    Field(v, "gps.latitude", gps.latitude);
    Field(v, "gps.longitude", gps.longitude);
    Field(v, "gps.altitude", gps.altitude);
    Field(v, "gps.latitudeHemisphere", gps.latitudeHemisphere);
    Field(v, "gps.longitudeHemisphere", gps.longitudeHemisphere);
    for (int p = 0; p < kPresetCount; ++p) {
        // The index, counted from 0, keeps the presets' names apart: the first pass gives
        // "preset0.available", the second "preset1.available".
        const std::string prefix = "preset" + std::to_string(p) + ".";
        // A reference, so the calls below work on the record's own element; with a copy, anything
        // a visitor wrote would be lost at the end of the pass.
        SPresetInfo& info = presetInfo[p];
        Field(v, prefix + "available", info.available);
        Field(v, prefix + "intTime", info.intTime);
        Field(v, prefix + "intTimeValid", info.intTimeValid);
        Field(v, prefix + "frameRate", info.frameRate);
        Field(v, prefix + "frameRateValid", info.frameRateValid);
        Field(v, prefix + "numFrames", info.numFrames);
        Field(v, prefix + "calibrated", info.calibrated);
        Field(v, prefix + "minTemp", info.minTemp);
        Field(v, prefix + "maxTemp", info.maxTemp);
    }
    // Comes after the presets, so its place in the order depends on kPresetCount: 50 fields
    // precede the loop and each preset adds 9.
    Field(v, "frameFilter", frameFilter);
}

} // namespace tyx::reduce

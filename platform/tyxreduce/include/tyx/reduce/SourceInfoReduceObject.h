#pragma once
// The source information: how a frame source (a camera or a recorded file) delivers its frames,
// what took them, and a record per preset. One per reduce-object array, bound to no preset.
#include "tyx/DateTime.h"
#include "tyx/Pixel.h"
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

class TYXREDUCE_EXPORT CSourceInfoReduceObject : public TReduceObject<CSourceInfoReduceObject> {
public:
    // The presets a source can have; writers that know fewer leave the others at their defaults.
    static constexpr int kPresetCount = 8;

    // What one preset of the source delivers.
    struct SPresetInfo {
        bool available = false;
        double intTime = 0.0; // integration time, ms
        bool intTimeValid = false;
        float frameRate = 0.0f; // Hz
        bool frameRateValid = false;
        std::uint32_t numFrames = 0;
        bool calibrated = false;
        double minTemp = 0.0; // calibrated range, K
        double maxTemp = 0.0;

        static SPresetInfo Default() { return SPresetInfo(); }
        friend TYXREDUCE_EXPORT bool operator==(const SPresetInfo&, const SPresetInfo&) = default;
    };

    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    std::int32_t adBits = 0;
    tyx::CString camera; // camera type name
    bool presetSequencing = false;
    bool superframing = false;
    bool abated = false;
    tyx::EDataType dataType = tyx::UInt16;
    std::uint16_t imageWidth = 0;
    std::uint16_t imageHeight = 0;
    // The image rectangle within the frame: the rows and columns around the image.
    std::int32_t offsetLeft = 0;
    std::int32_t offsetTop = 0;
    std::int32_t offsetRight = 0;
    std::int32_t offsetBottom = 0;
    bool interlaced = false;
    tyx::SGuid pixelType;
    std::int32_t adBitShift = 0;
    tyx::EUnit unit = tyx::unitCounts;
    tyx::ETempType temperatureType = tyx::eTempKelvin;
    std::uint16_t frameWidth = 0;
    std::uint16_t frameHeight = 0;
    std::uint16_t packedWidth = 0;
    std::uint16_t packedHeight = 0;
    std::uint16_t numFramesPerPackedFrame = 0;
    bool timeValid = false;
    tyx::CString cameraModel;
    tyx::CString cameraPartNumber;
    tyx::CString cameraSerial;
    tyx::CString lens;
    tyx::CString lensPartNumber;
    tyx::CString lensSerial;
    tyx::CString filter;
    tyx::CString filterPartNumber;
    tyx::CString filterSerial;
    tyx::CString lensFilter;
    tyx::CString lensFilterPartNumber;
    tyx::CString lensFilterSerial;
    tyx::CString classification;
    double bandpassStart = 0.0; // µm
    double bandpassEnd = 0.0;
    bool bandpassValid = false;
    double IHFoV = 0.0; // instantaneous fields of view
    double IVFoV = 0.0;
    bool fovValid = false;
    // The source delivers a visual image beside the thermal one (fusion is possible).
    bool visualImageAvailable = false;
    // When the recording was made (valid with timeValid) and where.
    tyx::CDateTime timestamp;
    tyx::SGPSData gps;
    SPresetInfo presetInfo[kPresetCount];
    // The frame filter that unpacks the source's raw frames ("Quelm", "KDW-SC" …), set by the
    // live source and so kept in what it records: where camera families share a pixel type, it
    // says whose frames these are (CFilterFactory::Create). Empty: the pixel type alone decides.
    tyx::CString frameFilter;

    // The image rectangle as one record.
    tyx::SRect offset() const { return tyx::SRect(offsetLeft, offsetTop, offsetRight, offsetBottom); }
    void setOffset(const tyx::SRect& rect) {
        offsetLeft = rect.left;
        offsetTop = rect.top;
        offsetRight = rect.right;
        offsetBottom = rect.bottom;
    }
};

} // namespace tyx::reduce

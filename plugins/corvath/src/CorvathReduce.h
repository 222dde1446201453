#pragma once
// The reduce records that the Corvath controllers fill for recording and analysis, written the
// same way by each: the field of view, the preset records of the source information with the
// active case's range, the frame description through the controller's own geometry questions,
// the camera and lens texts, the radiometric enabled flags and, for the controllers whose
// frames carry them, the digital-line placeholders of the frame information. What differs from
// one controller to the next is given in SReduceSource.
#include "CalibrationCases.h"

#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/reduce/FrameInfoReduceObject.h"

namespace tyx::reduce {
class CReduceObjectArray;
} // namespace tyx::reduce

namespace tyx::cam {
class IController;
}

namespace tyx::cam::corvath {

// What the frame information's placeholders "DigitalIn1", "DigitalIn2" and "Mark" do.
enum class EFramePlaceholders {
    none,   // the frame information is neither taken nor touched
    add,    // declared, each with an empty value and the type "int"
    remove, // taken out when present
};

struct SReduceSource {
    tyx::CString camera;           // the model text
    tyx::CString cameraModel;      // the product name as the camera reports it
    tyx::CString cameraPartNumber; // the article number (empty for controllers that give none)
    tyx::CString cameraSerial;
    // Header lines below the image: the bottom of the offset rectangle (0 in colour modes).
    int headerLines = 0;
    // The frames are colour (unit 6) rather than counts (unit 0).
    bool colour = false;
    // The enabled flag of the factory calibration (and of the camera information, when taken):
    // the calibration applies to infrared counts only.
    bool radiometric = true;
    // The active case, or null when it resolves to no case of the list: preset 0 then carries
    // no range and the lens and filter texts are emptied.
    const SCalibrationCase* activeCase = nullptr;
    // Whether the camera-information record is taken (and enabled like the factory calibration).
    bool cameraInfo = false;
    EFramePlaceholders placeholders = EFramePlaceholders::none;
};

// The case that an active case designates: by its number, or, for controllers whose active case
// is a list position, by position. Null when none does.
const SCalibrationCase* ResolveCase(const tyx::TArray<SCalibrationCase>& cases, int activeCase,
                                    bool byPosition);

// Fills the records of objects (each created when missing) for the controller, whose
// CalculateIFOV, GetDataType, GetPixelType, GetImageSize, GetFrameSize, GetPacketSize and
// GetNumFramesPerPacket give the field of view, the types and the geometry. Answers the frame
// information of preset 0 when it was taken (EFramePlaceholders other than none), else empty.
tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject>
FillReduceObjects(IController& controller, const SReduceSource& source,
                  tyx::reduce::CReduceObjectArray& objects);

} // namespace tyx::cam::corvath

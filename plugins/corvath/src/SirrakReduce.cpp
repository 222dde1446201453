// The Sirrak controller's reduce records: the factory calibration, the source information and the
// field of view. The active case is found by its number, as the camera and the rest of the
// controller name it, so that a camera whose cases are not numbered 0, 1, 2 ... in list order
// still reports the range, lens and filter of the case it measures with. The visual and fused
// pictures are colour: no header lines, and the factory calibration does not apply.
#include "CorvathReduce.h"
#include "SirrakController.h"

namespace tyx::cam {

bool CSirrakController::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) {
    const bool infrared = dataMode == EDataMode(0);
    corvath::SReduceSource source;
    source.camera = modelText;
    source.cameraModel = productName;
    source.cameraPartNumber = articleNumber;
    source.cameraSerial = serialNumber;
    source.headerLines = static_cast<int>(GetHeaderSize());
    source.colour = !infrared;
    source.radiometric = infrared;
    source.activeCase = corvath::ResolveCase(cases, activeCase, false);
    corvath::FillReduceObjects(*this, source, objects);
    return true;
}

} // namespace tyx::cam

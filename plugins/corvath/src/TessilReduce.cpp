// The Tessil controller's reduce records. The active case is found by its number for classes 0
// to 2 and by its position for the gas-imaging class, whose active case is a list position, so
// that the records carry the range, lens and filter of the case the camera measures with.
#include "CorvathReduce.h"
#include "TessilController.h"

namespace tyx::cam {

bool CTessilController::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) {
    corvath::SReduceSource source;
    source.camera = modelText;
    source.cameraModel = productName;
    source.cameraPartNumber = articleNumber;
    source.cameraSerial = serialNumber;
    source.headerLines = GetHeaderSize();
    tyx::EDataType type = tyx::UInt16;
    GetDataType(type);
    source.colour = type != tyx::UInt16;
    source.radiometric = !screen;
    source.activeCase = corvath::ResolveCase(cases, activeCase, modelClass == 3);
    source.cameraInfo = true;
    // The digital lines and the image mark travel in the header lines of classes 0 and 2.
    source.placeholders = (modelClass == 0 || modelClass == 2) && !screen
                              ? corvath::EFramePlaceholders::add
                              : corvath::EFramePlaceholders::remove;
    corvath::FillReduceObjects(*this, source, objects);
    return true;
}

} // namespace tyx::cam

// The HalvikSeries controller's reduce records: the factory calibration, the source information
// and the field of view. The active case is found by its number, as the camera names it, so that
// a camera whose cases are not numbered 0, 1, 2 ... in list order still reports the range, lens
// and filter of the case it measures with. In screen mode the frames are colour: no header lines,
// and the factory calibration does not apply.
#include "CorvathReduce.h"
#include "HalvikSeriesController.h"

namespace tyx::cam {

bool CHalvikSeriesController::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) {
    corvath::SReduceSource source;
    source.camera = modelName;
    source.cameraModel = productName;
    source.cameraPartNumber = productArticle;
    source.cameraSerial = productSerial;
    source.headerLines = static_cast<int>(GetHeaderSize());
    source.colour = screen;
    source.radiometric = !screen;
    source.activeCase = corvath::ResolveCase(cases, activeCase, false);
    corvath::FillReduceObjects(*this, source, objects);
    return true;
}

} // namespace tyx::cam

// The radiometric frame writer's entry until it is built: it refuses at once, writing nothing, so
// a radiometric JPEG export ends as a failure naming its output.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyxir/export/ExportSettings.h"

bool DocumentModelWorker::ExportFrameRadiometic(const ExportSettings&, QImage&, long long) {
    qWarning("export: radiometric JPEG pictures are not available in this build");
    return false;
}

// A camera plug-in that registers nothing but its family's pixel type, for the file viewer's test
// of a movie that only a plug-in can unpack.
#include "ViewerPixel.h"

#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::RegisterPixelType(tyx::cam::test::kViewerPixel, tyx::cam::test::kViewerPixelName, 2,
                                  tyx::UInt16, tyx::pixelGrayscale);
}

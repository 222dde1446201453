// Registration of the RTSP plug-in's pixel types.
#include "RtspPixelTypes.h"

namespace tyx::cam {

void RegisterRtspPixelTypes() {
#define TYX_RTSP_PIXEL_TYPE_ROW(constant, name, first, second, bytes, type, parent)                          \
    common::RegisterPixelTypeRow(common::SPixelTypeRow{common::constant, name, bytes, type, parent});
    using namespace common;
    TYX_SHARED_PIXEL_TYPES(TYX_RTSP_PIXEL_TYPE_ROW)
#undef TYX_RTSP_PIXEL_TYPE_ROW
}

} // namespace tyx::cam

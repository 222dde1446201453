// The nineteen pixel types, as data and registered.
#include "CorvathPixelTypes.h"

namespace tyx::cam {

std::array<common::SPixelTypeRow, kCorvathPixelTypeCount> CorvathPixelTypes() {
#define TYX_CORVATH_PIXEL_TYPE_ROW(constant, name, first, second, bytes, type, parent)                       \
    common::SPixelTypeRow{constant, name, bytes, type, parent},
    return {{TYX_CORVATH_PIXEL_TYPES(TYX_CORVATH_PIXEL_TYPE_ROW)}};
#undef TYX_CORVATH_PIXEL_TYPE_ROW
}

void RegisterCorvathPixelTypes() {
    for (const common::SPixelTypeRow& row : CorvathPixelTypes())
        common::RegisterPixelTypeRow(row);
}

} // namespace tyx::cam

// The row loop of the RGB to I420 conversion compiled for AVX2 (this file alone is).
#include "YuvRows.h"

namespace tyx::ir::yuv {

void ConvertRowAvx2(const std::uint8_t* rgb, int w, std::uint8_t* scratch, unsigned char* luma,
                    std::uint8_t* u, std::uint8_t* v) {
    ConvertRow(rgb, w, scratch, luma, u, v);
}

} // namespace tyx::ir::yuv

// The frame layout shared by the frame commands.
#include "FrameLayout.h"

#include "zdqfileutil/BasicFilter.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstring>

namespace zdqfileutil {

std::size_t SampleBytes(tyx::EDataType type) {
    // The type is checked before its size is asked for, and a size of 0 becomes 1, so callers can
    // divide by the result.
    const std::size_t bytes = tyx::IsValidDataType(type) ? tyx::DataTypeSize(type) : 0;
    return bytes ? bytes : 1;
}

void BasicFrameInfo(std::uint8_t (&bytes)[32], std::uint8_t preset, std::uint64_t timestamp,
                    std::uint64_t frameNumber) {
    std::memset(bytes, 0, sizeof bytes);
    bytes[0] = preset;
    // Shifting fixes the order as lowest byte first on any host: a time stamp of 0x0102 puts 02 in
    // bytes[1] and 01 in bytes[2]. Bytes 17 to 31 keep the zeros from memset.
    for (int i = 0; i < 8; ++i) {
        bytes[1 + i] = static_cast<std::uint8_t>(timestamp >> (8 * i));
        bytes[9 + i] = static_cast<std::uint8_t>(frameNumber >> (8 * i));
    }
}

tyx::reduce::IFilterPtr FilterFor(const tyx::SGuid& pixelType, const tyx::CString& sourceFilter) {
    if (tyx::IsBasicPixelType(pixelType) || pixelType == pixelUInt16PS)
        return tyx::reduce::IFilterPtr(new CBasicFilter);
    return tyx::reduce::filterFactory().Create(pixelType, sourceFilter);
}

} // namespace zdqfileutil

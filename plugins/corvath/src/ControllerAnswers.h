#pragma once
// Answers that the Corvath controllers give alike: the single preset, the data bits of a data
// type, the one window of the image and the position of the current frame rate in a list of rates.
#include "tyx/Array.h"
#include "tyx/cam/Controller.h"

#include <cstddef>
#include <cstdint>

namespace tyx::cam::corvath {

// Only preset 0 exists: flag 0 set and the others clear; false without room for one flag.
inline bool SinglePresetAvailable(bool* available, int count) {
    if (!available || count < 1)
        return false;
    available[0] = true;
    for (int i = 1; i < count; ++i)
        available[i] = false;
    return true;
}

// 16 for UInt16, 24 for RGB24; false, bits untouched, for any other type.
inline bool DataBitsOf(tyx::EDataType type, std::uint8_t& bits) {
    if (type == tyx::UInt16)
        bits = 16;
    else if (type == tyx::RGB24)
        bits = 24;
    else
        return false;
    return true;
}

// The list becomes the one window of the image's size.
inline void SingleWindow(std::uint16_t width, std::uint16_t height,
                         tyx::TArray<IController::SWindowSize>& sizes) {
    sizes.clear();
    sizes.push_back(IController::SWindowSize(width, height));
}

// The position of the first listed rate (highest first) that the current rate reaches, or the
// list's length when the current rate is below every listed one.
inline int FrameRateIndexOf(const tyx::TArray<double>& rates, double current) {
    for (std::size_t i = 0; i < rates.size(); ++i)
        if (current >= rates[i])
            return static_cast<int>(i);
    return static_cast<int>(rates.size());
}

} // namespace tyx::cam::corvath

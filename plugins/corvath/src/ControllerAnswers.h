#pragma once
// Answers that the Corvath controllers give alike: the single preset, the data bits of a data
// type, the one window of the image, and the position of the current frame rate in the list of
// rates with the selection of a rate by its position.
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

// A controller's GetFrameRateIndex from its own GetFrameRates and GetFrameRate; false when either
// read fails.
template <class Controller>
bool CurrentFrameRateIndex(Controller& controller, std::uint8_t preset, int& index) {
    tyx::TArray<double> rates;
    double current = 0;
    if (!controller.GetFrameRates(preset, rates) || !controller.GetFrameRate(preset, current))
        return false;
    index = FrameRateIndexOf(rates, current);
    return true;
}

// A controller's SetFrameRateIndex: the listed rate at the index goes to set; false for an index
// outside the list or a list that cannot be read.
template <class Controller, class Set>
bool SelectFrameRateAt(Controller& controller, std::uint8_t preset, int index, Set set) {
    if (index < 0)
        return false;
    tyx::TArray<double> rates;
    if (!controller.GetFrameRates(preset, rates) || index >= static_cast<int>(rates.size()))
        return false;
    set(rates[index]);
    return true;
}

} // namespace tyx::cam::corvath

#pragma once
// The fraction of a value range that the enhancement and segmentation models show beside a
// value: an empty range (equal ends) gives `whenEmpty`, 0 for a lower and 1 for an upper bound.
namespace tyx::ir::document {

inline double RangeFraction(double value, double rangeMin, double rangeMax, double whenEmpty) {
    if (rangeMin == rangeMax)
        return whenEmpty;
    return (value - rangeMin) / (rangeMax - rangeMin);
}

inline double RangeValue(double fraction, double rangeMin, double rangeMax) {
    return rangeMin + (rangeMax - rangeMin) * fraction;
}

} // namespace tyx::ir::document

#pragma once
// Abatement: how the presets of a superframe are merged into one image. Each pixel takes the
// value of the first preset in the configured order whose counts lie within that preset's
// limits. SAbateSortHelper puts the calibrated presets into that order.
#include "tyx/Array.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

enum EAbateMode : std::uint32_t {
    AbateAscending = 0,  // the order runs from the coolest range up
    AbateDescending = 1, // any other value: from the hottest range down
};

class TYXREDUCE_EXPORT CAbateCfgReduceObject : public TReduceObject<CAbateCfgReduceObject> {
public:
    static constexpr int kPresetCount = 8;

    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);

    // The configuration of a source that nobody configured: presets in index order, full limits.
    static CAbateCfgReduceObject Default();

    // The limits come from a factory calibration (false: from the user calibration).
    bool source = false;
    // While set on a valid configuration, it is not recomputed.
    bool hold = false;
    EAbateMode mode = AbateAscending;
    std::uint8_t order[kPresetCount] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint32_t reserved = 0;
    std::uint16_t low[kPresetCount] = {};
    std::uint16_t high[kPresetCount] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
};

// One calibrated preset while the abatement order is built.
struct TYXREDUCE_EXPORT SAbateSortHelper {
    std::uint8_t preset = 0;
    float maxTemp = 0.0f; // upper calibrated temperature
    double intTime = 0.0; // integration time, ms

    // Ascending upper temperature (the most sensitive range first); equal temperatures put the
    // longer integration time first, then the lower preset number.
    static void Sort(tyx::TArray<SAbateSortHelper>& entries);
};

} // namespace tyx::reduce

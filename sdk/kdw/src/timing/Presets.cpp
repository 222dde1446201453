// The preset settings every back-end builds the same way from its single-preset operations: the
// four-preset reads and writes, the time and rate views of a back-end that keeps only widths,
// which presets are in use, and the manufacturing setters' update of the FPA constants.
#include "kdw/internal/Timing.h"
#include "timing/ThroughClocks.h"

namespace kdw::timing {

// The presets are read in order and written straight to the caller's variables, so a failure at
// preset 2 leaves the first two filled and the last one untouched.
std::uint32_t GetDwellCounts(IKDWSDK& sdk, unsigned int* preset0, unsigned int* preset1,
                             unsigned int* preset2, unsigned int* preset3) {
    unsigned int* counts[4] = {preset0, preset1, preset2, preset3};
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.GetDwellCount(p, counts[p]))
            return result;
    }
    return 0;
}

// Nothing is rolled back: if preset 2 fails, presets 0 and 1 keep their new counts and preset 3 is
// never written.
std::uint32_t SetDwellCounts(IKDWSDK& sdk, unsigned int preset0, unsigned int preset1, unsigned int preset2,
                             unsigned int preset3) {
    const unsigned int counts[4] = {preset0, preset1, preset2, preset3};
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.SetDwellCount(p, counts[p]))
            return result;
    }
    return 0;
}

std::uint32_t GetSubframesEnabled(IKDWSDK& sdk, bool* preset0, bool* preset1, bool* preset2, bool* preset3) {
    bool* flags[4] = {preset0, preset1, preset2, preset3};
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.GetSubframeEnabled(p, flags[p]))
            return result;
    }
    return 0;
}

// Stops at the first failure like SetDwellCounts, which can leave a mix of new and old flags.
std::uint32_t SetSubframesEnabled(IKDWSDK& sdk, bool preset0, bool preset1, bool preset2, bool preset3) {
    const bool flags[4] = {preset0, preset1, preset2, preset3};
    for (unsigned char p = 0; p < 4; ++p) {
        if (const std::uint32_t result = sdk.SetSubframeEnabled(p, flags[p]))
            return result;
    }
    return 0;
}

std::uint32_t GetIntegrationTime(IKDWSDK& sdk, unsigned char preset, double* milliseconds) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.GetIntegrationWidth(preset, clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToMilliseconds(clocks, milliseconds); });
}

// The time is stored as whole clocks, so reading it back can give a slightly different value;
// SnapMilliseconds tells the result beforehand.
std::uint32_t SetIntegrationTime(IKDWSDK& sdk, unsigned char preset, double milliseconds) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.MillisecondsToClocks(milliseconds, clocks); },
                         [&](unsigned int clocks) { return sdk.SetIntegrationWidth(preset, clocks); });
}

// Rate is the reciprocal of width: with a 1 MHz clock, 10000 clocks read as 100 Hz, and a longer
// frame gives a lower rate.
std::uint32_t GetFrameRate(IKDWSDK& sdk, unsigned char preset, double* hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.GetFrameWidth(preset, clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToHertz(clocks, hertz); });
}

std::uint32_t SetFrameRate(IKDWSDK& sdk, unsigned char preset, double hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.HertzToClocks(hertz, clocks); },
                         [&](unsigned int clocks) { return sdk.SetFrameWidth(preset, clocks); });
}

std::uint32_t GetSuperframeRate(IKDWSDK& sdk, double* hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.GetSuperframeWidth(clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToHertz(clocks, hertz); });
}

std::uint32_t SetSuperframeRate(IKDWSDK& sdk, double hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.HertzToClocks(hertz, clocks); },
                         [&](unsigned int clocks) { return sdk.SetSuperframeWidth(clocks); });
}

std::uint32_t GetInternalTriggerRate(IKDWSDK& sdk, double* hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.GetInternalTriggerWidth(clocks); },
                         [&](unsigned int clocks) { return sdk.ClocksToHertz(clocks, hertz); });
}

std::uint32_t SetInternalTriggerRate(IKDWSDK& sdk, double hertz) {
    return ThroughClocks([&](unsigned int* clocks) { return sdk.HertzToClocks(hertz, clocks); },
                         [&](unsigned int clocks) { return sdk.SetInternalTriggerWidth(clocks); });
}

// Builds a mask in which bit p stands for preset p. The sequencing mode decides which setting is
// consulted, and the output is written only once every read has succeeded.
std::uint32_t PresetsInUse(IKDWSDK& sdk, unsigned int* presets) {
    unsigned char mode = 0;
    if (const std::uint32_t result = sdk.GetPresetSequencingMode(&mode))
        return result;
    // Stays 0 for a mode other than 0, 1 or 2, which is reported as success with no preset in use.
    unsigned int inUse = 0;
    if (mode == 0) {
        unsigned char active = 0;
        if (const std::uint32_t result = sdk.GetActivePreset(&active))
            return result;
        // Active preset 2 gives 1 << 2 = 4. An index of 4 or more gives an empty mask instead of a
        // bit beyond the four presets.
        inUse = active < 4 ? 1u << active : 0u;
    } else if (mode == 1) {
        unsigned int counts[4] = {0, 0, 0, 0};
        if (const std::uint32_t result = GetDwellCounts(sdk, &counts[0], &counts[1], &counts[2], &counts[3]))
            return result;
        // A preset with a dwell count of 0 is not in use: counts 3, 0, 1, 0 set bits 0 and 2,
        // giving 5.
        for (unsigned int p = 0; p < 4; ++p)
            inUse |= counts[p] != 0 ? 1u << p : 0u;
    } else if (mode == 2) {
        // Here the enabled flags decide, and the dwell counts are not read.
        bool flags[4] = {false, false, false, false};
        if (const std::uint32_t result = sdk.GetSubframesEnabled(&flags[0], &flags[1], &flags[2], &flags[3]))
            return result;
        for (unsigned int p = 0; p < 4; ++p)
            inUse |= flags[p] ? 1u << p : 0u;
    }
    *presets = inUse;
    return 0;
}

// The write comes first, and the constant changes only if it succeeds. In the other order a
// refused write would leave the window computations using a dead width that was not accepted.
std::uint32_t SetDeadWidth(std::atomic<std::uint32_t>& constant, unsigned int value,
                           const std::function<std::uint32_t(unsigned int)>& write) {
    if (const std::uint32_t result = write(value))
        return result;
    constant.store(value);
    return 0;
}

// Stores the total read back, not the value written, since the two may differ: if 4 is written and
// the total then reads 12, the constant becomes 12. ExactDataWidth adds this total to the window
// height.
std::uint32_t SetDeadRows(std::atomic<std::uint32_t>& deadRows, unsigned int value,
                          const std::function<std::uint32_t(unsigned int)>& write,
                          const std::function<std::uint32_t(unsigned int*)>& readTotal) {
    if (const std::uint32_t result = write(value))
        return result;
    unsigned int total = 0;
    // If this read fails the write has already taken place, yet the constant keeps its former
    // total.
    if (const std::uint32_t result = readTotal(&total))
        return result;
    deadRows.store(total);
    return 0;
}

} // namespace kdw::timing

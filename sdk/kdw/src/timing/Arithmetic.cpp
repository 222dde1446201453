// The timing arithmetic over the FPA constants alone: conversions between clock counts and rates
// or times, and the widths a window and an integration need. Widths are formed as exact 64-bit
// integers (a product that passes 64 bits can only stand for a width beyond 32 bits) and saturate
// at the largest clock count, so that no overflow shortens a frame.
#include "kdw/internal/Timing.h"

#include <cmath>
#include <limits>

namespace kdw::timing {
namespace {

constexpr std::uint64_t kMaxClocks = std::numeric_limits<std::uint32_t>::max();

unsigned int Saturate(std::uint64_t value) {
    return static_cast<unsigned int>(value > kMaxClocks ? kMaxClocks : value);
}

// One snapshot of the constants a window computation reads, each loaded once.
struct SWindowTerms {
    std::uint64_t channels2;
    std::uint64_t lineDeadWidth;
    std::uint64_t deadRows;
    std::uint64_t postIntegrationDeadWidth;
    std::uint64_t deadWidths; // frame, pre- and post-integration dead widths
};

SWindowTerms Terms(const SFpaConstants& c) {
    const std::uint64_t post = c.postIntegrationDeadWidth.load();
    return {2u * std::uint64_t{c.readoutChannels}, c.lineDeadWidth.load(), c.deadRows.load(), post,
            std::uint64_t{c.frameDeadWidth} + c.preIntegrationDeadWidth.load() + post};
}

// ((height + deadRows) × (lineDeadWidth × 2C + W)) ÷ 2C with one truncation, exact or saturated.
std::uint64_t ExactDataWidth(const SWindowTerms& t, std::uint32_t effectiveWidth, unsigned short height) {
    const std::uint64_t rows = std::uint64_t{height} + t.deadRows;
    const std::uint64_t perRow = t.lineDeadWidth * t.channels2 + effectiveWidth; // < 2^42, no wrap
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(rows, perRow, &product))
        return kMaxClocks + 1; // ÷ at most 510 still passes 32 bits
    return product / t.channels2;
}

} // namespace

unsigned int RoundToClocks(double quotient) {
    if (!(quotient > 0.0)) // NaN, zero and negative
        return 0;
    const double rounded = std::round(quotient);
    if (rounded >= 4294967296.0)
        return static_cast<unsigned int>(kMaxClocks);
    return static_cast<unsigned int>(rounded);
}

std::uint32_t ClocksToHertz(const SFpaConstants& constants, unsigned int clocks, double* hertz) {
    *hertz = static_cast<double>(constants.clockFrequency) / static_cast<double>(clocks);
    return 0;
}

std::uint32_t HertzToClocks(const SFpaConstants& constants, double hertz, unsigned int* clocks) {
    // A rate of 0 Hz, below zero or NaN has no period: 0, as the quotient's sign would not say.
    *clocks = hertz > 0.0 ? RoundToClocks(static_cast<double>(constants.clockFrequency) / hertz) : 0u;
    return 0;
}

std::uint32_t ClocksToMilliseconds(const SFpaConstants& constants, unsigned int clocks,
                                   double* milliseconds) {
    const double perMillisecond = static_cast<double>(constants.clockFrequency) / 1000.0;
    *milliseconds = static_cast<double>(clocks) / perMillisecond;
    return 0;
}

std::uint32_t MillisecondsToClocks(const SFpaConstants& constants, double milliseconds,
                                   unsigned int* clocks) {
    const double perMillisecond = static_cast<double>(constants.clockFrequency) / 1000.0;
    *clocks = RoundToClocks(milliseconds * perMillisecond);
    return 0;
}

std::uint32_t EffectiveWidth(unsigned char readoutType, unsigned short windowWidth) {
    return readoutType == kFullReadoutType ? kFullReadoutWidth : windowWidth;
}

std::uint32_t DataWidth(const SFpaConstants& constants, unsigned char readoutType, unsigned short windowWidth,
                        unsigned short windowHeight, unsigned int* width) {
    const SWindowTerms t = Terms(constants);
    if (t.channels2 == 0)
        return kNoReadoutChannels;
    *width = Saturate(ExactDataWidth(t, EffectiveWidth(readoutType, windowWidth), windowHeight));
    return 0;
}

std::uint32_t MinFrameWidth(const SFpaConstants& constants, unsigned char readoutType,
                            unsigned short windowWidth, unsigned short windowHeight, unsigned int* width) {
    const SWindowTerms t = Terms(constants);
    if (t.channels2 == 0)
        return kNoReadoutChannels;
    *width = Saturate(ExactDataWidth(t, EffectiveWidth(readoutType, windowWidth), windowHeight) +
                      t.deadWidths + constants.pipelineDelay);
    return 0;
}

std::uint32_t MinFrameWidthEx(const SFpaConstants& constants, unsigned char readoutType,
                              unsigned short windowWidth, unsigned short windowHeight,
                              unsigned int integrationWidth, bool itr, unsigned int* width) {
    const SWindowTerms t = Terms(constants);
    if (t.channels2 == 0)
        return kNoReadoutChannels;
    const std::uint64_t data = ExactDataWidth(t, EffectiveWidth(readoutType, windowWidth), windowHeight);
    const std::uint64_t base = data + t.deadWidths + constants.pipelineDelay;
    const std::uint64_t integration = std::uint64_t{integrationWidth} + constants.intDeadWidth;
    std::uint64_t result = 0;
    if (itr) {
        // Readout, then integration: nothing overlaps.
        result = data + t.deadWidths + integration + constants.pipelineDelay;
    } else {
        // Integration overlaps the previous readout; the longer of the two sets the frame.
        const std::uint64_t alone = integration + t.postIntegrationDeadWidth + constants.pipelineDelay;
        result = base > alone ? base : alone;
    }
    *width = Saturate(result);
    return 0;
}

std::uint32_t IsITR(const SFpaConstants& constants, unsigned char readoutType, unsigned short windowWidth,
                    unsigned short windowHeight, unsigned int integrationWidth, unsigned int frameWidth,
                    bool* isITR) {
    const SWindowTerms t = Terms(constants);
    if (t.channels2 == 0)
        return kNoReadoutChannels;
    // The pipeline delay is not part of this sum, unlike the minimum frame width with ITR.
    const std::uint64_t sum = ExactDataWidth(t, EffectiveWidth(readoutType, windowWidth), windowHeight) +
                              integrationWidth + t.deadWidths + constants.intDeadWidth;
    *isITR = sum < frameWidth;
    return 0;
}

std::uint32_t CalcMaxIntWidth(const SFpaConstants& constants, unsigned int* width, unsigned int frameWidth) {
    const std::uint64_t dead = std::uint64_t{constants.preIntegrationDeadWidth.load()} +
                               constants.postIntegrationDeadWidth.load() + constants.pipelineDelay +
                               constants.intDeadWidth;
    *width = frameWidth > dead ? static_cast<unsigned int>(frameWidth - dead) : 0u;
    return 0;
}

double LowCostFloorHertz(std::uint32_t effectiveWidth) {
    if (effectiveWidth <= 160)
        return 480.0;
    if (effectiveWidth <= 320)
        return 240.0;
    return 60.0;
}

bool NeedITR(unsigned char presetSequencingMode, unsigned char frameSyncMode) {
    return presetSequencingMode != 0 && frameSyncMode == 0;
}

} // namespace kdw::timing

// The lock-in mode where an operation is more than one node read or written by a rule: whether the
// camera has it, its coupling (the texts "AC" and "DC"), the alpha filter with its data-filter
// switch, and the two frequencies the host sets and reads in hertz while the camera counts clock
// ticks. The delay, decimation and alpha values are cached rows of the node table.
//
// Conversions, with base = the clock frequency / 4 (integer division):
//   estimated input frequency = base / (one-shot delay / 0.75), in double precision
//   one-shot delay            = round((base / f in single precision) * 0.75 in double precision)
//   sample frequency          = base / decimation, in double precision
//   decimation                = round(base / f in single precision)
// rounding halves away from zero. A division that has no defined result (a frequency of 0, below 0
// or not finite, a delay or decimation of 0) and a count that does not fit 32 bits are refused
// with 166 before anything is written or delivered.
#include "KDWSDKRTree.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <strings.h>

using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::kInvalidOperation;
using kdw::rtree::NodeExists;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kAvailable = ".system.settings.lockIn.available";
constexpr const char* kCoupling = ".system.settings.lockIn.coupling";
constexpr const char* kAlpha = ".system.settings.lockIn.alpha";
constexpr const char* kDataFilter = ".system.settings.lockIn.dataFilter";
constexpr std::uint32_t kTypeMismatch = reserrTypeMismatch; // 168
constexpr const char* kCouplingTexts[] = {"AC", "DC"};
constexpr double kDelayFactor = 0.75;

// The rounded count of a conversion, or false when it does not fit 32 bits.
bool ToCount(double value, unsigned int* count) {
    const double rounded = std::round(value);
    if (!(rounded >= 0 && rounded <= static_cast<double>(std::numeric_limits<std::uint32_t>::max())))
        return false;
    *count = static_cast<unsigned int>(rounded);
    return true;
}

// The detector clock once the constants are read (their failure is returned).
std::uint32_t Clock(CKDWSDKRTree& sdk, unsigned int* clock) {
    if (const std::uint32_t code = sdk.GetConstants())
        return code;
    return sdk.GetClockFrequency(clock);
}

bool UsableFrequency(float f) {
    return std::isfinite(f) && f > 0;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetLockinAvailable(bool* available) {
    if (!available)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.lockinAvailable.valid) {
            *available = k.lockinAvailable.value;
            return 0;
        }
        bool stated = false;
        if (const std::uint32_t code = NodeExists(c, kAvailable, &stated))
            return code;
        if (stated)
            return kdw::rtree::Read(c, kAvailable, &k.lockinAvailable, available);
        bool coupling = false;
        if (const std::uint32_t code = NodeExists(c, kCoupling, &coupling))
            return code;
        *available = coupling;
        if (c.cacheEnabled)
            k.lockinAvailable = {coupling, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetLockinCoupling(unsigned char* coupling) {
    if (!coupling)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (c.cacheEnabled && k.lockinCoupling.valid) {
            *coupling = k.lockinCoupling.value;
            return 0;
        }
        char* text = nullptr;
        const int code = c.api.getString(c.tree, kCoupling, &text);
        int value = -1;
        for (unsigned char v = 0; code == reserrOk && text && v < 2; ++v)
            if (strcasecmp(text, kCouplingTexts[v]) == 0)
                value = v;
        c.api.freeString(&text);
        if (code != reserrOk)
            return Code(code);
        if (value < 0)
            return kTypeMismatch;
        *coupling = static_cast<unsigned char>(value);
        if (c.cacheEnabled)
            k.lockinCoupling = {*coupling, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetLockinCoupling(unsigned char coupling) {
    if (coupling > 1)
        return kTypeMismatch;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = kdw::rtree::WriteText(c, kCoupling, nullptr, kCouplingTexts[coupling]))
            return code;
        if (c.cacheEnabled)
            k.lockinCoupling = {coupling, true};
        return 0;
    });
}

// The camera filters the lock-in data exactly when alpha is nonzero; alpha is cached once both
// writes were taken.
std::uint32_t CKDWSDKRTree::SetLockinAlphaFilter(unsigned char filter) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = kdw::rtree::Write<std::uint8_t>(c, kAlpha, nullptr, filter))
            return code;
        if (const std::uint32_t code =
                kdw::rtree::WriteText(c, kDataFilter, nullptr, filter != 0 ? "enabled" : "disabled"))
            return code;
        if (c.cacheEnabled)
            k.lockinAlpha = {filter, true};
        return 0;
    });
}

// ---- Frequencies ----------------------------------------------------------------------------------

namespace {

// base / (count / factor) in double precision, delivered as f32; the count is read by readCount
// once the constants are known.
template <class Read>
std::uint32_t FrequencyOf(CKDWSDKRTree& sdk, double factor, float* frequency, Read&& readCount) {
    if (!frequency)
        return kFailed;
    unsigned int clock = 0;
    if (const std::uint32_t code = Clock(sdk, &clock))
        return code;
    unsigned int count = 0;
    if (const std::uint32_t code = readCount(&count))
        return code;
    if (count == 0)
        return kInvalidOperation;
    const double base = clock / 4;
    *frequency = static_cast<float>(base / (count / factor));
    return 0;
}

// round((base / f in single precision) * factor in double precision), written by writeCount.
template <class Write>
std::uint32_t CountFor(CKDWSDKRTree& sdk, double factor, float frequency, Write&& writeCount) {
    unsigned int clock = 0;
    if (const std::uint32_t code = Clock(sdk, &clock))
        return code;
    if (!UsableFrequency(frequency))
        return kInvalidOperation;
    const float ticks = static_cast<float>(clock / 4) / frequency;
    unsigned int count = 0;
    if (!ToCount(static_cast<double>(ticks) * factor, &count))
        return kInvalidOperation;
    return writeCount(count);
}

} // namespace

std::uint32_t CKDWSDKRTree::GetLockinEstInputFreq(float* frequency) {
    return FrequencyOf(*this, kDelayFactor, frequency,
                       [this](unsigned int* delay) { return GetLockinOneShotDelay(delay); });
}

std::uint32_t CKDWSDKRTree::SetLockinEstInputFreq(float frequency) {
    return CountFor(*this, kDelayFactor, frequency,
                    [this](unsigned int delay) { return SetLockinOneShotDelay(delay); });
}

std::uint32_t CKDWSDKRTree::GetLockinSampleFreq(float* frequency) {
    return FrequencyOf(*this, 1.0, frequency,
                       [this](unsigned int* decimation) { return GetLockinSampleDecimation(decimation); });
}

std::uint32_t CKDWSDKRTree::SetLockinSampleFreq(float frequency) {
    return CountFor(*this, 1.0, frequency,
                    [this](unsigned int decimation) { return SetLockinSampleDecimation(decimation); });
}

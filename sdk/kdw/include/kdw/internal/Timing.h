#pragma once
// kdw::timing: the detector timing arithmetic every back-end shares, so that both compute widths,
// rates and times with the same formulas over the same constants. The pure functions take the
// constants (and the readout type where the window matters); the steps that read or write camera
// settings take the back-end object itself and call its own operations, so that a back-end that
// overrides one of them changes every step built on it.
//
// Range rules: a conversion whose rounded count lies outside a 32-bit clock count gives 0 for a
// rate or time of 0 or less and for NaN, and 4,294,967,295 above; the window computations are exact
// integers saturated at 4,294,967,295, and a frame shorter than its dead widths leaves no
// integration (0). Zero readout channels fail every window computation with kNoReadoutChannels and
// write nothing. The constants are read once per computation without a lock; the manufacturing
// setters replace them atomically.
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FpaConstants.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace kdw::timing {

// The result code of a window computation on a camera that reports no readout channels.
constexpr std::uint32_t kNoReadoutChannels = 166;
// The readout type whose effective window width is always kFullReadoutWidth.
constexpr unsigned char kFullReadoutType = 11;
constexpr std::uint32_t kFullReadoutWidth = 640;

// Conversions between clock counts and rates or times; all answer 0.
std::uint32_t ClocksToHertz(const SFpaConstants& constants, unsigned int clocks, double* hertz);
std::uint32_t HertzToClocks(const SFpaConstants& constants, double hertz, unsigned int* clocks);
std::uint32_t ClocksToMilliseconds(const SFpaConstants& constants, unsigned int clocks, double* milliseconds);
std::uint32_t MillisecondsToClocks(const SFpaConstants& constants, double milliseconds, unsigned int* clocks);
// A rounded quotient as a clock count under the range rules (NaN and values ≤ 0 give 0).
unsigned int RoundToClocks(double quotient);

// The window arithmetic for a known readout type.
std::uint32_t EffectiveWidth(unsigned char readoutType, unsigned short windowWidth);
std::uint32_t DataWidth(const SFpaConstants& constants, unsigned char readoutType, unsigned short windowWidth,
                        unsigned short windowHeight, unsigned int* width);
std::uint32_t MinFrameWidth(const SFpaConstants& constants, unsigned char readoutType,
                            unsigned short windowWidth, unsigned short windowHeight, unsigned int* width);
// Without the low-cost floor, which needs the camera's identity (CalcMinFrameWidthEx below).
std::uint32_t MinFrameWidthEx(const SFpaConstants& constants, unsigned char readoutType,
                              unsigned short windowWidth, unsigned short windowHeight,
                              unsigned int integrationWidth, bool itr, unsigned int* width);
std::uint32_t IsITR(const SFpaConstants& constants, unsigned char readoutType, unsigned short windowWidth,
                    unsigned short windowHeight, unsigned int integrationWidth, unsigned int frameWidth,
                    bool* isITR);
std::uint32_t CalcMaxIntWidth(const SFpaConstants& constants, unsigned int* width, unsigned int frameWidth);
// The frame rate a low-cost model cannot go below at an effective width.
double LowCostFloorHertz(std::uint32_t effectiveWidth);
bool NeedITR(unsigned char presetSequencingMode, unsigned char frameSyncMode);

// The steps over the back-end object: each reads what it needs through the object's operations
// and returns the first error.
std::uint32_t SnapHertz(IKDWSDK& sdk, double hertz, double* snapped);
std::uint32_t SnapMilliseconds(IKDWSDK& sdk, double milliseconds, double* snapped);
std::uint32_t CalcDataWidth(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                            unsigned short windowWidth, unsigned short windowHeight);
std::uint32_t CalcMinFrameWidth(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                                unsigned short windowWidth, unsigned short windowHeight);
// Stores the value without the floor before it reads the camera's identity: a failed identity read
// returns its code with that value stored.
std::uint32_t CalcMinFrameWidthEx(IKDWSDK& sdk, const SFpaConstants& constants, unsigned int* width,
                                  unsigned short windowWidth, unsigned short windowHeight,
                                  unsigned int integrationWidth, bool itr);
std::uint32_t CalcMinSuperframeWidth(IKDWSDK& sdk, unsigned int* width, unsigned short windowWidth,
                                     unsigned short windowHeight, const unsigned int* integrationWidths,
                                     const bool* enabled, bool itr);
std::uint32_t IsITR(IKDWSDK& sdk, const SFpaConstants& constants, unsigned short windowWidth,
                    unsigned short windowHeight, unsigned int integrationWidth, unsigned int frameWidth,
                    bool* isITR);
std::uint32_t NeedITREx(IKDWSDK& sdk, bool* need);

// Raise frame widths that have become too short; a width is never lowered.
std::uint32_t BoundFrameRate(IKDWSDK& sdk, unsigned char preset, bool itr);
std::uint32_t BoundSuperframeRate(IKDWSDK& sdk, bool itr);
std::uint32_t BoundFrameRates(IKDWSDK& sdk);

// The operations on all four presets: preset 0 to 3 in order, stopping at the first failure.
std::uint32_t GetDwellCounts(IKDWSDK& sdk, unsigned int* preset0, unsigned int* preset1,
                             unsigned int* preset2, unsigned int* preset3);
std::uint32_t SetDwellCounts(IKDWSDK& sdk, unsigned int preset0, unsigned int preset1, unsigned int preset2,
                             unsigned int preset3);
std::uint32_t GetSubframesEnabled(IKDWSDK& sdk, bool* preset0, bool* preset1, bool* preset2, bool* preset3);
std::uint32_t SetSubframesEnabled(IKDWSDK& sdk, bool preset0, bool preset1, bool preset2, bool preset3);

// The views of a back-end that keeps only widths: a time or rate is its width converted with the
// object's own conversions.
std::uint32_t GetIntegrationTime(IKDWSDK& sdk, unsigned char preset, double* milliseconds);
std::uint32_t SetIntegrationTime(IKDWSDK& sdk, unsigned char preset, double milliseconds);
std::uint32_t GetFrameRate(IKDWSDK& sdk, unsigned char preset, double* hertz);
std::uint32_t SetFrameRate(IKDWSDK& sdk, unsigned char preset, double hertz);
std::uint32_t GetSuperframeRate(IKDWSDK& sdk, double* hertz);
std::uint32_t SetSuperframeRate(IKDWSDK& sdk, double hertz);
std::uint32_t GetInternalTriggerRate(IKDWSDK& sdk, double* hertz);
std::uint32_t SetInternalTriggerRate(IKDWSDK& sdk, double hertz);

// The manufacturing setters' steps. A dead width replaces its constant only when the camera took
// it; the dead rows, once written, are read back as the camera's total, and a failed read-back
// keeps the old constant.
std::uint32_t SetDeadWidth(std::atomic<std::uint32_t>& constant, unsigned int value,
                           const std::function<std::uint32_t(unsigned int)>& write);
std::uint32_t SetDeadRows(std::atomic<std::uint32_t>& deadRows, unsigned int value,
                          const std::function<std::uint32_t(unsigned int)>& write,
                          const std::function<std::uint32_t(unsigned int*)>& readTotal);

// Which presets are in use, one bit per preset (bit 0 = preset 0): mode 0 the active preset, mode 1
// those with a dwell count, mode 2 those with the subframe flag; 0 for another mode.
std::uint32_t PresetsInUse(IKDWSDK& sdk, unsigned int* presets);

} // namespace kdw::timing

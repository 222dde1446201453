#pragma once
// kdw::backend: the steps both back-ends take alike, written once over the back-end interface or
// over accessors the back-end supplies, so that each back-end's operation is one call of these.
#include "kdw/IKDWSDK.h"

#include <cstdint>

namespace kdw::backend {

// The plain bias operations: the Ex operations on bias 0.
std::uint32_t GetFPABias(IKDWSDK& sdk, float* bias);
std::uint32_t SetFPABias(IKDWSDK& sdk, float bias);
std::uint32_t GetFPABiasLimits(IKDWSDK& sdk, float* min, float* max);

// The manual AGC range as a pair: low, then high; a failing low step is answered at once, and the
// high value is then neither read nor written.
std::uint32_t GetVideoAGCManual(IKDWSDK& sdk, unsigned short* low, unsigned short* high);
std::uint32_t SetVideoAGCManual(IKDWSDK& sdk, unsigned short low, unsigned short high);

// The two switches a camera holds a transport's header mode as. Each back-end implements them over
// its own camera access for each transport.
class IHeaderSwitches {
public:
    virtual std::uint32_t GetHeaderOnly(bool* on) = 0;
    virtual std::uint32_t GetHeaderDisabled(bool* on) = 0;
    virtual std::uint32_t SetHeaderOnly(bool on) = 0;
    virtual std::uint32_t SetHeaderDisabled(bool on) = 0;

protected:
    ~IHeaderSwitches() = default;
};

// Reads header only, then header disabled: neither gives mode 0 (header line and image), header
// only 1, header disabled 2; both set is no mode and gives 2 (not supported) with nothing written.
// A failing read is answered at once with nothing written.
std::uint32_t ReadHeaderSwitches(IHeaderSwitches& switches, unsigned char* mode);
// Turns the switch that must go off first, then sets the other: 0 clears header disabled, then
// header only; 1 clears header disabled, then sets header only; 2 clears header only, then sets
// header disabled. Modes above 2 give 2 without a write; a failing write is answered at once.
std::uint32_t WriteHeaderSwitches(IHeaderSwitches& switches, unsigned char mode);

// The defaults of a camera that does not report its CameraLink type or CoaXPress link count, from
// its board type: even boards Base (0) and one link, odd boards Full (1) and two links; board types
// 7 and above give 2 (not supported) with nothing written.
std::uint32_t CameraLinkTypeForBoard(unsigned char boardType, unsigned char* cameraLinkType);
std::uint32_t CoaXPressLinkCountForBoard(unsigned char boardType, unsigned char* links);

} // namespace kdw::backend

// "CameraToGrevix" and "GrevixToCamera": the command line over the NUC-file conversions, and the
// options with which "GrevixToCamera" fills the header of the camera file it writes.
#include "Numbers.h"
#include "Report.h"
#include "kdw/kdwNUC.h"
#include "kdwnucutil/KdwNucUtil.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace kdwnucutil {

namespace {

struct SOptions {
    kdwSNUCInfo info;
    std::uint32_t clock = 6250000; // hertz; turns times and rates into clock counts
    bool invert = false;
    bool revert = false;
    bool header = false; // an option of the header was given: the header goes to the conversion
};

// Applies an option to its values; false when a value cannot be used (its message printed).
using ApplyFunction = bool (*)(SOptions& options, char** values);

struct SOption {
    const char* name; // as the messages spell it
    int values;       // parameters that follow and belong to the option
    bool header;      // whether the option sets a header field
    ApplyFunction apply;
};

template <std::size_t N> void Text(char (&field)[N], const char* value) {
    CopyText(field, N, value);
}

// A signed decimal kept in the low bits of its field.
template <typename T> T Low(const char* text) {
    return static_cast<T>(ReadSigned(text));
}

// Reals are kept in single precision.
float Real(const char* text) {
    return static_cast<float>(ReadReal(text));
}

bool FrameRate(SOptions& o, char** v) {
    bool digits = false;
    const double rate = ReadReal(v[0], &digits);
    // A rate of 0, below 0 or without digits would divide by zero or give no frame period.
    if (!digits || !(rate > 0) || !std::isfinite(rate)) {
        Fail("Invalid value for -frameRate: \"%s\" (a number of hertz above 0)", v[0]);
        return false;
    }
    o.info.frameWidth = RoundToCount(o.clock / rate);
    return true;
}

bool IntMode(SOptions& o, char** v) {
    if (std::strcmp(v[0], "Integration") == 0)
        o.info.readoutMode = 0;
    else if (std::strcmp(v[0], "Readout") == 0)
        o.info.readoutMode = 1;
    else
        o.info.readoutMode = Low<std::uint8_t>(v[0]);
    return true;
}

// An option's effect on the options, its values at v; always true.
#define KDWNUCUTIL_SET(...)                                                                                  \
    [](SOptions& o, char** v) -> bool {                                                                      \
        __VA_ARGS__;                                                                                         \
        return true;                                                                                         \
    }

// Compared with the parameters without regard to case, in this order.
const SOption kOptions[] = {
    {"-inv", 0, false, KDWNUCUTIL_SET(o.info.invert = o.invert = true)},
    {"-rev", 0, false, KDWNUCUTIL_SET(o.info.revert = o.revert = true)},
    // The camera NUC writer still writes the table uncompressed.
    {"-compress", 0, true, KDWNUCUTIL_SET(o.info.comprs = 1)},
    {"-model", 1, true, KDWNUCUTIL_SET(Text(o.info.cameraType, v[0]))},
    {"-serial", 1, true, KDWNUCUTIL_SET(Text(o.info.cameraSerial, v[0]))},
    // The conversion replaces the size by the set's own, so only the offset takes effect.
    {"-window", 4, true,
     KDWNUCUTIL_SET(
         o.info.windowOffsetX = Low<std::uint16_t>(v[0]), o.info.windowOffsetY = Low<std::uint16_t>(v[1]),
         o.info.windowWidth = Low<std::uint16_t>(v[2]), o.info.windowHeight = Low<std::uint16_t>(v[3]))},
    {"-fpa", 2, true,
     KDWNUCUTIL_SET(o.info.maxWidth = Low<std::uint16_t>(v[0]), o.info.maxHeight = Low<std::uint16_t>(v[1]))},
    {"-intMode", 1, true, IntMode},
    {"-clockFrequency", 1, false, KDWNUCUTIL_SET(o.clock = ReadUnsigned(v[0]))},
    {"-intTime", 1, true,
     KDWNUCUTIL_SET(o.info.integrationWidth = RoundToCount(ReadReal(v[0]) * (o.clock / 1000.0)))},
    {"-intWidth", 1, true, KDWNUCUTIL_SET(o.info.integrationWidth = ReadUnsigned(v[0]))},
    {"-frameRate", 1, true, FrameRate},
    {"-frameWidth", 1, true, KDWNUCUTIL_SET(o.info.frameWidth = ReadUnsigned(v[0]))},
    {"-filterID", 1, true, KDWNUCUTIL_SET(o.info.filterID = Low<std::uint8_t>(v[0]))},
    {"-fpaBias", 1, true, KDWNUCUTIL_SET(o.info.fpaBias = Real(v[0]))},
    {"-fpaGainLevel", 1, true, KDWNUCUTIL_SET(o.info.fpaGainLevel = Low<std::uint8_t>(v[0]))},
    {"-digitalOffset", 1, true, KDWNUCUTIL_SET(o.info.digitalOffset = Real(v[0]))},
    {"-digitalGain", 1, true, KDWNUCUTIL_SET(o.info.digitalGain = Real(v[0]))},
    {"-globalOffsetVoltage", 1, true, KDWNUCUTIL_SET(o.info.globalOffsetVoltage = Real(v[0]))},
    {"-lens", 1, true, KDWNUCUTIL_SET(Text(o.info.lens, v[0]))},
    {"-lensFilter", 1, true, KDWNUCUTIL_SET(Text(o.info.lensFilter, v[0]))},
    {"-skimmingEnabled", 0, true, KDWNUCUTIL_SET(o.info.skimmingEnabled = 1)},
    {"-skimmingVoltage", 1, true, KDWNUCUTIL_SET(o.info.skimmingVoltage = Real(v[0]))},
};
#undef KDWNUCUTIL_SET

const SOption* FindOption(const char* name) {
    for (const SOption& option : kOptions)
        if (strcasecmp(name, option.name) == 0)
            return &option;
    return nullptr;
}

// The status of a conversion from in to out; a failure names both.
int Finish(std::uint32_t result, const char* in, const char* out) {
    if (result == 0)
        return 0;
    return Fail("Failed\n%s: could not be converted to %s", in, out);
}

} // namespace

int CameraToGrevix(int /*argc*/, char** argv) {
    return Finish(kdwConvertCameraNUCToGrevixNUC(argv[2], argv[3]), argv[2], argv[3]);
}

int GrevixToCamera(int argc, char** argv) {
    SOptions options;
    kdwDefaultNUCInfo(&options.info);
    const char* in = argv[2];
    const char* out = argv[3];
    if (argc == 4)
        return Finish(kdwConvertGrevixNUCToCameraNUC(in, out, false, false), in, out);
    for (int i = 4; i < argc; ++i) {
        const SOption* option = FindOption(argv[i]);
        if (!option)
            continue; // not an option: skipped without a word
        if (argc - 1 - i < option->values)
            return Fail("Not enough parameters for %s", option->name);
        if (!option->apply(options, argv + i + 1))
            return kFailed;
        options.header = options.header || option->header;
        i += option->values;
    }
    if (options.header)
        return Finish(kdwConvertGrevixNUCToCameraNUCEx(in, out, &options.info), in, out);
    return Finish(kdwConvertGrevixNUCToCameraNUC(in, out, options.invert, options.revert), in, out);
}

} // namespace kdwnucutil

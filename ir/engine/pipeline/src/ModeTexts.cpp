// The texts under which workspaces store the scale, level-and-span and fusion modes. The tables
// are indexed by the enumerations' values, which are stored and never renumbered.
#include "tyx/ir/ImageRenderer.h"
#include "tyx/ir/ScaleModes.h"

#include <cstddef>
#include <cstdint>

namespace tyx::ir {

namespace {

constexpr const char* kScaleModes[] = {"PE", "Linear", "Custom", "Red", "Green", "Blue", "RGB", "DDE", "APE"};
constexpr const char* kLevelAndSpanModes[] = {"FromImage", "FromActiveROI", "Manual", "FromSegmentation"};
constexpr const char* kVbqFusionModes[] = {"Thermal", "Blending", "Fusion", "PIP", "VBQ", "Visible"};
constexpr const char kError[] = "Error";

template <std::size_t N> const char* TextOf(const char* const (&table)[N], std::int32_t value) {
    return value >= 0 && std::size_t(value) < N ? table[value] : kError;
}

// ASCII letters only: the workspace texts are ASCII, and a user's locale must not change them.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b))
            return false;
    return *a == *b;
}

template <std::size_t N> std::int32_t ValueOf(const char* const (&table)[N], const char* text) {
    if (!text)
        return 0;
    for (std::size_t i = 0; i < N; ++i)
        if (EqualsIgnoringCase(text, table[i]))
            return std::int32_t(i);
    return 0;
}

} // namespace

const char* ScaleModeToString(EScaleMode mode) {
    return TextOf(kScaleModes, mode);
}
const char* LevelAndSpanToString(ELevelAndSpan mode) {
    return TextOf(kLevelAndSpanModes, mode);
}
const char* VbqFusionModeToString(EVbqFusionMode mode) {
    return TextOf(kVbqFusionModes, mode);
}
EScaleMode ParseScaleMode(const char* text) {
    return EScaleMode(ValueOf(kScaleModes, text));
}
ELevelAndSpan ParseLevelAndSpan(const char* text) {
    return ELevelAndSpan(ValueOf(kLevelAndSpanModes, text));
}
EVbqFusionMode ParseVbqFusionMode(const char* text) {
    return EVbqFusionMode(ValueOf(kVbqFusionModes, text));
}

} // namespace tyx::ir

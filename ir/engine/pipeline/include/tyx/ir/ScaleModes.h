#pragma once
// The scale modes (which renderer turns a frame into palette indexes) and the rules that find
// level and span. The numbers are stored in workspaces and must not change.
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

enum EScaleMode : std::int32_t {
    SCALE_PE = 0,
    SCALE_LINEAR = 1,
    SCALE_CUSTOM = 2,
    SCALE_RED = 3,
    SCALE_GREEN = 4,
    SCALE_BLUE = 5,
    SCALE_RGB = 6,
    SCALE_DDE = 7,
    SCALE_APE = 8,
};

enum ELevelAndSpan : std::int32_t {
    LS_FROM_IMAGE = 0,
    LS_FROM_ACTIVE_ROI = 1,
    LS_MANUAL = 2,
    LS_FROM_SEGMENTATION = 3,
};

// The workspace texts of the modes ("PE" … "APE", "FromImage" … "FromSegmentation"): static
// texts, "Error" for a value outside the table. Parsing ignores ASCII letter case and answers the
// first matching value, 0 for a text that matches none.
TYXIR_EXPORT const char* ScaleModeToString(EScaleMode mode);
TYXIR_EXPORT const char* LevelAndSpanToString(ELevelAndSpan mode);
TYXIR_EXPORT EScaleMode ParseScaleMode(const char* text);
TYXIR_EXPORT ELevelAndSpan ParseLevelAndSpan(const char* text);

} // namespace tyx::ir

#pragma once
// Abatement of one superframe outside a conversion context: the sub-frames of presets 0 to 3,
// each corrected with its own tables, merged pixel by pixel into one image with a map of the
// preset each pixel came from.
#include "tyx/DataType.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/Export.h"

#include <cstdint>

namespace tyx::reduce {

constexpr unsigned kAbatePresets = 4;

// subframes: count samples of type per preset; present: which of them the superframe holds (a
// preset without a buffer counts as missing). Each pixel takes the first preset in the order of
// the slots (entries past 3, repeated or missing are passed over; present presets that no slot
// names follow in index order) whose raw counts lie within that preset's low and high limits,
// else the last preset of that order. Its value is the chosen preset's corrected value:
// counts × gain + offset, held within [clampMin, clampMax] when clamp is set, then stored in
// the sample type (integers rounded and held within the type's range); a pixel whose
// substitution names another pixel of the frame takes that pixel's corrected value of the same
// preset. Null tables leave their step out. presetMap (may be null) receives the chosen preset.
// mode tells how the slots were ordered; they are used as they stand. False for a type without
// scalar samples, no output or no present preset.
TYXREDUCE_EXPORT bool
Abate(tyx::EDataType type, const void* const subframes[kAbatePresets], std::uint32_t count, void* out,
      std::uint8_t* presetMap, const bool present[kAbatePresets],
      const std::uint8_t order[CAbateCfgReduceObject::kPresetCount],
      const std::uint16_t low[CAbateCfgReduceObject::kPresetCount],
      const std::uint16_t high[CAbateCfgReduceObject::kPresetCount], EAbateMode mode,
      const float* const gains[kAbatePresets], const std::int16_t* const offsets[kAbatePresets],
      const std::uint32_t* const substitutions[kAbatePresets], bool clamp, double clampMin, double clampMax);

} // namespace tyx::reduce

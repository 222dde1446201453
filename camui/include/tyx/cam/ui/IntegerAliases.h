#pragma once
// The meta-type aliases of the fixed-width integers ("uint64_t" to "int8_t"), so that properties,
// slots and queued signals declared with those spellings work from QML and across threads. The
// camera UI plug-ins and the analysis library declare their models' integers that way.
#include "tyx/cam/ui/Export.h"

namespace tyx::cam::ui {

// Registers, in this order, "uint64_t", "uint32_t", "uint16_t", "uint8_t", "int64_t", "int32_t",
// "int16_t" and "int8_t" for the integer types of those names. Calling it again changes nothing.
TYXCAMUI_EXPORT void RegisterIntegerAliases();

} // namespace tyx::cam::ui

#pragma once
// The value of a frame-information field as a measurement function reads it, the same on the GUI
// thread and on the document workers.
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasVar.h"

#include <QString>

namespace mfl {

// Case-insensitive "true", "yes", "T", "Y" give true and "false", "no", "F", "N" false; any other
// text is read as an unsigned 32-bit decimal number and is true when not 0 (false when it is no
// such number).
TYXIR_EXPORT bool TextToBool(const QString& text);

// A field of type "bool" (any case) gives a boolean by TextToBool; "int" (any case) the number
// read as a signed 64-bit integer with the base of its C prefix ("0x" hexadecimal, a leading "0"
// octal), so that negative and wide values keep their value; any other type the text read as a
// double. Text that holds no number reads 0.
TYXIR_EXPORT SMeasVar FrameInfoValue(const QString& type, const QString& text);

} // namespace mfl

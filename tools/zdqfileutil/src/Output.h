#pragma once
// Lines of the block listing: a label, blanks up to the section's value column, the value.
#include "tyx/Pixel.h"
#include "tyx/String.h"

namespace zdqfileutil {

// column is 1-based; a label that reaches it is followed by one blank.
void PrintField(int column, const char* label, const char* format, ...) __attribute__((format(printf, 3, 4)));
void PrintText(int column, const char* label, const tyx::CString& text);
void PrintBool(int column, const char* label, bool value);
void PrintGuid(int column, const char* label, const tyx::SGuid& id);
// The identifier's text, then an indented "  name:" line with its readable name.
void PrintGuidAndName(int column, const char* label, const tyx::SGuid& id);

} // namespace zdqfileutil

#pragma once
// The user frame header that "tozdq" writes for a movie's extra per-frame values: one field per
// value of the first frame, its configuration once after the pixels header and the fields' data
// in every frame.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/String.h"
#include "tyx/reduce/FrameInfoReduceObject.h"

#include <cstdint>

namespace zdqfileutil {

struct SField {
    enum EType : std::uint32_t { Bool = 0, Int = 1, UInt = 2, Float = 3, Text = 4, Time = 5 };
    std::uint32_t type = Text;
    std::uint32_t size = 0;
    tyx::CString name, unit, className;
};

// The field of an extra value: its type text decides, else its unit text.
SField FieldFor(const tyx::reduce::CFrameInfoExtra::SEntry& entry);

// Writes the configuration: version, field count, then type, size, name, unit and class per field.
bool WriteFieldConfig(tyx::IFile& file, const tyx::TArray<SField>& fields);
std::uint32_t FieldDataSize(const tyx::TArray<SField>& fields);
// Writes one frame's data: every field's value taken by name from the frame's extra values (an
// empty text when it has none).
bool WriteFieldData(tyx::IFile& file, const tyx::TArray<SField>& fields,
                    const tyx::reduce::CFrameInfoExtra* extra);

} // namespace zdqfileutil

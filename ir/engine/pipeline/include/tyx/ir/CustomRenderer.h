#pragma once
// tyx::ir::CCustomRenderer: palette indexes from a table of 257 boundaries (a user's scale, or
// the scale captured when the user locks it).
#include "tyx/Array.h"
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

class TYXIR_EXPORT CCustomRenderer {
public:
    // The table is left as zeros until setScale gives one.
    CCustomRenderer() = default;
    bool Init() { return true; }
    void setScale(const double* table);
    const double* table() const { return m_table; }

    // Ignores useRange, lo and hi: below entry 0 gives 0, above entry 256 gives 255, otherwise the
    // k with entry k <= value < entry k + 1 (the last such k where entries repeat). NaN gives 0.
    void BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                             std::uint32_t height, const tyx::TArray<float>& values,
                             tyx::TArray<unsigned char>& indexes, bool useRange, double lo, double hi,
                             double* scale);
    std::uint8_t IndexOf(double v) const;

private:
    double m_table[257] = {};
};

} // namespace tyx::ir

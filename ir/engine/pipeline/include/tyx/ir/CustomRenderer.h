#pragma once
// tyx::ir::CCustomRenderer: palette indexes from a table of 257 boundaries (a user's scale, or
// the scale captured when the user locks it).
#include "tyx/Array.h"
#include "tyx/TypedBuffer.h"
#include "tyxir/Export.h"

#include <cstdint>
#include <vector>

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
    // Frames of 8- and 16-bit samples take a look-up table of every sample value, other types a
    // coarse index into the boundaries; both are built once per table and give IndexOf's result.
    void BuildPaletteIndexes(std::uint8_t* out, tyx::STypedData image, std::uint32_t width,
                             std::uint32_t height, const tyx::TArray<float>& values,
                             tyx::TArray<unsigned char>& indexes, bool useRange, double lo, double hi,
                             double* scale);
    std::uint8_t IndexOf(double v) const;

private:
    template <class T> void Render(std::uint8_t* out, const T* data, std::size_t n);
    template <class T> const std::uint8_t* SampleTable();
    std::uint8_t CoarseIndexOf(double v) const;
    void BuildCoarseIndex();

    double m_table[257] = {};
    // Index of every value of the sample type keyed m_sampleTableType (-1: none built yet).
    std::vector<std::uint8_t> m_sampleTable;
    int m_sampleTableType = -1;
    // For tables that ascend between two finite ends: the index of the lower edge of each of
    // kCoarseBuckets equal parts of entry 0 to entry 256, a start from which a value's index is
    // a step or two away. Empty when the table does not allow it.
    std::vector<std::uint8_t> m_coarse;
    double m_coarseGain = 0.0;
};

} // namespace tyx::ir

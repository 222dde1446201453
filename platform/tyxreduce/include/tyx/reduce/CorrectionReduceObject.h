#pragma once
// Corrections applied to counts before conversion: the configuration (whether the NUC and the
// bad-pixel replacement run, and the clamp of corrected values), and one correction per preset
// with its per-pixel tables: gain and offset (the NUC), the bad-pixel map and the substitution
// table that names, for each pixel, the pixel whose value replaces it.
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx {
class CNucFile;
class IFileSystem;
} // namespace tyx

namespace tyx::reduce {

class TYXREDUCE_EXPORT CCorrectionCfgReduceObject : public TReduceObject<CCorrectionCfgReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    bool applyNUC = true;
    bool applyBP = true;
    // Corrected counts are limited to [clampMin, clampMax] when clamp is set.
    bool clamp = false;
    double clampMin = 0.0;
    double clampMax = 65535.0;
};

class TYXREDUCE_EXPORT CCorrectionReduceObject : public TReduceObject<CCorrectionReduceObject> {
public:
    // Table flags.
    enum ETable : std::uint32_t {
        TableGain = 0x1,
        TableOffset = 0x2,
        TableBadPixels = 0x4, // the bad-pixel map with its substitution table
        TableAll = 0x7,
    };

    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);
    // Loaded tables must have width x height entries.
    bool Validate() const override;

    // Makes the flagged tables exist at width x height. Tables of that size keep their
    // contents; a change of size drops every table first. New tables hold the neutral
    // correction: gain 1, offset 0, no bad pixel, every pixel substituted by itself. The preset
    // index of the record becomes preset. False when width or height is 0 or memory runs out.
    bool Create(std::uint16_t width, std::uint16_t height, int preset, std::uint32_t flags);

    // The correction as a stand-alone NUC file (tyx::CNucFile) under a name of the file system.
    // Load takes the file's tables, geometry and preset and answers false, with the record
    // unchanged, when the file cannot be read or its tables do not fit its geometry; Save writes
    // the record's tables, geometry and preset.
    using IReduceObject::Load;
    using IReduceObject::Save;
    bool Load(tyx::IFileSystem* fileSystem, const tyx::CString& name);
    bool Save(tyx::IFileSystem* fileSystem, const tyx::CString& name) const;
    // The same with a NUC file in memory; CreateFromNucFile refuses a file with no geometry or
    // a table of another size than width x height (the record unchanged).
    bool CreateFromNucFile(const tyx::CNucFile& nuc);
    void WriteToNucFile(tyx::CNucFile& nuc) const;

    // Which tables exist (ETable bits); the bad-pixel bit only when map and substitutions do.
    std::uint32_t flags() const;
    bool hasNUC() const { return (flags() & (TableGain | TableOffset)) != 0; }
    bool hasBadPixels() const { return (flags() & TableBadPixels) != 0; }

    // The tables; null when missing. Pixel i is row i / width, column i % width.
    float* gain() { return gainTable.empty() ? nullptr : gainTable.data(); }
    std::int16_t* offset() { return offsetTable.empty() ? nullptr : offsetTable.data(); }
    std::uint8_t* badPixelMap() { return badPixelTable.empty() ? nullptr : badPixelTable.data(); }
    std::uint32_t* substitutions() { return substitutionTable.empty() ? nullptr : substitutionTable.data(); }

    std::uint16_t width = 0;
    std::uint16_t height = 0;
    tyx::TArray<float> gainTable;
    tyx::TArray<std::int16_t> offsetTable;
    tyx::TArray<std::uint8_t> badPixelTable; // 0 good, 1 bad
    tyx::TArray<std::uint32_t> substitutionTable;
};

} // namespace tyx::reduce

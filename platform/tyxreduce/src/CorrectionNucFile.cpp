// A correction record to and from the core library's stand-alone NUC file.
#include "tyx/NucFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <new>

namespace tyx::reduce {

// Takes the record over from nuc as a whole or not at all: shape and indexes are checked before a
// field is touched, and a refusal returns false.
bool CCorrectionReduceObject::CreateFromNucFile(const tyx::CNucFile& nuc) {
    const std::size_t n = std::size_t(nuc.width) * nuc.height;
    // A table may be empty, otherwise it needs one entry per pixel: a 640 x 512 file passes with 0
    // or 327680 entries, nothing between.
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    if (n == 0 || !fits(nuc.gain.size()) || !fits(nuc.offset.size()) || !fits(nuc.badPixels.size()) ||
        !fits(nuc.substitutions.size()))
        return false;
    // Each substitution is a pixel index, so 4 x 3 pixels allow 0 to 11.
    for (std::uint32_t s : nuc.substitutions)
        if (s >= n)
            return false;
    // Built aside first, so that memory running out leaves the record as it was.
    CCorrectionReduceObject fresh(*this);
    try {
        // What the NUC file does not carry keeps the values copied from this record.
        fresh.width = nuc.width;
        fresh.height = nuc.height;
        fresh.gainTable = nuc.gain;
        fresh.offsetTable = nuc.offset;
        fresh.badPixelTable = nuc.badPixels;
        fresh.substitutionTable = nuc.substitutions;
    } catch (const std::bad_alloc&) {
        return false;
    }
    fresh.setPreset(nuc.preset);
    *this = fresh;
    return true;
}

void CCorrectionReduceObject::WriteToNucFile(tyx::CNucFile& nuc) const {
    nuc.width = width;
    nuc.height = height;
    nuc.preset = preset();
    nuc.gain = gainTable;
    nuc.offset = offsetTable;
    nuc.badPixels = badPixelTable;
    nuc.substitutions = substitutionTable;
}

// The && order matters: a null file system or a failed read never reaches the record.
bool CCorrectionReduceObject::Load(tyx::IFileSystem* fileSystem, const tyx::CString& name) {
    tyx::CNucFile nuc;
    return fileSystem && nuc.Load(fileSystem, name) && CreateFromNucFile(nuc);
}

bool CCorrectionReduceObject::Save(tyx::IFileSystem* fileSystem, const tyx::CString& name) const {
    tyx::CNucFile nuc;
    WriteToNucFile(nuc);
    return fileSystem && nuc.Save(fileSystem, name);
}

} // namespace tyx::reduce

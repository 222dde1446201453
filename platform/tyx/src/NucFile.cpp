// A NUC of one preset as a file.
#include "tyx/NucFile.h"

#include "CalFileIO.h"

namespace tyx {

namespace {
constexpr char kNucMagic[8] = {'T', 'Y', 'X', 'N', 'U', 'C', 'F', '1'};
constexpr std::uint32_t kNucVersion = 1;

// Compares bytes, not values: for floats, equal NaN patterns match while 0.0 and -0.0 differ.
// Empty arrays are settled by size, so memcmp is not given their data pointers.
template <class T> bool Same(const TArray<T>& a, const TArray<T>& b) {
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The order of these writes is the file format. Decode must read the fields in the same order, and
// a change to either needs the other changed too.
std::vector<std::uint8_t> Encode(const CNucFile& n) {
    calio::CByteWriter w;
    w.U16(n.width);
    w.U16(n.height);
    w.I32(n.preset);
    w.F64(n.intTime);
    w.Str(n.description);
    w.Str(n.cameraSerial);
    w.Array(n.gain);
    w.Array(n.offset);
    w.Array(n.badPixels);
    w.Array(n.substitutions);
    return calio::Wrap(kNucMagic, kNucVersion, w.data());
}

bool Decode(const std::vector<std::uint8_t>& bytes, CNucFile& out) {
    std::uint32_t version = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
    if (!calio::Unwrap(bytes.data(), bytes.size(), kNucMagic, kNucVersion, version, payload, size))
        return false;
    calio::CByteReader r(payload, size);
    // Filled in a local object, so a failed Load leaves the caller's NUC as it was.
    CNucFile n;
    n.width = r.U16();
    n.height = r.U16();
    n.preset = r.I32();
    n.intTime = r.F64();
    n.description = r.Str();
    n.cameraSerial = r.Str();
    r.Array(n.gain);
    r.Array(n.offset);
    r.Array(n.badPixels);
    r.Array(n.substitutions);
    // Bytes left over after the last table are refused as well as content that ends early.
    if (!r.ok() || !r.atEnd())
        return false;
    // Each table is missing or has one entry per pixel; the two bad-pixel tables go together,
    // and every substitute lies within the frame.
    const std::uint32_t px = n.pixels();
    auto fits = [px](std::size_t count) { return count == 0 || count == px; };
    if (!fits(n.gain.size()) || !fits(n.offset.size()) || !fits(n.badPixels.size()) ||
        n.badPixels.size() != n.substitutions.size())
        return false;
    // Substitutes are indices into the frame, so for 640 x 512 pixels the largest one accepted is
    // 327679.
    for (std::uint32_t s : n.substitutions)
        if (s >= px)
            return false;
    out = n;
    return true;
}
} // namespace

// Replaces the whole content, including description, serial and integration time, and sets up only
// the tables named in f. A zero dimension is refused before Destroy, so the old content survives.
bool CNucFile::Create(std::uint16_t w, std::uint16_t h, int p, std::uint32_t f) {
    if (w == 0 || h == 0)
        return false;
    Destroy();
    width = w;
    height = h;
    preset = p;
    const std::uint32_t n = pixels();
    if (f & TableGain) {
        gain.resize(n);
        for (auto& g : gain)
            g = 1.0f;
    }
    if (f & TableOffset)
        offset.resize(n);
    if (f & TableBadPixels) {
        badPixels.resize(n);
        substitutions.resize(n);
        // Each pixel starts as its own substitute, just as CNormFile::SetupBPSubs leaves good
        // pixels.
        for (std::uint32_t i = 0; i < n; ++i)
            substitutions[i] = i;
    }
    return true;
}

void CNucFile::Destroy() {
    *this = CNucFile();
}

// Worked out from the tables present rather than stored, so it follows any resize. The bad-pixel
// flag needs both of its tables.
std::uint32_t CNucFile::flags() const {
    std::uint32_t f = 0;
    if (gain.size())
        f |= TableGain;
    if (offset.size())
        f |= TableOffset;
    if (badPixels.size() && substitutions.size())
        f |= TableBadPixels;
    return f;
}

bool CNucFile::Load(IFileSystem* fs, const CString& path) {
    std::vector<std::uint8_t> bytes;
    return calio::ReadFile(fs, path, bytes) && Decode(bytes, *this);
}

bool CNucFile::Load(TSharedPtr<IFile> file) {
    std::vector<std::uint8_t> bytes;
    return file && calio::ReadRest(*file, bytes) && Decode(bytes, *this);
}

bool CNucFile::Save(IFileSystem* fs, const CString& path) const {
    return calio::WriteFile(fs, path, Encode(*this));
}

bool CNucFile::Save(TSharedPtr<IFile> file) const {
    // A null file is refused before anything is encoded.
    return file && calio::WriteAll(*file, Encode(*this));
}

// The integration time is compared by value, so a NaN there makes even a NUC and its own copy
// unequal, unlike a NaN inside a table.
bool operator==(const CNucFile& a, const CNucFile& b) {
    return a.width == b.width && a.height == b.height && a.preset == b.preset && a.intTime == b.intTime &&
           a.description.view() == b.description.view() && a.cameraSerial.view() == b.cameraSerial.view() &&
           Same(a.gain, b.gain) && Same(a.offset, b.offset) && Same(a.badPixels, b.badPixels) &&
           Same(a.substitutions, b.substitutions);
}

} // namespace tyx

// Type identifiers and fields of the reduce records.
#include "tyx/Memory.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace tyx::reduce {

// The identifiers are written into info files and must not change.
#define TYX_REDUCE_TYPE_ID(Class, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                                \
    SGuid Class::classTypeID() {                                                                             \
        return SGuid(d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7);                                            \
    }

// Gives the reduce records their fixed type identifiers and walks their fields by name past a
// visitor. The same walk serves saving, loading and comparing, so a DescribeFields body must visit
// the same names in the same order each time. The names are keys in the saved text; renaming one
// cuts off values already stored, while the member itself can be renamed freely. Validate runs on
// a trial copy during loading and turns down tables whose sizes disagree with the stored
// dimensions.
TYX_REDUCE_TYPE_ID(CObjectParametersReduceObject, 0x52a054c0, 0x6207, 0x4427, 0x9c, 0x68, 0x0c, 0x1c, 0x9f,
                   0x2b, 0x46, 0x1a)
TYX_REDUCE_TYPE_ID(CFOVReduceObject, 0x988f4f5a, 0x3dd2, 0x4886, 0xa2, 0x52, 0xd1, 0x0b, 0x84, 0xba, 0xae,
                   0x45)
TYX_REDUCE_TYPE_ID(CFrameInfoReduceObject, 0x85c4210f, 0xaefd, 0x4a05, 0xa9, 0x28, 0x0b, 0x92, 0xb6, 0xc8,
                   0x88, 0xb9)
TYX_REDUCE_TYPE_ID(CFrameHeaderReduceObject, 0x1564d6b9, 0x4ce7, 0x48fd, 0xb6, 0xe2, 0x9b, 0x87, 0x3e, 0x3d,
                   0x83, 0x57)
TYX_REDUCE_TYPE_ID(CCorrectionCfgReduceObject, 0xfde4706f, 0x9cd9, 0x47bb, 0x98, 0xfd, 0x96, 0xd4, 0x5f, 0x8c,
                   0xc9, 0xee)
TYX_REDUCE_TYPE_ID(CCorrectionReduceObject, 0xf3c01c15, 0xecc7, 0x4e3e, 0xaa, 0x38, 0xb4, 0x65, 0xe4, 0x8d,
                   0x20, 0xd1)
TYX_REDUCE_TYPE_ID(CAbateCfgReduceObject, 0x7c1bb62f, 0xd11a, 0x450c, 0xa2, 0x91, 0x4d, 0xfc, 0xf0, 0xfa,
                   0x8f, 0xba)
TYX_REDUCE_TYPE_ID(CFusionReduceObject, 0x706d8e16, 0xefbc, 0x46c2, 0xac, 0x25, 0xa2, 0xa0, 0x78, 0xcc, 0xc7,
                   0x8a)
TYX_REDUCE_TYPE_ID(CVisualPixelDataReduceObject, 0x481e1b94, 0x76d4, 0x4652, 0xb6, 0x05, 0xfe, 0x59, 0xca,
                   0x7c, 0x76, 0x85)
TYX_REDUCE_TYPE_ID(CWorkspaceReduceObject, 0x0d47f4ea, 0x28e1, 0x4344, 0xb1, 0xd2, 0x55, 0xd5, 0xcc, 0x37,
                   0xa0, 0x1f)
TYX_REDUCE_TYPE_ID(CTarnbeckFactoryCalReduceObject, 0xe277dd75, 0xb1ae, 0x42aa, 0x8f, 0x2f, 0x86, 0x1d, 0x0c,
                   0x64, 0x00, 0x8c)
TYX_REDUCE_TYPE_ID(CWelkorFactoryCalReduceObject, 0x3a65fd64, 0xc248, 0x4a38, 0xac, 0xbc, 0x03, 0xd0, 0xe4,
                   0xf2, 0x87, 0x7f)
TYX_REDUCE_TYPE_ID(CWelkorCameraInfoReduceObject, 0x8331be1b, 0xd163, 0x47d7, 0xa5, 0x6f, 0x65, 0x64, 0xff,
                   0x62, 0x22, 0x3f)
TYX_REDUCE_TYPE_ID(CDunmereCameraInfoReduceObject, 0xc7326494, 0x457c, 0x454c, 0x92, 0xfd, 0xa9, 0x9b, 0xa9,
                   0xf4, 0xc2, 0xb2)
TYX_REDUCE_TYPE_ID(CDunmereFactoryCalReduceObject, 0x1c20a4b4, 0xbc03, 0x403d, 0x9b, 0x5a, 0x11, 0xe2, 0x91,
                   0xea, 0xf2, 0x7a)
TYX_REDUCE_TYPE_ID(CFeldrixFactoryCalReduceObject, 0xb50caf70, 0x2a05, 0x4b3a, 0x8b, 0x88, 0x9d, 0x86, 0xa5,
                   0xfb, 0xcb, 0x3f)

#undef TYX_REDUCE_TYPE_ID

void CObjectParametersReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "source", source);
    Field(v, "hold", hold);
    Field(v, "emissivity", emissivity);
    Field(v, "distance", distance);
    Field(v, "reflectedTemp", reflectedTemp);
    Field(v, "atmosphereTemp", atmosphereTemp);
    Field(v, "extOpticsTemp", extOpticsTemp);
    Field(v, "extOpticsTrans", extOpticsTrans);
    Field(v, "estAtmTrans", estAtmTrans);
    Field(v, "atmTrans", atmTrans);
    Field(v, "relativeHumidity", relativeHumidity);
    Field(v, "editable", editable);
}

// Both the plain and the auto values are walked whatever autoFovValid and useAutoFov hold, so
// neither pair is lost in a save while a flag is off.
void CFOVReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "ihFov", ihFov);
    Field(v, "ivFov", ivFov);
    Field(v, "autoFovValid", autoFovValid);
    Field(v, "autoIhFov", autoIhFov);
    Field(v, "autoIvFov", autoIvFov);
    Field(v, "useAutoFov", useAutoFov);
}

void CWorkspaceReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "text", text);
}

// Frame information.

const CFrameInfoExtra::SEntry* CFrameInfoExtra::at(unsigned int index) const {
    // The index is unsigned, so the upper bound is the only one to test. The pointer leads into
    // the list and must not be kept across an add, a remove or a load.
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

CFrameInfoExtra::SEntry* CFrameInfoExtra::at(unsigned int index) {
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

// Linear search without regard to case; if a name occurs twice, the first entry answers. Returns
// -1 when there is none, which both find overloads turn into null and Remove into false.
int CFrameInfoExtra::IndexOf(const CString& name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.EqualsNoCase(name))
            return static_cast<int>(i);
    }
    return -1;
}

const CFrameInfoExtra::SEntry* CFrameInfoExtra::find(const CString& name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_entries[static_cast<std::size_t>(index)];
}

CFrameInfoExtra::SEntry* CFrameInfoExtra::find(const CString& name) {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_entries[static_cast<std::size_t>(index)];
}

// An entry whose name matches keeps its place, its spelling, its unit and its class; just value
// and type change. With "Time" in the list, adding "TIME" updates that entry and the name stays
// "Time".
void CFrameInfoExtra::AddPlaceholder(const CString& name, const CString& value, const CString& type) {
    if (SEntry* entry = find(name)) {
        entry->value = value;
        entry->type = type;
        return;
    }
    SEntry entry;
    entry.name = name;
    entry.value = value;
    entry.type = type;
    m_entries.push_back(entry);
}

// Unlike AddPlaceholder, this replaces the whole entry, including the spelling of the name, the
// unit and the class. The position in the list stays, so indexes held by callers still fit.
void CFrameInfoExtra::Set(const SEntry& entry) {
    if (SEntry* existing = find(entry.name)) {
        *existing = entry;
        return;
    }
    m_entries.push_back(entry);
}

bool CFrameInfoExtra::Remove(const CString& name) {
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    // Later entries move down by one, so indexes taken before the call no longer fit.
    m_entries.remove(static_cast<std::size_t>(index));
    return true;
}

// Writes or reads the list as flat fields. One entry gives "extra.count", then "extra.0.name",
// "extra.0.value" and so on; the "extra." prefix keeps these names apart from the fields of the
// record that holds the list.
void CFrameInfoExtra::Describe(IFieldVisitor& v) {
    // The count bounds what a reader makes: a frame header has at most a few hundred fields.
    constexpr std::int64_t kMaxEntries = 65536;
    // The visitor takes a 64-bit integer by reference, so the size goes through a local; when
    // reading, the local comes back with the stored count.
    std::int64_t count = static_cast<std::int64_t>(m_entries.size());
    v.Integer("extra.count", count, 0, kMaxEntries);
    if (v.reading())
        m_entries.resize(static_cast<std::size_t>(count));
    // Runs after the resize, so the one loop fills the new entries when reading and visits the
    // present ones when writing.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string prefix = "extra." + std::to_string(i) + ".";
        SEntry& e = m_entries[i];
        Field(v, prefix + "name", e.name);
        Field(v, prefix + "value", e.value);
        Field(v, prefix + "type", e.type);
        Field(v, prefix + "unit", e.unit);
        Field(v, prefix + "class", e.className);
    }
}

// An index past the end gives an empty string, the same answer as an entry whose name is empty.
// The caller has to compare with the number of entries to tell the two apart. The three getters
// below work the same way.
CString CFrameInfoReduceObject::GetNameAt(unsigned int index) const {
    const CFrameInfoExtra::SEntry* e = extra.at(index);
    return e ? e->name : CString();
}

CString CFrameInfoReduceObject::GetValueAt(unsigned int index) const {
    const CFrameInfoExtra::SEntry* e = extra.at(index);
    return e ? e->value : CString();
}

CString CFrameInfoReduceObject::GetTypeAt(unsigned int index) const {
    const CFrameInfoExtra::SEntry* e = extra.at(index);
    return e ? e->type : CString();
}

CString CFrameInfoReduceObject::GetUnitAt(unsigned int index) const {
    const CFrameInfoExtra::SEntry* e = extra.at(index);
    return e ? e->unit : CString();
}

void CFrameInfoReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "dataValid", dataValid);
    Field(v, "frameNumber", frameNumber);
    Field(v, "time", time);
    Field(v, "framePreset", framePreset);
    // The list comes last and adds a varying number of fields, so two records with lists of
    // different length already differ at "extra.count".
    extra.Describe(v);
}

void CFrameHeaderReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "present", present);
    Field(v, "headerType", headerType);
    Field(v, "header", header);
}

// Corrections.

void CCorrectionCfgReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "applyNUC", applyNUC);
    Field(v, "applyBP", applyBP);
    Field(v, "clamp", clamp);
    Field(v, "clampMin", clampMin);
    Field(v, "clampMax", clampMax);
}

void CCorrectionReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "width", width);
    Field(v, "height", height);
    // The stored names of the tables are shorter than the members: "gain" stands for gainTable,
    // and likewise for the next three.
    Field(v, "gain", gainTable);
    Field(v, "offset", offsetTable);
    Field(v, "badPixels", badPixelTable);
    Field(v, "substitutions", substitutionTable);
}

// Each table is either empty or has one entry per pixel. For a 2 by 2 image n is 4, so a table of
// 3 entries fails, and so does a substitution of 4, since the pixels are 0 to 3. With a zero
// dimension n is 0 and just empty tables pass.
bool CCorrectionReduceObject::Validate() const {
    const std::size_t n = std::size_t(width) * height;
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    if (!fits(gainTable.size()) || !fits(offsetTable.size()) || !fits(badPixelTable.size()) ||
        !fits(substitutionTable.size()))
        return false;
    // A substitution must name a pixel of the image.
    for (std::uint32_t s : substitutionTable) {
        if (s >= n)
            return false;
    }
    return true;
}

// Sets up the tables named by the bits in tables and leaves the others alone, so a record can be
// built up over several calls of the same size. A requested table that already has n entries keeps
// its values.
bool CCorrectionReduceObject::Create(std::uint16_t w, std::uint16_t h, int presetIndex,
                                     std::uint32_t tables) {
    if (w == 0 || h == 0)
        return false;
    // Widened before multiplying: two 16-bit sides can give 65535 * 65535 = 4294836225, which does
    // not fit a 32-bit int.
    const std::size_t n = std::size_t(w) * h;
    try {
        // A new size drops all four tables, also those not asked for, because their entries belong
        // to pixels of the old layout and would fail Validate.
        if (w != width || h != height) {
            gainTable.clear();
            offsetTable.clear();
            badPixelTable.clear();
            substitutionTable.clear();
            width = w;
            height = h;
        }
        // A new gain table starts at 1, which leaves a value unchanged when multiplied.
        if ((tables & TableGain) && gainTable.size() != n) {
            gainTable.resize(n);
            std::fill(gainTable.begin(), gainTable.end(), 1.0f);
        }
        if ((tables & TableOffset) && offsetTable.size() != n)
            offsetTable.resize(n);
        // This one bit stands for two tables, and flags() reports it just when both are there.
        // Each is tested by itself, so a record that has one of them gets the other without losing
        // the first.
        if (tables & TableBadPixels) {
            if (badPixelTable.size() != n)
                badPixelTable.resize(n);
            if (substitutionTable.size() != n) {
                substitutionTable.resize(n);
                // Each pixel starts as its own substitute, which also satisfies the range check in
                // Validate. The largest index for 16-bit sides, 4294836224, still fits the 32-bit
                // entry.
                for (std::size_t i = 0; i < n; ++i)
                    substitutionTable[i] = static_cast<std::uint32_t>(i);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached only when the tables are in place, so a failed call leaves the preset as it was.
    setPreset(presetIndex);
    return true;
}

// Worked out from the table sizes on each call, so there is no stored mask to keep in step. For a
// 4 by 2 image with 8 gains, 8 bad-pixel entries and no substitutions, the result is TableGain
// alone.
std::uint32_t CCorrectionReduceObject::flags() const {
    const std::size_t n = std::size_t(width) * height;
    std::uint32_t f = 0;
    // Without the test of n, a record of size 0 by 0 would report its empty tables as present,
    // because their size equals n.
    if (n && gainTable.size() == n)
        f |= TableGain;
    if (n && offsetTable.size() == n)
        f |= TableOffset;
    if (n && badPixelTable.size() == n && substitutionTable.size() == n)
        f |= TableBadPixels;
    return f;
}

// Abatement.

void CAbateCfgReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "source", source);
    Field(v, "hold", hold);
    Field(v, "mode", mode);
    Field(v, "order", order);
    Field(v, "reserved", reserved);
    Field(v, "low", low);
    Field(v, "high", high);
}

// The default values live with the class; changing them there changes this result too.
CAbateCfgReduceObject CAbateCfgReduceObject::Default() {
    return CAbateCfgReduceObject();
}

// Orders by maxTemp rising, then intTime falling, then preset rising. Given maxTemp, intTime,
// preset of (100, 1, 0), (50, 1, 1) and (100, 2, 2), the presets come out as 1, 2, 0. Entries
// equal in all three keep their order.
void SAbateSortHelper::Sort(TArray<SAbateSortHelper>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SAbateSortHelper& a, const SAbateSortHelper& b) {
                         // Each key decides only when it differs; on a tie the next one is asked.
                         // Dropping a test would let a lower key go unused or break the strict
                         // ordering the sort needs.
                         if (a.maxTemp != b.maxTemp)
                             return a.maxTemp < b.maxTemp;
                         if (a.intTime != b.intTime)
                             return a.intTime > b.intTime;
                         return a.preset < b.preset;
                     });
}

// Fusion.

void CFusionReduceObject::DescribeFields(IFieldVisitor& v) {
    // The parameters are walked even when this is false, so the set of fields does not depend on
    // the data.
    Field(v, "hasParameters", hasParameters);
    Field(v, "scale", params.scale);
    Field(v, "offsetX", params.offsetX);
    Field(v, "offsetY", params.offsetY);
    Field(v, "level", params.level);
    Field(v, "span", params.span);
    Field(v, "flags", params.flags);
}

// The edge buffers are left out: each object frees its own in the destructor, and a copied pointer
// would be freed twice. A new data member has to be added here and in the assignment, or copies
// lose it.
CVisualPixelDataReduceObject::CVisualPixelDataReduceObject(const CVisualPixelDataReduceObject& other)
    : TReduceObject(other), width(other.width), height(other.height), pixels(other.pixels) {}

CVisualPixelDataReduceObject&
CVisualPixelDataReduceObject::operator=(const CVisualPixelDataReduceObject& other) {
    // Assigning an object to itself would gain nothing and cost it its edge cache.
    if (this != &other) {
        TReduceObject::operator=(other);
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        // The cached buffers were held for the former pixels and size, so they go once the new
        // ones are in.
        FreeEdgeCache();
    }
    return *this;
}

CVisualPixelDataReduceObject::~CVisualPixelDataReduceObject() {
    FreeEdgeCache();
}

// Clears the pointers and the count after freeing, so a later call, such as the one from the
// destructor, does not free the same buffers again.
void CVisualPixelDataReduceObject::FreeEdgeCache() {
    tyx::Free(edgeLuminance);
    tyx::Free(edgeBlurred);
    tyx::Free(edgeImage);
    edgeLuminance = nullptr;
    edgeBlurred = nullptr;
    edgeImage = nullptr;
    edgePixelCount = 0;
}

// The edge buffers are not visited, so they are neither saved nor compared.
void CVisualPixelDataReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "width", width);
    Field(v, "height", height);
    Field(v, "pixels", pixels);
}

// Three bytes per pixel: 4 by 2 needs 24. An empty array passes with whatever width and height are
// stored.
bool CVisualPixelDataReduceObject::Validate() const {
    return pixels.empty() || pixels.size() == std::size_t(width) * height * 3;
}

// Draws the visual image into a 24-bit target, stretched to the target size times scale, centred
// and then moved by the offsets. Every target pixel is written, so earlier contents do not show
// through.
bool CVisualPixelDataReduceObject::GetScaledBitmap(SBitmap& target, std::uint32_t targetWidth,
                                                   std::uint32_t targetHeight, float scale,
                                                   std::int16_t offsetX, std::int16_t offsetY) const {
    // Written as a negated comparison so that a scale of NaN is turned down along with zero and
    // negative ones.
    if (!hasPixels() || !(scale > 0.0f))
        return false;
    // A bitmap that already has the right size and depth is reused, which spares an allocation on
    // repeated calls.
    if (target.empty() || target.width != targetWidth || target.height != targetHeight ||
        target.depth != 24) {
        if (!CreateBitmap(target, targetWidth, targetHeight, 24))
            return false;
    }
    // Each target pixel centre is mapped back into the visual image (nearest pixel).
    const double scaledWidth = double(targetWidth) * scale;
    const double scaledHeight = double(targetHeight) * scale;
    // Half the space left over goes on each side. A target 4 wide at scale 0.5 gives a scaled
    // width of 2 and left = 1; above scale 1 left turns negative and the image is cropped.
    const double left = (double(targetWidth) - scaledWidth) / 2.0 + offsetX;
    const double top = (double(targetHeight) - scaledHeight) / 2.0 + offsetY;
    // Visual pixels per target pixel. With width 8 and scaled width 2 it is 4, so target column 1
    // maps to (1.5 - 1) * 4 = 2, and column 0 to -2, outside the image.
    const double sx = double(width) / scaledWidth;
    const double sy = double(height) / scaledHeight;
    for (std::uint32_t y = 0; y < targetHeight; ++y) {
        std::uint8_t* out = target.row(y);
        const double vy = (double(y) + 0.5 - top) * sy;
        // The output pointer moves in the loop header, so the continue for outside pixels advances
        // it as well.
        for (std::uint32_t x = 0; x < targetWidth; ++x, out += 3) {
            const double vx = (double(x) + 0.5 - left) * sx;
            // Tested while still floating point: converting a negative value to an unsigned type
            // is undefined, and -0.5 cut to 0 would smear the edge pixel outwards.
            if (vx < 0.0 || vy < 0.0 || vx >= double(width) || vy >= double(height)) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // Rows lie one after another without padding. For width 8, vx = 2 and vy = 1 this is
            // (8 + 2) * 3 = 30.
            const std::size_t i = (std::size_t(vy) * width + std::size_t(vx)) * 3;
            std::memcpy(out, pixels.data() + i, 3);
        }
    }
    return true;
}

// Camera-family records.

void CTarnbeckFactoryCalReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "polyOrder", polyOrder);
    Field(v, "coeffs", coeffs);
    Field(v, "bgValue", bgValue);
    Field(v, "r", r);
    Field(v, "b", b);
    Field(v, "f", f);
    // Stored beside the two tables, so Validate can check both of them against it after loading.
    Field(v, "lutLength", lutLength);
    Field(v, "lut1", lut1);
    Field(v, "lut2", lut2);
    Field(v, "tempPolyOrder", tempPolyOrder);
    Field(v, "tempCoeffs", tempCoeffs);
    Field(v, "band", band);
    Field(v, "x", x);
    Field(v, "a1", a1);
    Field(v, "a2", a2);
    Field(v, "b1", b1);
    Field(v, "b2", b2);
    Field(v, "tmin", tmin);
    Field(v, "tmax", tmax);
    Field(v, "rmin", rmin);
    Field(v, "rmax", rmax);
    Field(v, "cmin", cmin);
    Field(v, "cmax", cmax);
}

bool CTarnbeckFactoryCalReduceObject::Validate() const {
    return lut1.size() == lutLength && lut2.size() == lutLength;
}

// Makes both tables the same length and records it, which is the state Validate demands. A
// negative length counts as 0.
void CTarnbeckFactoryCalReduceObject::CreateLUT(int length) {
    const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
    // Cleared first because a resize alone would keep the old leading entries.
    lut1.clear();
    lut2.clear();
    lut1.resize(n);
    lut2.resize(n);
    lutLength = static_cast<std::uint32_t>(n);
}

void CWelkorFactoryCalReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "calType", calType);
    Field(v, "logIntercept", logIntercept);
    Field(v, "logSlope", logSlope);
    Field(v, "dlOffset", dlOffset);
    Field(v, "intTimeOffset", intTimeOffset);
    Field(v, "streamOffset", streamOffset);
    Field(v, "opticsTrans", opticsTrans);
    Field(v, "streamP2", streamP2);
    Field(v, "dlMin", dlMin);
    Field(v, "dlMax", dlMax);
    Field(v, "tempMin", tempMin);
    Field(v, "tempMax", tempMax);
    Field(v, "reserved", reserved);
    Field(v, "intTime", intTime);
}

// Replaces every field by its default but carries the preset across, so the record still answers
// array lookups for the same preset.
void CWelkorFactoryCalReduceObject::Reset() {
    const int index = preset();
    *this = CWelkorFactoryCalReduceObject();
    setPreset(index);
}

void CWelkorCameraInfoReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "cameraName", cameraName);
    Field(v, "lensName", lensName);
    Field(v, "filterName", filterName);
    Field(v, "spareName", spareName);
    Field(v, "serialNumber", serialNumber);
    Field(v, "bandpass", bandpass);
    Field(v, "externalSync", externalSync);
    // Walked like the others, so its content survives a save and a load.
    Field(v, "reserved", reserved);
    Field(v, "horizontalFlip", horizontalFlip);
    Field(v, "verticalFlip", verticalFlip);
    Field(v, "filterIndex", filterIndex);
    Field(v, "spareByte", spareByte);
    Field(v, "irig", irig);
}

CWelkorCameraInfoReduceObject CWelkorCameraInfoReduceObject::Default() {
    return CWelkorCameraInfoReduceObject();
}

void CDunmereCameraInfoReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "enabled", enabled);
    // A field of the record itself, separate from the payload version that Load receives.
    Field(v, "version", version);
    Field(v, "imageWidth", imageWidth);
    Field(v, "imageHeight", imageHeight);
    Field(v, "lastColumn", lastColumn);
    Field(v, "lastRow", lastRow);
    Field(v, "mode16", mode16);
    Field(v, "scene", scene);
    Field(v, "rthg", rthg);
    Field(v, "b", b);
    Field(v, "f", f);
    Field(v, "spare", spare);
    Field(v, "scale", scale);
    Field(v, "cameraModel", cameraModel);
    Field(v, "serialNumber", serialNumber);
    Field(v, "text1", text1);
    Field(v, "text2", text2);
    Field(v, "offsetConstant", offsetConstant);
    Field(v, "gainConstant", gainConstant);
    Field(v, "exponent", exponent);
    Field(v, "field16", field16);
    Field(v, "field32a", field32a);
    Field(v, "field32b", field32b);
    Field(v, "sizeA", sizeA);
    Field(v, "sizeB", sizeB);
    Field(v, "aspectRatio", aspectRatio);
    Field(v, "pixelRatio", pixelRatio);
    Field(v, "modeText", modeText);
    Field(v, "rate", rate);
}

// Several names match those of the camera info record but come in another order. Loading looks
// values up by name, so order does not matter there; it matters only between two records of one
// kind when they are compared.
void CDunmereFactoryCalReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "field32a", field32a);
    Field(v, "field32b", field32b);
    Field(v, "offsetConstant", offsetConstant);
    Field(v, "gainConstant", gainConstant);
    Field(v, "field16", field16);
    Field(v, "exponent", exponent);
    Field(v, "rthg", rthg);
    Field(v, "b", b);
    Field(v, "f", f);
    Field(v, "spare", spare);
    Field(v, "scale", scale);
}

// Names such as "tempMin" also occur in other records. They cannot clash, since each record is
// saved as a payload of its own.
void CFeldrixFactoryCalReduceObject::DescribeFields(IFieldVisitor& v) {
    Field(v, "planckR", planckR);
    Field(v, "planckB", planckB);
    Field(v, "planckF", planckF);
    Field(v, "planckO", planckO);
    Field(v, "gain", gain);
    Field(v, "offset", offset);
    Field(v, "tempMin", tempMin);
    Field(v, "tempMax", tempMax);
    Field(v, "countsMin", countsMin);
    Field(v, "countsMax", countsMax);
}

} // namespace tyx::reduce

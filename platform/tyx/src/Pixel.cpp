/*
 * Keeps one process-wide table of pixel types, keyed by GUID and arranged as a tree whose entries
 * name their parent and lead up to pixelRoot. The table is created with the built-in types on
 * first use and grows through registration, which takes its lock exclusively, while lookups share
 * that lock and hand out copies. The free functions are thin calls into the table, with
 * pixelError, DataTypeError or a width of 0 as the answer for an unknown type. GUID formatting,
 * parsing and creation stand apart from the table. A type must be registered after its parent.
 */
#include "tyx/Pixel.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <vector>

namespace tyx {

const SGuid pixelRoot(0x4D4AE0E9, 0xDCFC, 0x416D, 0xAD, 0x0F, 0x8C, 0x96, 0xAB, 0xFF, 0xC1, 0x30);
const SGuid pixelError(0x870E2BFE, 0x6F8B, 0x478A, 0x84, 0x8A, 0x56, 0xC0, 0x51, 0xE2, 0xE0, 0xE8);
const SGuid pixelGrayscale(0x4BB276B8, 0xFE39, 0x4CDF, 0xB5, 0xCD, 0xC1, 0x12, 0x17, 0xDF, 0xAE, 0xAE);
const SGuid pixelInt8(0xAD0B010E, 0x8441, 0x49C2, 0x95, 0xBB, 0x06, 0x1F, 0xDD, 0x54, 0x25, 0x7D);
const SGuid pixelUInt8(0x2A546085, 0xB755, 0x4E2B, 0xBD, 0x6B, 0x88, 0x65, 0xAB, 0x7E, 0x38, 0x06);
const SGuid pixelInt16(0x7AC796B5, 0x4D0A, 0x44FA, 0xA6, 0x53, 0x41, 0xF7, 0xC0, 0x06, 0x6D, 0x1C);
const SGuid pixelUInt16(0x3C5CB895, 0xD2A2, 0x4E51, 0x9E, 0x7A, 0xDB, 0xA4, 0x6F, 0x77, 0x8F, 0x8D);
const SGuid pixelUInt16PS(0xB8C17295, 0x72AF, 0x4AFE, 0xA0, 0x6E, 0xB7, 0x57, 0x47, 0x86, 0x2B, 0x36);
const SGuid pixelInt32(0x5C70AC16, 0xF59C, 0x4F52, 0x84, 0x48, 0x99, 0x5B, 0x3C, 0xB1, 0x91, 0xA7);
const SGuid pixelUInt32(0xCAC0658D, 0x4B01, 0x4D51, 0xA3, 0xB5, 0xE7, 0x5E, 0x02, 0x40, 0x89, 0x0D);
const SGuid pixelInt64(0x55475778, 0xDEAB, 0x4991, 0x86, 0xE5, 0x64, 0x24, 0xED, 0x1B, 0x62, 0xF1);
const SGuid pixelUInt64(0x7411C0D4, 0xE64E, 0x47F5, 0xAA, 0x84, 0x8F, 0x2E, 0x46, 0x25, 0x88, 0x32);
const SGuid pixelFlt32(0xF6051250, 0xFEA3, 0x442B, 0xA6, 0x2D, 0x80, 0x5E, 0x19, 0x4E, 0x56, 0xB0);
const SGuid pixelFlt64(0x633D1DC8, 0x9849, 0x4EBB, 0xBF, 0x77, 0xBD, 0x12, 0x3C, 0x0E, 0x71, 0x62);
const SGuid pixelRGB(0xA9DDF7D3, 0xA01C, 0x4C90, 0x8C, 0x5C, 0x1A, 0x7E, 0x9A, 0xDD, 0x38, 0x53);
const SGuid pixelRGB24(0x07EA6215, 0xE872, 0x42B2, 0x95, 0x37, 0x69, 0xCE, 0x95, 0xC0, 0x16, 0xDE);
const SGuid pixelRGB48(0x185784A0, 0x9B1C, 0x4CB1, 0x84, 0xBC, 0xB2, 0x80, 0x3A, 0xA6, 0x01, 0x26);
const SGuid pixelYUV(0xB64D83FB, 0x2A6F, 0x4C37, 0x98, 0xB8, 0x0B, 0xE6, 0x9D, 0x69, 0x51, 0xC3);

namespace {

// A width of 0 together with DataTypeError marks an entry that holds no samples itself, such as
// Grayscale or RGB, which serve as parents.
struct SPixelType {
    SGuid guid;
    CString name;
    std::uint32_t width;
    EDataType dataType;
    SGuid parent;
};

// The registered types in the order of registration. Lookups are linear: the tree holds a few
// dozen types, and plug-ins look types up once per format, not per pixel.
class CPixelTypeTable {
public:
    // Fills m_types directly, without the lock and without the checks of Register. The list must
    // therefore keep names unique and parents ahead of their children by hand, as UInt16PS does by
    // following UInt16.
    CPixelTypeTable() {
        // The root and the error type have no parent of their own.
        m_types.push_back({pixelRoot, CString("Root"), 0, DataTypeError, pixelRoot});
        m_types.push_back({pixelError, CString("I AM ERROR"), 0, DataTypeError, pixelRoot});
        struct SBuiltIn {
            const SGuid* guid;
            const char* name;
            std::uint32_t width;
            EDataType type;
            const SGuid* parent;
        };
        const SBuiltIn builtIns[] = {
            {&pixelGrayscale, "Grayscale", 0, DataTypeError, &pixelRoot},
            {&pixelInt8, "Int8", 1, Int8, &pixelGrayscale},
            {&pixelUInt8, "UInt8", 1, UInt8, &pixelGrayscale},
            {&pixelInt16, "Int16", 2, Int16, &pixelGrayscale},
            {&pixelUInt16, "UInt16", 2, UInt16, &pixelGrayscale},
            {&pixelUInt16PS, "UInt16PS", 2, UInt16, &pixelUInt16},
            {&pixelInt32, "Int32", 4, Int32, &pixelGrayscale},
            {&pixelUInt32, "UInt32", 4, UInt32, &pixelGrayscale},
            {&pixelInt64, "Int64", 8, Int64, &pixelGrayscale},
            {&pixelUInt64, "UInt64", 8, UInt64, &pixelGrayscale},
            {&pixelFlt32, "Flt32", 4, Flt32, &pixelGrayscale},
            {&pixelFlt64, "Flt64", 8, Flt64, &pixelGrayscale},
            {&pixelRGB, "RGB", 0, DataTypeError, &pixelRoot},
            {&pixelRGB24, "RGB24", 3, RGB24, &pixelRGB},
            {&pixelRGB48, "RGB48", 6, RGB48, &pixelRGB},
            {&pixelYUV, "YUV", 2, RGB24, &pixelRoot},
        };
        for (const SBuiltIn& b : builtIns)
            m_types.push_back({*b.guid, CString(b.name), b.width, b.type, *b.parent});
    }

    // A GUID that is already known counts as success and keeps its first entry, even when the name
    // or width differs. A new type needs a name that no entry has in the same case and a parent
    // already in the table, so it cannot be its own ancestor.
    bool Register(const SGuid& guid, const CString& name, std::uint32_t width, EDataType type,
                  const SGuid& parent) {
        // The checks and the insertion share one exclusive lock, otherwise two threads could both
        // find the GUID absent and add it twice.
        std::unique_lock lock(m_mutex);
        if (find(guid))
            return true;
        if (name.empty() || !find(parent) || findName(name.c_str(), true))
            return false;
        m_types.push_back({guid, name, width, type, parent});
        return true;
    }

    // Copies the entry of a type; false when it is unknown.
    bool Get(const SGuid& guid, SPixelType& out) const {
        std::shared_lock lock(m_mutex);
        const SPixelType* t = find(guid);
        if (!t)
            return false;
        // Copied while the lock is held, because a later registration may reallocate m_types and
        // leave the pointer dangling.
        out = *t;
        return true;
    }

    // Names that differ only in case may coexist, so an exact match wins and the match without
    // case is a second try. Without either the result is pixelError.
    SGuid ByName(const char* name) const {
        std::shared_lock lock(m_mutex);
        const SPixelType* t = findName(name, true);
        if (!t)
            t = findName(name, false);
        return t ? t->guid : pixelError;
    }

    void Names(TArray<CString>& names) const {
        std::shared_lock lock(m_mutex);
        names.clear();
        for (const SPixelType& t : m_types)
            if (!(t.guid == pixelRoot) && !(t.guid == pixelError))
                names.push_back(t.name);
    }

    // A type counts as its own base, and an unknown type has none. For pixelUInt16PS the walk
    // visits UInt16, Grayscale and Root, so it is true for those three as well.
    bool IsBase(const SGuid& type, const SGuid& base) const {
        std::shared_lock lock(m_mutex);
        const SPixelType* t = find(type);
        // Every step goes to a parent registered earlier, so the walk ends within the table size.
        for (std::size_t steps = 0; t && steps <= m_types.size(); ++steps) {
            if (t->guid == base)
                return true;
            // The root is its own parent, so the walk has to stop here. The comparison above comes
            // first, which makes pixelRoot a base of the types below it.
            if (t->guid == pixelRoot)
                return false;
            t = find(t->parent);
        }
        return false;
    }

private:
    // The caller must hold m_mutex, and may use the returned pointer only until it lets go. The
    // same holds for findName.
    const SPixelType* find(const SGuid& guid) const {
        for (const SPixelType& t : m_types)
            if (t.guid == guid)
                return &t;
        return nullptr;
    }

    const SPixelType* findName(const char* name, bool exact) const {
        for (const SPixelType& t : m_types)
            if (exact ? t.name.Equals(name) : t.name.EqualsNoCase(name))
                return &t;
        return nullptr;
    }

    mutable std::shared_mutex m_mutex;
    std::vector<SPixelType> m_types;
};

// Built on the first call, which the language guarantees happens once even when several threads
// arrive together.
CPixelTypeTable& table() {
    static CPixelTypeTable t;
    return t;
}

int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Gives 38 characters with braces and capital digits, a form that Parse reads back.
CString CGUID::ToString(const SGuid& g) {
    return strprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                     g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                     g.data4[7]);
}

// Takes the 36-character form or the 38-character form in braces, with digits of either case. The
// output is written only on success.
bool CGUID::Parse(const char* text, SGuid& guid) noexcept {
    if (!text)
        return false;
    std::size_t n = std::strlen(text);
    const char* p = text;
    if (n == 38 && p[0] == '{' && p[37] == '}') {
        ++p;
        n = 36;
    }
    if (n != 36 || p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
        return false;
    std::uint8_t bytes[16];
    int k = 0;
    for (std::size_t i = 0; i < 36;) {
        if (p[i] == '-') {
            ++i;
            continue;
        }
        const int hi = hexValue(p[i]);
        const int lo = hexValue(p[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Two digits make one byte: "4D" gives 4 * 16 + 13 = 77.
        bytes[k++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    SGuid g;
    // The text has the highest byte first, so the fields are put together by shifts and do not
    // depend on the byte order of the machine.
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
              (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    guid = g;
    return true;
}

SGuid CGUID::Create() {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t a, b;
    {
        // Drawing a number changes the engine's state, so threads have to take turns.
        std::lock_guard lock(mutex);
        a = engine();
        b = engine();
    }
    SGuid g = SGuid::FromWords(a, b);
    // Marks the GUID as version 4 (random) with the standard variant, leaving the other bits
    // random. For instance data3 0xABCD becomes 0x4BCD and a first data4 byte of 0xFF becomes
    // 0xBF.
    g.data3 = static_cast<std::uint16_t>((g.data3 & 0x0FFF) | 0x4000);
    g.data4[0] = static_cast<std::uint8_t>((g.data4[0] & 0x3F) | 0x80);
    return g;
}

bool RegisterPixelType(SGuid guid, const CString& name, unsigned char bytesPerPixel, EDataType type,
                       SGuid parent) {
    return table().Register(guid, name, bytesPerPixel, type, parent);
}

CString PixelTypeToString(SGuid type) {
    SPixelType t;
    return table().Get(type, t) ? t.name : CString("I AM ERROR");
}

SGuid ParsePixelType(const CString& name) {
    return table().ByName(name.c_str());
}

SGuid ParsePixelType(const char* name) {
    return table().ByName(name ? name : "");
}

void GetPixelTypeNames(TArray<CString>& names) {
    table().Names(names);
}

bool IsPixelBaseType(SGuid type, SGuid base) {
    return table().IsBase(type, base);
}

bool IsPixelTypeRegistered(SGuid type) {
    SPixelType t;
    return table().Get(type, t);
}

// An unknown type and a parent-only type such as pixelRGB both give 0. IsPixelTypeRegistered tells
// them apart.
std::uint32_t PixelWidth(SGuid type) {
    SPixelType t;
    return table().Get(type, t) ? t.width : 0;
}

EDataType PixelTypeToDataType(SGuid type) {
    SPixelType t;
    return table().Get(type, t) ? t.dataType : DataTypeError;
}

// Several pixel types can share a data type, so this gives the plain one: UInt16 leads to
// pixelUInt16 and not to pixelUInt16PS.
SGuid DataTypeToPixelType(EDataType type) {
    switch (type) {
    case Int8:
        return pixelInt8;
    case UInt8:
        return pixelUInt8;
    case Int16:
        return pixelInt16;
    case UInt16:
        return pixelUInt16;
    case Int32:
        return pixelInt32;
    case UInt32:
        return pixelUInt32;
    case Int64:
        return pixelInt64;
    case UInt64:
        return pixelUInt64;
    case Flt32:
        return pixelFlt32;
    case Flt64:
        return pixelFlt64;
    case RGB24:
        return pixelRGB24;
    case RGB48:
        return pixelRGB48;
    default:
        return pixelError;
    }
}

// A type is basic when its data type leads back to it. The validity test is needed for pixelError,
// whose DataTypeError also maps back to pixelError and would pass the comparison alone.
bool IsBasicPixelType(SGuid type) {
    const EDataType dt = PixelTypeToDataType(type);
    return IsValidDataType(dt) && DataTypeToPixelType(dt) == type;
}

// The root is its own parent in the table but reports pixelError here, which ends a walk upwards.
// pixelError itself reports pixelRoot, so such a walk must stop at pixelError.
SGuid GetPixelTypeParent(SGuid type) {
    SPixelType t;
    if (!table().Get(type, t) || type == pixelRoot)
        return pixelError;
    return t.parent;
}

} // namespace tyx

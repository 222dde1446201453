#include "tyx/Variant.h"

#include "tyx/ConfigStore.h"
#include "tyx/Numbers.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace tyx {
namespace {

constexpr const char* kTypeNames[] = {"Empty",  "Bool",  "Int8",   "UInt8",   "Int16",
                                      "UInt16", "Int32", "UInt32", "Int64",   "UInt64",
                                      "Flt32",  "Flt64", "String", "StringW", "Enum"};

bool isSigned(CVariant::EType t) noexcept {
    return t == CVariant::typeBool || t == CVariant::typeInt8 || t == CVariant::typeInt16 ||
           t == CVariant::typeInt32 || t == CVariant::typeInt64 || t == CVariant::typeEnum;
}

bool isUnsigned(CVariant::EType t) noexcept {
    return t == CVariant::typeUInt8 || t == CVariant::typeUInt16 || t == CVariant::typeUInt32 ||
           t == CVariant::typeUInt64;
}

bool isFloat(CVariant::EType t) noexcept {
    return t == CVariant::typeFlt32 || t == CVariant::typeFlt64;
}

// A double to an integer type: truncated towards zero, clamped to the type, NaN to 0.
template <class T> T clampFloat(double d) noexcept {
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

template <class T> T clampSigned(std::int64_t v) noexcept {
    if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    } else {
        if (v < 0)
            return 0;
        if (static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

template <class T> T clampUnsigned(std::uint64_t v) noexcept {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// Text to an integer of type T: the whole text as an integer, else as a float, else a boolean.
template <class T> bool textToInteger(const CString& text, T& out) noexcept {
    using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
    Wide w{};
    if (TIntegerNumber<Wide>::Parse(text, w)) {
        if constexpr (std::is_signed_v<T>)
            out = clampSigned<T>(w);
        else
            out = clampUnsigned<T>(w);
        return true;
    }
    double d = 0;
    if (CFlt64::Parse(text, d)) {
        out = clampFloat<T>(d);
        return true;
    }
    bool b = false;
    if (CBool::Parse(text, b)) {
        out = b ? 1 : 0;
        return true;
    }
    return false;
}

} // namespace

CVariant::CVariant(EType type) : m_type(type) {
    if (type < typeEmpty || type > typeEnum)
        m_type = typeEmpty;
}
CVariant::CVariant(bool value) : m_type(typeBool), m_int(value ? 1 : 0) {}
CVariant::CVariant(signed char value) : m_type(typeInt8), m_int(value) {}
CVariant::CVariant(unsigned char value) : m_type(typeUInt8), m_uint(value) {}
CVariant::CVariant(short value) : m_type(typeInt16), m_int(value) {}
CVariant::CVariant(unsigned short value) : m_type(typeUInt16), m_uint(value) {}
CVariant::CVariant(int value) : m_type(typeInt32), m_int(value) {}
CVariant::CVariant(unsigned value) : m_type(typeUInt32), m_uint(value) {}
CVariant::CVariant(long value) : m_type(sizeof(long) == 4 ? typeInt32 : typeInt64), m_int(value) {}
CVariant::CVariant(unsigned long value)
    : m_type(sizeof(long) == 4 ? typeUInt32 : typeUInt64), m_uint(value) {}
CVariant::CVariant(long long value) : m_type(typeInt64), m_int(value) {}
CVariant::CVariant(unsigned long long value) : m_type(typeUInt64), m_uint(value) {}
CVariant::CVariant(float value) : m_type(typeFlt32), m_flt(value) {}
CVariant::CVariant(double value) : m_type(typeFlt64), m_flt(value) {}
CVariant::CVariant(const char* value) : m_type(typeString), m_text(value) {}
CVariant::CVariant(const CString& value) : m_type(typeString), m_text(value) {}
CVariant::CVariant(const CStringW& value) : m_type(typeStringW), m_text(value.ConvertToUTF8()) {}

void CVariant::Destroy() noexcept {
    m_type = typeEmpty;
    m_int = 0;
    m_uint = 0;
    m_flt = 0;
    m_text.Destroy();
    m_enum.Destroy();
}

void CVariant::setType(EType type) {
    if (type == m_type)
        return;
    CVariant converted(type);
    if (type != typeEmpty && type != typeEnum)
        converted.setValue(*this);
    *this = std::move(converted);
}

bool CVariant::setValue(const CVariant& v) {
    if (this == &v)
        return true;
    switch (m_type) {
    case typeEmpty:
        *this = v;
        return true;
    case typeBool:
        m_int = v.ToBool() ? 1 : 0;
        return true;
    case typeInt8:
        m_int = v.ToInt8();
        return true;
    case typeInt16:
        m_int = v.ToInt16();
        return true;
    case typeInt32:
        m_int = v.ToInt32();
        return true;
    case typeInt64:
        m_int = v.ToInt64();
        return true;
    case typeUInt8:
        m_uint = v.ToUInt8();
        return true;
    case typeUInt16:
        m_uint = v.ToUInt16();
        return true;
    case typeUInt32:
        m_uint = v.ToUInt32();
        return true;
    case typeUInt64:
        m_uint = v.ToUInt64();
        return true;
    case typeFlt32:
        m_flt = v.ToFlt32();
        return true;
    case typeFlt64:
        m_flt = v.ToFlt64();
        return true;
    case typeString:
    case typeStringW:
        m_text = v.ToString();
        return true;
    case typeEnum: {
        if (v.isString()) {
            if (setEnumName(v.m_text))
                return true;
            std::int64_t n = 0;
            return CInt64::Parse(v.m_text, n) && setEnumValue(n);
        }
        if (v.m_type == typeEmpty)
            return false;
        return setEnumValue(v.ToInt64());
    }
    }
    return false;
}

bool CVariant::ToBool() const noexcept {
    if (isSigned(m_type))
        return m_int != 0;
    if (isUnsigned(m_type))
        return m_uint != 0;
    if (isFloat(m_type))
        return m_flt != 0 && !std::isnan(m_flt);
    if (isString()) {
        bool b = false;
        if (CBool::Parse(m_text, b))
            return b;
        std::int64_t i = 0;
        if (CInt64::Parse(m_text, i))
            return i != 0;
        double d = 0;
        return CFlt64::Parse(m_text, d) && d != 0;
    }
    return false;
}

#define TYX_VARIANT_TO_INTEGER(Name, T)                                                                      \
    T CVariant::Name() const noexcept {                                                                      \
        if (isSigned(m_type))                                                                                \
            return clampSigned<T>(m_int);                                                                    \
        if (isUnsigned(m_type))                                                                              \
            return clampUnsigned<T>(m_uint);                                                                 \
        if (isFloat(m_type))                                                                                 \
            return clampFloat<T>(m_flt);                                                                     \
        T out = 0;                                                                                           \
        if (isString() && textToInteger(m_text, out))                                                        \
            return out;                                                                                      \
        return 0;                                                                                            \
    }

TYX_VARIANT_TO_INTEGER(ToInt8, std::int8_t)
TYX_VARIANT_TO_INTEGER(ToUInt8, std::uint8_t)
TYX_VARIANT_TO_INTEGER(ToInt16, std::int16_t)
TYX_VARIANT_TO_INTEGER(ToUInt16, std::uint16_t)
TYX_VARIANT_TO_INTEGER(ToInt32, std::int32_t)
TYX_VARIANT_TO_INTEGER(ToUInt32, std::uint32_t)
TYX_VARIANT_TO_INTEGER(ToInt64, std::int64_t)
TYX_VARIANT_TO_INTEGER(ToUInt64, std::uint64_t)

#undef TYX_VARIANT_TO_INTEGER

double CVariant::ToFlt64() const noexcept {
    if (isSigned(m_type))
        return static_cast<double>(m_int);
    if (isUnsigned(m_type))
        return static_cast<double>(m_uint);
    if (isFloat(m_type))
        return m_flt;
    if (isString()) {
        double d = 0;
        if (CFlt64::Parse(m_text, d))
            return d;
        std::int64_t i = 0;
        if (CInt64::Parse(m_text, i))
            return static_cast<double>(i);
        std::uint64_t u = 0;
        if (CUInt64::Parse(m_text, u))
            return static_cast<double>(u);
        bool b = false;
        if (CBool::Parse(m_text, b))
            return b ? 1.0 : 0.0;
    }
    return 0;
}

float CVariant::ToFlt32() const noexcept {
    if (m_type == typeString || m_type == typeStringW) {
        // Read as a float directly, so that the text of a float reads back to the same float.
        float f = 0;
        if (CFlt32::Parse(m_text, f))
            return f;
    }
    return static_cast<float>(ToFlt64());
}

CString CVariant::ToString() const {
    switch (m_type) {
    case typeEmpty:
        return CString();
    case typeBool:
        return CBool::ToString(m_int != 0);
    case typeInt8:
    case typeInt16:
    case typeInt32:
    case typeInt64:
        return CInt64::ToString(m_int);
    case typeUInt8:
    case typeUInt16:
    case typeUInt32:
    case typeUInt64:
        return CUInt64::ToString(m_uint);
    case typeFlt32:
        return CFlt32::ToString(static_cast<float>(m_flt));
    case typeFlt64:
        return CFlt64::ToString(m_flt);
    case typeString:
    case typeStringW:
        return m_text;
    case typeEnum: {
        const int i = FindEnumValue(m_int);
        return i >= 0 ? m_enum[static_cast<std::uint64_t>(i)].name : CInt64::ToString(m_int);
    }
    }
    return CString();
}

CStringW CVariant::ToStringW() const {
    return CStringW(ToString());
}

void CVariant::AddEnum(const CString& name, long long value) {
    if (m_type != typeEnum) {
        const bool hadValue = m_type != typeEmpty;
        const std::int64_t current = ToInt64();
        Destroy();
        m_type = typeEnum;
        m_int = hadValue ? current : value;
    } else if (m_enum.empty()) {
        m_int = value;
    }
    m_enum.push_back(SEnumEntry{name, value});
}

CString CVariant::GetEnumName(int index) const {
    if (index < 0 || index >= GetEnumCount())
        return CString();
    return m_enum[static_cast<std::uint64_t>(index)].name;
}

long long CVariant::GetEnumValue(int index) const noexcept {
    if (index < 0 || index >= GetEnumCount())
        return 0;
    return m_enum[static_cast<std::uint64_t>(index)].value;
}

bool CVariant::setEnumValue(long long value) noexcept {
    if (m_type != typeEnum || FindEnumValue(value) < 0)
        return false;
    m_int = value;
    return true;
}

bool CVariant::setEnumName(const CString& name) noexcept {
    const int i = FindEnumName(name);
    if (m_type != typeEnum || i < 0)
        return false;
    m_int = m_enum[static_cast<std::uint64_t>(i)].value;
    return true;
}

bool CVariant::IsEnumValueValid(long long value) const noexcept {
    return FindEnumValue(value) >= 0;
}

int CVariant::FindEnumValue(long long value) const noexcept {
    for (int i = 0; i < GetEnumCount(); ++i)
        if (m_enum[static_cast<std::uint64_t>(i)].value == value)
            return i;
    return -1;
}

int CVariant::FindEnumName(const CString& name) const noexcept {
    for (int i = 0; i < GetEnumCount(); ++i)
        if (m_enum[static_cast<std::uint64_t>(i)].name.Equals(name))
            return i;
    return -1;
}

bool CVariant::Save(IConfigStore& store) const {
    bool ok = store.SetString("Type", TypeToString(m_type));
    ok = store.SetString("Value", m_type == typeEnum ? CInt64::ToString(m_int) : ToString()) && ok;
    if (m_type == typeEnum) {
        ok = store.SetDWORD("EnumCount", static_cast<std::uint32_t>(m_enum.size())) && ok;
        for (int i = 0; i < GetEnumCount(); ++i) {
            if (!store.cdin("[%02d]", i))
                return false;
            ok = store.SetString("Name", m_enum[static_cast<std::uint64_t>(i)].name) && ok;
            ok = store.SetInt64("Value", m_enum[static_cast<std::uint64_t>(i)].value) && ok;
            store.cdout();
        }
    }
    return ok;
}

bool CVariant::Load(IConfigStore& store) {
    CString typeText;
    EType type = typeEmpty;
    if (!store.GetValue("Type", typeText) || !ParseType(typeText.c_str(), type))
        return false;
    CString text;
    const bool hasValue = store.GetValue("Value", text);
    CVariant loaded(type);
    switch (type) {
    case typeEmpty:
        break;
    case typeString:
    case typeStringW:
        loaded.m_text = text;
        break;
    case typeEnum: {
        // Entries beyond the stored count are not read; a missing entry node ends the list.
        const std::uint32_t count = store.GetDWORD("EnumCount", 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            const CString node = strprintf("[%02u]", i);
            if (!store.HasNode(node))
                break;
            store.cdin("%s", node.c_str());
            CString name = store.GetString("Name", CString());
            const std::int64_t value = store.GetInt64("Value", 0);
            store.cdout();
            loaded.m_enum.push_back(SEnumEntry{name, value});
        }
        std::int64_t selected = 0;
        if (hasValue && CInt64::Parse(text, selected))
            loaded.m_int = selected;
        else if (!loaded.m_enum.empty())
            loaded.m_int = loaded.m_enum[0].value;
        break;
    }
    default: {
        if (!hasValue)
            return false;
        bool ok = true;
        switch (type) {
        case typeBool: {
            bool b = false;
            ok = CBool::Parse(text, b);
            loaded.m_int = b ? 1 : 0;
            break;
        }
        case typeFlt32: {
            float f = 0;
            ok = CFlt32::Parse(text, f);
            loaded.m_flt = f;
            break;
        }
        case typeFlt64:
            ok = CFlt64::Parse(text, loaded.m_flt);
            break;
        case typeInt8:
        case typeInt16:
        case typeInt32:
        case typeInt64: {
            ok = CInt64::Parse(text, loaded.m_int);
            loaded.setValue(CVariant(static_cast<long long>(loaded.m_int))); // clamps to the width
            break;
        }
        default: {
            ok = CUInt64::Parse(text, loaded.m_uint);
            loaded.setValue(CVariant(static_cast<unsigned long long>(loaded.m_uint)));
            break;
        }
        }
        if (!ok)
            return false;
        break;
    }
    }
    *this = std::move(loaded);
    return true;
}

CString CVariant::TypeToString(EType type) {
    if (type < typeEmpty || type > typeEnum)
        return CString("Empty");
    return CString(kTypeNames[type]);
}

bool CVariant::ParseType(const char* text, EType& type) noexcept {
    for (int i = 0; i <= typeEnum; ++i) {
        if (scasecmp(text, kTypeNames[i]) == 0) {
            type = static_cast<EType>(i);
            return true;
        }
    }
    return false;
}

bool operator==(const CVariant& a, const CVariant& b) noexcept {
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case CVariant::typeEmpty:
        return true;
    case CVariant::typeString:
    case CVariant::typeStringW:
        return a.m_text.Equals(b.m_text);
    case CVariant::typeFlt32:
    case CVariant::typeFlt64:
        return a.m_flt == b.m_flt;
    case CVariant::typeEnum: {
        if (a.m_int != b.m_int || a.m_enum.size() != b.m_enum.size())
            return false;
        for (std::uint64_t i = 0; i < a.m_enum.size(); ++i)
            if (a.m_enum[i].value != b.m_enum[i].value || !a.m_enum[i].name.Equals(b.m_enum[i].name))
                return false;
        return true;
    }
    default:
        return isUnsigned(a.m_type) ? a.m_uint == b.m_uint : a.m_int == b.m_int;
    }
}

} // namespace tyx

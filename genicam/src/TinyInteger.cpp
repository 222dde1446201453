// Integer: a value in memory or behind pValue, with constant or node limits.
#include "TinyValueNodes.h"

#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

std::uint32_t ParseRepresentation(const char* text, bool floatKind) {
    static const char* const kWords[] = {"Linear",    "Logarithmic", "Boolean",   "PureNumber",
                                         "HexNumber", "IPV4Address", "MACAddress"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (std::strcmp(text, kWords[i]) != 0)
            continue;
        if (!floatKind || i == repLinear || i == repLogarithmic || i == repPureNumber)
            return i;
        break;
    }
    throw std::runtime_error(floatKind ? "Unrecognized float representation"
                                       : "Unrecognized integer representation");
}

bool CTinyInteger::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementInt(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elMin:
        m_min = ElementInt(c);
        m_hasMin = true;
        return true;
    case elpMin:
        m_pMinName = ElementText(c);
        m_hasMin = true;
        return true;
    case elMax:
        m_max = ElementInt(c);
        m_hasMax = true;
        return true;
    case elpMax:
        m_pMaxName = ElementText(c);
        m_hasMax = true;
        return true;
    case elInc:
        m_inc = ElementInt(c);
        m_hasInc = true;
        return true;
    case elpInc:
        m_pIncName = ElementText(c);
        m_hasInc = true;
        return true;
    case elRepresentation:
        m_representation = ParseRepresentation(ElementWord(c), false);
        return true;
    case elpSelected:
        m_selectedNames.push_back(ElementText(c));
        return true;
    case elUnit:
    case elIncMode:
    case elpValueCopy:
    case elValidValueSet:
    case elpValueSet:
        return true;
    default:
        return m_indexed.LoadChild(kind, c) || CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyInteger::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyInteger>(map, m_pValueName);
    if (!m_pMinName.empty())
        m_pMin = Resolve<ITinyInteger>(map, m_pMinName);
    if (!m_pMaxName.empty())
        m_pMax = Resolve<ITinyInteger>(map, m_pMaxName);
    if (!m_pIncName.empty())
        m_pInc = Resolve<ITinyInteger>(map, m_pIncName);
    m_indexed.Fixup([&](const tyx::CString& n) { return ResolveNode(map, n); });
}

std::int64_t CTinyInteger::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("Integer is not readable.");
        if (m_indexed.active())
            return m_indexed.Get();
        if (m_pValue)
            m_value = m_pValue->InternalValue();
        return m_value;
    });
}

void CTinyInteger::InternalSetValue(std::int64_t value) {
    CTinyDepthGuard guard(this);
    if (!Writable())
        throw CAccessException("Integer is not writable.");
    m_value = value;
    if (m_indexed.active())
        m_indexed.Set(value);
    else if (m_pValue)
        m_pValue->InternalSetValue(value);
    CheckInvalidatedByWrite();
}

std::int64_t CTinyInteger::InternalMax() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wMax, [&] {
        CTinyDepthGuard guard(this);
        if (m_pMax)
            return m_pMax->InternalValue();
        // Without limits of its own the node has those of the node it presents.
        return !m_hasMax && m_pValue ? m_pValue->InternalMax() : m_max;
    });
}

std::int64_t CTinyInteger::InternalMin() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wMin, [&] {
        CTinyDepthGuard guard(this);
        if (m_pMin)
            return m_pMin->InternalValue();
        return !m_hasMin && m_pValue ? m_pValue->InternalMin() : m_min;
    });
}

std::int64_t CTinyInteger::InternalInc() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wInc, [&] {
        CTinyDepthGuard guard(this);
        if (m_pInc)
            return m_pInc->InternalValue();
        return !m_hasInc && m_pValue ? m_pValue->InternalInc() : m_inc;
    });
}

} // namespace tyx::cam::gic

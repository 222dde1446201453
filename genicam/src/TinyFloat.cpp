// Float: a value in memory or behind pValue, with constant or node limits.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

// Presents a floating-point value that lives in an indexed set, behind another node or in the
// node's own memory, in that order of preference. LoadChild collects constants and reference
// names, Fixup links the names, and the Internal methods then follow those links under a depth
// guard. Values, limits and the increment go through the access memo, which a write clears at the
// end.
bool CTinyFloat::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementFloat(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elMin:
        m_min = ElementFloat(c);
        m_hasMin = true;
        return true;
    case elpMin:
        m_pMinName = ElementText(c);
        m_hasMin = true;
        return true;
    case elMax:
        m_max = ElementFloat(c);
        m_hasMax = true;
        return true;
    case elpMax:
        m_pMaxName = ElementText(c);
        m_hasMax = true;
        return true;
    case elInc:
        m_inc = ElementFloat(c);
        m_hasIncrement = true;
        return true;
    case elpInc:
        m_pIncName = ElementText(c);
        m_hasIncrement = true;
        return true;
    case elRepresentation:
        m_representation = ParseRepresentation(ElementWord(c), true);
        return true;
    case elUnit:
    case elDisplayNotation:
    case elDisplayPrecision:
    case elIncMode:
    case elpValueCopy:
    case elValidValueSet:
    case elpValueSet:
        return true;
    default:
        // The indexed set is offered the element before the base class, whose false result leads
        // to the log line.
        return m_indexed.LoadChild(kind, c) || CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyFloat::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyFloat>(map, m_pValueName);
    if (!m_pMinName.empty())
        m_pMin = Resolve<ITinyFloat>(map, m_pMinName);
    if (!m_pMaxName.empty())
        m_pMax = Resolve<ITinyFloat>(map, m_pMaxName);
    if (!m_pIncName.empty())
        m_pInc = Resolve<ITinyFloat>(map, m_pIncName);
    m_indexed.Fixup([&](const tyx::CString& n) { return ResolveNode(map, n); });
}

double CTinyFloat::InternalValue() {
    // A memo hit skips the guard and the access check; an exception leaves nothing noted, so the
    // next call tries again.
    return Remembered<double>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("Float is not readable.");
        if (m_indexed.active())
            return m_indexed.Get();
        if (m_pValue)
            m_value = m_pValue->InternalValue();
        return m_value;
    });
}

void CTinyFloat::InternalSetValue(double value) {
    CTinyDepthGuard guard(this);
    if (!Writable())
        throw CAccessException("Float is not writable.");
    m_value = value;
    if (m_indexed.active())
        m_indexed.Set(value);
    else if (m_pValue)
        m_pValue->InternalSetValue(value);
    // Comes last, so that nothing noted before or during the write survives it.
    CheckInvalidatedByWrite();
}

// A pMax node wins over a constant. With a Max of 10 over a pValue node whose maximum is 50 the
// result is 10; without Max or pMax it is 50.
double CTinyFloat::InternalMax() {
    return Remembered<double>(CTinyAccessMemo::wMax, [&] {
        CTinyDepthGuard guard(this);
        if (m_pMax)
            return m_pMax->InternalValue();
        // Without limits of its own the node has those of the node it presents.
        return !m_hasMax && m_pValue ? m_pValue->InternalMax() : m_max;
    });
}

double CTinyFloat::InternalMin() {
    return Remembered<double>(CTinyAccessMemo::wMin, [&] {
        CTinyDepthGuard guard(this);
        if (m_pMin)
            return m_pMin->InternalValue();
        return !m_hasMin && m_pValue ? m_pValue->InternalMin() : m_min;
    });
}

// Unlike the limits, the increment is not taken from the pValue node.
double CTinyFloat::InternalInc() {
    return Remembered<double>(CTinyAccessMemo::wInc, [&] {
        CTinyDepthGuard guard(this);
        return m_pInc ? m_pInc->InternalValue() : m_inc;
    });
}

} // namespace tyx::cam::gic

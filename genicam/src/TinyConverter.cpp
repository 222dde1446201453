// Converter and IntConverter: another node seen through a pair of formulas. The from-formula
// maps the node's value (the constant TO) to this node's value; the to-formula maps a value being
// written (the constant FROM) back to the node.
#include "TinyFormulaNodes.h"

#include <algorithm>
#include <stdexcept>

namespace tyx::cam::gic {

namespace {
enum EWhich { wValue, wMin, wMax, wInc };
} // namespace

bool CTinyConverterBase::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elFormulaTo:
        m_toText = c;
        return true;
    case elFormulaFrom:
        m_fromText = c;
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elpSelected:
        if (!m_integerKind)
            return false;
        m_selectedNames.push_back(ElementText(c));
        return true;
    case elUnit:
    case elRepresentation:
    case elDisplayNotation:
    case elDisplayPrecision:
    case elSlope:
    case elIsLinear:
        return true;
    default:
        return m_source.LoadChild(kind, c) || CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyConverterBase::Loaded() {
    m_source.AddTo(m_from);
    m_source.AddTo(m_to);
    m_to.AddConstant("FROM", STinyFormulaVar());
    m_from.AddConstant("TO", STinyFormulaVar());
    m_source.Clear();
    if (m_toText)
        m_to.Compile(TextOf(m_toText));
    if (m_fromText)
        m_from.Compile(TextOf(m_fromText));
    m_toText = m_fromText = nullptr;
}

void CTinyConverterBase::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty()) {
        m_pValueNode = ResolveNode(map, m_pValueName);
        CTinyReferenceGraph::Note(m_name, m_pValueName);
        m_pValue = dynamic_cast<ITinyInteger*>(m_pValueNode);
        m_pValueEnum = m_pValue ? nullptr : dynamic_cast<ITinyEnum*>(m_pValueNode);
        m_pValueFloat = m_pValue || m_pValueEnum ? nullptr : dynamic_cast<ITinyFloat*>(m_pValueNode);
        if (!m_pValue && !m_pValueEnum && !m_pValueFloat)
            m_pValueNode = nullptr;
    }
    m_from.ResolveVariables(map, m_name.c_str(), this);
    m_to.ResolveVariables(map, m_name.c_str(), this);
}

namespace {
// The limits of an enumeration are those of its entries' values.
std::int64_t EnumLimit(ITinyEnum& e, int which) {
    if (which == wInc)
        return 1;
    std::int64_t r = 0;
    for (std::uint32_t i = 0, n = e.entryCount(); i < n; ++i) {
        const std::int64_t v = e.entry(i)->value();
        if (i == 0 || (which == wMin ? v < r : v > r))
            r = v;
    }
    return r;
}
} // namespace

STinyFormulaVar CTinyConverterBase::ValueOf(int which) {
    if (m_pValue) {
        switch (which) {
        case wMin:
            return STinyFormulaVar::Integer(m_pValue->InternalMin());
        case wMax:
            return STinyFormulaVar::Integer(m_pValue->InternalMax());
        case wInc:
            return STinyFormulaVar::Integer(m_pValue->InternalInc());
        default:
            return STinyFormulaVar::Integer(m_pValue->InternalValue());
        }
    }
    if (m_pValueEnum)
        return STinyFormulaVar::Integer(which == wValue ? m_pValueEnum->InternalValue()
                                                        : EnumLimit(*m_pValueEnum, which));
    if (m_pValueFloat) {
        switch (which) {
        case wMin:
            return STinyFormulaVar::Float(m_pValueFloat->InternalMin());
        case wMax:
            return STinyFormulaVar::Float(m_pValueFloat->InternalMax());
        case wInc:
            return STinyFormulaVar::Float(m_pValueFloat->InternalInc());
        default:
            return STinyFormulaVar::Float(m_pValueFloat->InternalValue());
        }
    }
    throw std::runtime_error("Converter has no value node.");
}

STinyFormulaVar CTinyConverterBase::From(STinyFormulaVar x) {
    m_from.SetConstant("TO", x);
    return m_from.Evaluate();
}

void CTinyConverterBase::WriteThrough(STinyFormulaVar from) {
    if (!m_pValueNode)
        throw std::runtime_error("Converter has no value node.");
    m_to.SetConstant("FROM", from);
    const STinyFormulaVar r = m_to.Evaluate();
    if (m_pValue)
        m_pValue->InternalSetValue(FormulaToInt64(r));
    else if (m_pValueEnum)
        m_pValueEnum->InternalSetValue(FormulaToInt64(r));
    else
        m_pValueFloat->InternalSetValue(FormulaToDouble(r));
    CheckInvalidatedByWrite();
}

ERepresentation CTinyConverterBase::ValueRepresentation() {
    // Follows pValue like a read does, under the same depth limit.
    CTinyDepthGuard guard(this);
    if (m_pValue)
        return m_pValue->representation();
    if (m_pValueFloat)
        return m_pValueFloat->representation();
    return repPureNumber;
}

namespace {
// A float converter hands its from-formula a floating-point TO, so that a formula such as
// 1000000 / TO (a period shown as a rate) keeps its fraction.
STinyFormulaVar AsFloat(const STinyFormulaVar& v) {
    return STinyFormulaVar::Float(FormulaToDouble(v));
}
} // namespace

double CTinyConverter::InternalValue() {
    return Remembered<double>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("Converter is not readable.");
        return FormulaToDouble(From(AsFloat(ValueOf(wValue))));
    });
}

void CTinyConverter::InternalSetValue(double value) {
    CTinyDepthGuard guard(this);
    if (!Writable())
        throw CAccessException("Converter is not writable.");
    WriteThrough(STinyFormulaVar::Float(value));
}

// The limits are the images of the node's limits, the smaller one being the minimum, so that a
// decreasing formula (a period shown as a rate) still answers minimum <= maximum.
double CTinyConverter::InternalMax() {
    return Remembered<double>(CTinyAccessMemo::wMax, [&] {
        CTinyDepthGuard guard(this);
        return std::max(FormulaToDouble(From(AsFloat(ValueOf(wMax)))),
                        FormulaToDouble(From(AsFloat(ValueOf(wMin)))));
    });
}
double CTinyConverter::InternalMin() {
    return Remembered<double>(CTinyAccessMemo::wMin, [&] {
        CTinyDepthGuard guard(this);
        return std::min(FormulaToDouble(From(AsFloat(ValueOf(wMax)))),
                        FormulaToDouble(From(AsFloat(ValueOf(wMin)))));
    });
}
double CTinyConverter::InternalInc() {
    return Remembered<double>(CTinyAccessMemo::wInc, [&] {
        CTinyDepthGuard guard(this);
        return FormulaToDouble(From(AsFloat(ValueOf(wInc))));
    });
}

std::int64_t CTinyIntConverter::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("IntConverter is not readable.");
        return FormulaToInt64(From(ValueOf(wValue)));
    });
}

void CTinyIntConverter::InternalSetValue(std::int64_t value) {
    CTinyDepthGuard guard(this);
    if (!Writable())
        throw CAccessException("IntConverter is not writable.");
    WriteThrough(STinyFormulaVar::Integer(value));
}

// The limits are the images of the node's limits, ordered as the float converter's are.
std::int64_t CTinyIntConverter::InternalMax() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wMax, [&] {
        CTinyDepthGuard guard(this);
        return std::max(LimitImage(wMax), LimitImage(wMin));
    });
}
std::int64_t CTinyIntConverter::InternalMin() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wMin, [&] {
        CTinyDepthGuard guard(this);
        return std::min(LimitImage(wMax), LimitImage(wMin));
    });
}
// The from-formula maps values, not steps: its image of the node's increment means nothing (TO + 1
// would make a step of 2), and an IntConverter has no increment element of its own, so every
// integer is a value.
std::int64_t CTinyIntConverter::InternalInc() {
    return 1;
}

std::int64_t CTinyIntConverter::LimitImage(int which) {
    const STinyFormulaVar limit = ValueOf(which);
    const std::int64_t exact = FormulaToInt64(From(limit));
    // The same formula in floating point shows whether the 64-bit arithmetic wrapped: a node
    // without limits of its own has the 64-bit extremes, which any scaling takes out of range.
    // Such an image is held at the extreme it passed.
    double wide = 0.0;
    try {
        wide = FormulaToDouble(From(AsFloat(limit)));
    } catch (const std::exception&) {
        return exact;
    }
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (wide >= kTwoTo63)
        return INT64_MAX;
    if (wide < -kTwoTo63)
        return INT64_MIN;
    return exact;
}

} // namespace tyx::cam::gic

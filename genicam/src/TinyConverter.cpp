// Converter and IntConverter: another node seen through a pair of formulas. The from-formula
// maps the node's value (the constant TO) to this node's value; the to-formula maps a value being
// written (the constant FROM) back to the node.
#include "NumberText.h"
#include "TinyFormulaNodes.h"

#include <algorithm>
#include <stdexcept>

namespace tyx::cam::gic {

namespace {
enum EWhich { wValue, wMin, wMax, wInc };
} // namespace

const TiXmlElement* CTinyConverterBase::LoadConverter(const TiXmlElement* element, TTinyFeatureList& features,
                                                      bool integerKind) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    while (const TiXmlElement* e = c.TakeElement("pVariable")) {
        const tyx::CString reference = ElementText(e);
        m_from.AddVariable(NameAttribute(e), reference.c_str());
        m_to.AddVariable(NameAttribute(e), reference.c_str());
    }
    while (const TiXmlElement* e = c.TakeElement("Constant")) {
        const STinyFormulaVar v = FormulaConstant(ElementText(e));
        m_from.AddConstant(NameAttribute(e), v);
        m_to.AddConstant(NameAttribute(e), v);
    }
    m_to.AddConstant("FROM", STinyFormulaVar());
    m_from.AddConstant("TO", STinyFormulaVar());
    tyx::CString text;
    if (c.Take("FormulaTo", text))
        m_to.Compile(text.c_str());
    if (c.Take("FormulaFrom", text))
        m_from.Compile(text.c_str());
    c.Take("pValue", m_pValueName);
    if (integerKind)
        while (c.Take("pSelected", text))
            m_selectedNames.push_back(text);
    return c.element();
}

void CTinyConverterBase::FixupConverter(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty()) {
        IFeature* node = map.at(m_pValueName).get();
        m_pValue = dynamic_cast<ITinyInteger*>(node);
        if (!m_pValue)
            m_pValueFloat = dynamic_cast<ITinyFloat*>(node);
    }
    m_from.ResolveVariables(map);
    m_to.ResolveVariables(map);
}

IFeature* CTinyConverterBase::ValueNode() const {
    if (m_pValue)
        return m_pValue;
    return m_pValueFloat;
}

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
    if (!m_pValue && !m_pValueFloat)
        throw std::runtime_error("Converter has no value node.");
    m_to.SetConstant("FROM", from);
    const STinyFormulaVar r = m_to.Evaluate();
    if (m_pValue)
        m_pValue->InternalSetValue(FormulaToInt64(r));
    else
        m_pValueFloat->InternalSetValue(FormulaToDouble(r));
    CheckInvalidatedByWrite();
}

ERepresentation CTinyConverterBase::ValueRepresentation() {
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
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("Converter is not readable.");
    return FormulaToDouble(From(AsFloat(ValueOf(wValue))));
}

void CTinyConverter::InternalSetValue(double value) {
    CTinyDepthGuard guard;
    if (!Writable())
        throw CAccessException("Converter is not writable.");
    WriteThrough(STinyFormulaVar::Float(value));
}

// The limits are the images of the node's limits, the smaller one being the minimum, so that a
// decreasing formula (a period shown as a rate) still answers minimum <= maximum.
double CTinyConverter::InternalMax() {
    CTinyDepthGuard guard;
    return std::max(FormulaToDouble(From(AsFloat(ValueOf(wMax)))),
                    FormulaToDouble(From(AsFloat(ValueOf(wMin)))));
}
double CTinyConverter::InternalMin() {
    CTinyDepthGuard guard;
    return std::min(FormulaToDouble(From(AsFloat(ValueOf(wMax)))),
                    FormulaToDouble(From(AsFloat(ValueOf(wMin)))));
}
double CTinyConverter::InternalInc() {
    CTinyDepthGuard guard;
    return FormulaToDouble(From(AsFloat(ValueOf(wInc))));
}

std::int64_t CTinyIntConverter::InternalValue() {
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("IntConverter is not readable.");
    return FormulaToInt64(From(ValueOf(wValue)));
}

void CTinyIntConverter::InternalSetValue(std::int64_t value) {
    CTinyDepthGuard guard;
    if (!Writable())
        throw CAccessException("IntConverter is not writable.");
    WriteThrough(STinyFormulaVar::Integer(value));
}

std::int64_t CTinyIntConverter::InternalMax() {
    CTinyDepthGuard guard;
    return std::max(FormulaToInt64(From(ValueOf(wMax))), FormulaToInt64(From(ValueOf(wMin))));
}
std::int64_t CTinyIntConverter::InternalMin() {
    CTinyDepthGuard guard;
    return std::min(FormulaToInt64(From(ValueOf(wMax))), FormulaToInt64(From(ValueOf(wMin))));
}
std::int64_t CTinyIntConverter::InternalInc() {
    CTinyDepthGuard guard;
    return FormulaToInt64(From(ValueOf(wInc)));
}

} // namespace tyx::cam::gic

// SwissKnife and IntSwissKnife: read-only values computed by a formula over other nodes.
#include "NumberText.h"
#include "TinyFormulaNodes.h"

#include <cstring>

namespace tyx::cam::gic {

STinyFormulaVar FormulaConstant(const tyx::CString& text) {
    if (text.find('.') != tyx::CString::npos)
        return STinyFormulaVar::Float(detail::ParseFloat(text.c_str()));
    return STinyFormulaVar::Integer(detail::ParseInt(text.c_str()));
}

const char* NameAttribute(const TiXmlElement* e) {
    const char* name = e->Attribute("Name");
    return name ? name : "";
}

bool STinyFormulaSource::LoadChild(ETinyElement kind, const TiXmlElement* c) {
    std::vector<const TiXmlElement*>* list = kind == elpVariable    ? &variables
                                             : kind == elConstant   ? &constants
                                             : kind == elExpression ? &expressions
                                                                    : nullptr;
    if (!list)
        return false;
    list->push_back(c);
    return true;
}

void STinyFormulaSource::AddTo(CTinyFormula& formula) const {
    for (const TiXmlElement* v : variables)
        formula.AddVariable(NameAttribute(v), TextOf(v));
    for (const TiXmlElement* k : constants)
        formula.AddConstant(NameAttribute(k), FormulaConstant(TextOf(k)));
    for (const TiXmlElement* e : expressions)
        formula.AddExpression(NameAttribute(e), TextOf(e));
}

void STinyFormulaSource::Clear() {
    variables.clear();
    constants.clear();
    expressions.clear();
}

bool CTinySwissKnife::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    if (kind == elFormula) {
        m_formulaText = c;
        return true;
    }
    if (kind == elUnit || kind == elRepresentation || kind == elDisplayNotation || kind == elDisplayPrecision)
        return true;
    return m_source.LoadChild(kind, c) || CTinyFeature::LoadChild(kind, c, features);
}

void CTinySwissKnife::Loaded() {
    m_source.AddTo(m_formula);
    m_source.Clear();
    if (m_formulaText)
        m_formula.Compile(TextOf(m_formulaText));
    m_formulaText = nullptr;
}

void CTinySwissKnife::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    m_formula.ResolveVariables(map, m_name.c_str(), this);
}

double CTinySwissKnife::InternalValue() {
    return Remembered<double>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("SwissKnife is not readable.");
        return FormulaToDouble(m_formula.Evaluate());
    });
}

void CTinySwissKnife::InternalSetValue(double) {
    throw CAccessException("SwissKnife is not writable.");
}

CTinyIntSwissKnife* NewTinyIntSwissKnife() {
    return new CTinyIntSwissKnife;
}

bool CTinyIntSwissKnife::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elFormula:
        m_formulaText = c;
        return true;
    case elpSelected:
        m_selectedNames.push_back(ElementText(c));
        return true;
    case elUnit:
    case elRepresentation:
        return true;
    default:
        return m_source.LoadChild(kind, c) || CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyIntSwissKnife::Loaded() {
    m_source.AddTo(m_formula);
    m_source.Clear();
    if (m_formulaText)
        m_formula.Compile(TextOf(m_formulaText));
    m_formulaText = nullptr;
}

void CTinyIntSwissKnife::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    m_formula.ResolveVariables(map, m_name.c_str(), this);
}

std::int64_t CTinyIntSwissKnife::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (!Readable())
            throw CAccessException("IntSwissKnife is not readable.");
        return FormulaToInt64(m_formula.Evaluate());
    });
}

void CTinyIntSwissKnife::InternalSetValue(std::int64_t) {
    throw CAccessException("IntSwissKnife is not writable.");
}

} // namespace tyx::cam::gic

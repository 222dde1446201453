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

namespace {

// The symbols and the formula of both SwissKnife kinds.
CTinyCursor LoadKnife(CTinyCursor c, CTinyFormula& formula) {
    while (const TiXmlElement* e = c.TakeElement("pVariable"))
        formula.AddVariable(NameAttribute(e), ElementText(e).c_str());
    while (const TiXmlElement* e = c.TakeElement("Constant"))
        formula.AddConstant(NameAttribute(e), FormulaConstant(ElementText(e)));
    tyx::CString text;
    if (c.Take("Formula", text))
        formula.Compile(text.c_str());
    return c;
}

} // namespace

const TiXmlElement* CTinySwissKnife::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    return LoadKnife(CTinyCursor(CTinyFeature::Load(element, features)), m_formula).element();
}

void CTinySwissKnife::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    m_formula.ResolveVariables(map);
}

double CTinySwissKnife::InternalValue() {
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("SwissKnife is not readable.");
    return FormulaToDouble(m_formula.Evaluate());
}

void CTinySwissKnife::InternalSetValue(double) {
    throw CAccessException("SwissKnife is not writable.");
}

CTinyIntSwissKnife* NewTinyIntSwissKnife() {
    return new CTinyIntSwissKnife;
}

const TiXmlElement* CTinyIntSwissKnife::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c = LoadKnife(CTinyCursor(CTinyFeature::Load(element, features)), m_formula);
    tyx::CString text;
    while (c.Take("pSelected", text))
        m_selectedNames.push_back(text);
    return c.element();
}

void CTinyIntSwissKnife::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    m_formula.ResolveVariables(map);
}

std::int64_t CTinyIntSwissKnife::InternalValue() {
    CTinyDepthGuard guard;
    if (!Readable())
        throw CAccessException("IntSwissKnife is not readable.");
    return FormulaToInt64(m_formula.Evaluate());
}

void CTinyIntSwissKnife::InternalSetValue(std::int64_t) {
    throw CAccessException("IntSwissKnife is not writable.");
}

} // namespace tyx::cam::gic

#pragma once
// The interpreter's formula kinds: the read-only SwissKnife and IntSwissKnife, and the two-way
// Converter and IntConverter that present another node through a forward and a backward
// formula.
#include "TinyNodeKinds.h"

#include <vector>

namespace tyx::cam::gic {

// The symbols and formulas of a formula node as read, in any order: they enter the engine once
// every child has been read (variables, then constants, then the named sub-expressions), and
// the formulas are compiled last. It holds the elements of the document being loaded, and is
// emptied when they have entered the engine.
struct STinyFormulaSource {
    std::vector<const TiXmlElement*> variables, constants, expressions;
    // Takes "pVariable", "Constant" and "Expression"; false for any other element.
    bool LoadChild(ETinyElement kind, const TiXmlElement* c);
    // Adds the symbols to the formula (for converters, also to the second one).
    void AddTo(CTinyFormula& formula) const;
    void Clear();
};
// The text of an element, "" for an empty one, without a copy.
inline const char* TextOf(const TiXmlElement* e) {
    const char* text = e ? e->GetText() : nullptr;
    return text ? text : "";
}

class CTinySwissKnife : public TCheckedFloat<CTinyFeature> {
public:
    CTinySwissKnife() : TCheckedNumber(ftFloat, amRO) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override { return 1.7976931348623157e308; }
    double InternalMin() override { return -1.7976931348623157e308; }
    double InternalInc() override { return 1.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repPureNumber; }

protected:
    void Loaded() override;

private:
    CTinyFormula m_formula;
    STinyFormulaSource m_source;
    const TiXmlElement* m_formulaText = nullptr;
};

class CTinyIntSwissKnife : public TCheckedInteger<CTinyFeature> {
public:
    CTinyIntSwissKnife() : TCheckedNumber(ftInteger, amRO) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override { return INT64_MAX; }
    std::int64_t InternalMin() override { return INT64_MIN; }
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }

protected:
    void Loaded() override;

private:
    CTinyFormula m_formula;
    STinyFormulaSource m_source;
    const TiXmlElement* m_formulaText = nullptr;
};

// An empty IntSwissKnife, read-only: the inline address formula of a register.
CTinyIntSwissKnife* NewTinyIntSwissKnife();

// What the two converters share: both formulas and the node behind pValue, an integer,
// enumeration or float node. Integer and enumeration nodes give and take integers, a float node
// floating-point values.
class CTinyConverterBase : public CTinyFeature {
protected:
    CTinyConverterBase(EFeatureType kind, bool integerKind)
        : CTinyFeature(kind), m_integerKind(integerKind) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Loaded() override;
    void Fixup(const TTinyFeatureMap& map) override;
    IFeature* ValueNode() const { return m_pValueNode; }
    // The from-formula applied to x (the pValue node's value or one of its limits).
    STinyFormulaVar From(STinyFormulaVar x);
    // The to-formula applied to the value being written, handed to the pValue node.
    void WriteThrough(STinyFormulaVar from);
    STinyFormulaVar ValueOf(int which);
    ERepresentation ValueRepresentation();

    CTinyFormula m_to;
    CTinyFormula m_from;
    IFeature* m_pValueNode = nullptr;
    ITinyInteger* m_pValue = nullptr;
    ITinyEnum* m_pValueEnum = nullptr;
    ITinyFloat* m_pValueFloat = nullptr;
    tyx::CString m_pValueName;

private:
    bool m_integerKind;
    STinyFormulaSource m_source;
    const TiXmlElement* m_toText = nullptr;
    const TiXmlElement* m_fromText = nullptr;
};

class CTinyConverter : public TCheckedFloat<CTinyConverterBase> {
public:
    CTinyConverter() : TCheckedNumber(ftFloat, false) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(ValueNode()); }
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override;
    double InternalMin() override;
    double InternalInc() override;
    bool hasIncrement() override { return true; }
    ERepresentation representation() override { return ValueRepresentation(); }
};

class CTinyIntConverter : public TCheckedInteger<CTinyConverterBase> {
public:
    CTinyIntConverter() : TCheckedNumber(ftInteger, true) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(ValueNode()); }
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override;
    std::int64_t InternalMin() override;
    std::int64_t InternalInc() override;
    ERepresentation representation() override { return ValueRepresentation(); }

private:
    // The from-formula's image of one of the node's limits, held within the 64-bit range.
    std::int64_t LimitImage(int which);
};

// A "Constant" element's value: floating-point when its text holds a ".", an integer otherwise.
STinyFormulaVar FormulaConstant(const tyx::CString& text);
// The "Name" attribute of an element, "" when it has none.
const char* NameAttribute(const TiXmlElement* e);

} // namespace tyx::cam::gic

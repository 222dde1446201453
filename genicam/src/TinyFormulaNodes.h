#pragma once
// The interpreter's formula kinds: the read-only SwissKnife and IntSwissKnife, and the two-way
// Converter and IntConverter that present another node through a forward and a backward
// formula.
#include "TinyNodeKinds.h"

namespace tyx::cam::gic {

class CTinySwissKnife : public TCheckedFloat<CTinyFeature> {
public:
    CTinySwissKnife() : TCheckedNumber(ftFloat, amRO) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override { return 1.7976931348623157e308; }
    double InternalMin() override { return -1.7976931348623157e308; }
    double InternalInc() override { return 1.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repPureNumber; }

private:
    CTinyFormula m_formula;
};

class CTinyIntSwissKnife : public TCheckedInteger<CTinyFeature> {
public:
    CTinyIntSwissKnife() : TCheckedNumber(ftInteger, amRO) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override { return INT64_MAX; }
    std::int64_t InternalMin() override { return INT64_MIN; }
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }

private:
    CTinyFormula m_formula;
};

// An empty IntSwissKnife, read-only: the inline address formula of a register.
CTinyIntSwissKnife* NewTinyIntSwissKnife();

// What the two converters share: both formulas and the node behind pValue. The node is an
// integer node; a float node is accepted as well and then receives floating-point values.
class CTinyConverterBase : public CTinyFeature {
protected:
    CTinyConverterBase(EFeatureType kind) : CTinyFeature(kind) {}
    const TiXmlElement* LoadConverter(const TiXmlElement* element, TTinyFeatureList& features,
                                      bool integerKind);
    void FixupConverter(const TTinyFeatureMap& map);
    IFeature* ValueNode() const;
    // The from-formula applied to x (the pValue node's value or one of its limits).
    STinyFormulaVar From(STinyFormulaVar x);
    // The to-formula applied to the value being written, handed to the pValue node.
    void WriteThrough(STinyFormulaVar from);
    STinyFormulaVar ValueOf(int which);
    ERepresentation ValueRepresentation();

    CTinyFormula m_to;
    CTinyFormula m_from;
    ITinyInteger* m_pValue = nullptr;
    ITinyFloat* m_pValueFloat = nullptr;
    tyx::CString m_pValueName;
};

class CTinyConverter : public TCheckedFloat<CTinyConverterBase> {
public:
    CTinyConverter() : TCheckedNumber(ftFloat) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(ValueNode()); }
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override {
        return LoadConverter(element, features, false);
    }
    void Fixup(const TTinyFeatureMap& map) override { FixupConverter(map); }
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
    CTinyIntConverter() : TCheckedNumber(ftInteger) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(ValueNode()); }
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override {
        return LoadConverter(element, features, true);
    }
    void Fixup(const TTinyFeatureMap& map) override { FixupConverter(map); }
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override;
    std::int64_t InternalMin() override;
    std::int64_t InternalInc() override;
    ERepresentation representation() override { return ValueRepresentation(); }
};

// A "Constant" element's value: floating-point when its text holds a ".", an integer otherwise.
STinyFormulaVar FormulaConstant(const tyx::CString& text);
// The "Name" attribute of an element, "" when it has none.
const char* NameAttribute(const TiXmlElement* e);

} // namespace tyx::cam::gic

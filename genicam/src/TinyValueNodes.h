#pragma once
// The interpreter's value kinds: nodes that hold their value in memory or in another node
// (Category, Integer, Float, Boolean, Command, Enumeration with its entries, String).
#include "TinyIndexedValue.h"

namespace tyx::cam::gic {

class CTinyCategory : public CTinyFeature, public virtual ICategory {
public:
    CTinyCategory() : CTinyFeature(ftCategory) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    tyx::TSharedPtr<IFeature> feature(std::uint32_t index) override;
    std::uint32_t featureCount() override { return static_cast<std::uint32_t>(m_members.size()); }
    // Drops the members. Categories hold their members shared, so categories that list each other
    // (or themselves) in a malformed description would keep one another alive: the node map
    // releases every category's members when it goes.
    void ReleaseMembers() { m_members.clear(); }

private:
    tyx::TArray<tyx::TSharedPtr<IFeature>> m_members;
    tyx::TArray<tyx::CString> m_memberNames;
};

class CTinyInteger : public TCheckedInteger<CTinyFeature> {
public:
    CTinyInteger() : TCheckedNumber(ftInteger) {}
    EFeatureAccessMode accessMode() override {
        return CombinedAccessMode(m_indexed.active() ? m_indexed.SelectedNode() : m_pValue);
    }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override;
    std::int64_t InternalMin() override;
    std::int64_t InternalInc() override;
    ERepresentation representation() override { return static_cast<ERepresentation>(m_representation); }

private:
    std::int64_t m_value = 0;
    std::int64_t m_min = INT64_MIN;
    std::int64_t m_max = INT64_MAX;
    std::int64_t m_inc = 1;
    ITinyInteger* m_pValue = nullptr;
    ITinyInteger* m_pMin = nullptr;
    ITinyInteger* m_pMax = nullptr;
    ITinyInteger* m_pInc = nullptr;
    tyx::CString m_pValueName, m_pMinName, m_pMaxName, m_pIncName;
    std::uint32_t m_representation = repPureNumber;
    // Which limits the element gave itself; the others come from the pValue node.
    bool m_hasMin = false, m_hasMax = false, m_hasInc = false;
    TTinyIndexedValue<std::int64_t> m_indexed;
};

class CTinyFloat : public TCheckedFloat<CTinyFeature> {
public:
    CTinyFloat() : TCheckedNumber(ftFloat) {}
    EFeatureAccessMode accessMode() override {
        return CombinedAccessMode(m_indexed.active() ? m_indexed.SelectedNode() : m_pValue);
    }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override;
    double InternalMin() override;
    double InternalInc() override;
    bool hasIncrement() override { return m_hasIncrement; }
    ERepresentation representation() override { return static_cast<ERepresentation>(m_representation); }

private:
    double m_value = 0.0;
    double m_min = -1.7976931348623157e308;
    double m_max = 1.7976931348623157e308;
    double m_inc = 1.0;
    ITinyFloat* m_pValue = nullptr;
    ITinyFloat* m_pMin = nullptr;
    ITinyFloat* m_pMax = nullptr;
    ITinyFloat* m_pInc = nullptr;
    tyx::CString m_pValueName, m_pMinName, m_pMaxName, m_pIncName;
    bool m_hasIncrement = false;
    std::uint32_t m_representation = repPureNumber;
    // Which limits the element gave itself; the others come from the pValue node.
    bool m_hasMin = false, m_hasMax = false;
    TTinyIndexedValue<double> m_indexed;
};

class CTinyBoolean : public TCheckedBoolean<CTinyFeature> {
public:
    CTinyBoolean() : TCheckedValue(ftBoolean) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(m_pValue); }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    bool InternalValue() override;
    void InternalSetValue(bool value) override;

private:
    std::int64_t m_offValue = 0;
    std::int64_t m_onValue = 1;
    ITinyInteger* m_pValue = nullptr;
    std::int64_t m_value = 0;
    tyx::CString m_pValueName;
};

class CTinyCommand : public TCheckedCommand<CTinyFeature> {
public:
    CTinyCommand() : TCheckedCommand(ftCommand) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(m_pValue); }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    void InternalExecute() override;
    bool InternalIsDone() override;

private:
    std::int64_t CommandNumber();

    std::int64_t m_value = 0;
    std::int64_t m_commandValue = 1;
    ITinyInteger* m_pValue = nullptr;
    ITinyInteger* m_pCommandValue = nullptr;
    tyx::CString m_pValueName, m_pCommandValueName;
};

class CTinyEnumEntry : public CTinyFeature, public virtual IEnumEntry {
public:
    CTinyEnumEntry() : CTinyFeature(ftOther) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    tyx::CString description() override { return CTinyFeature::description(); }
    tyx::CString name() override { return CTinyFeature::name(); }
    tyx::CString tooltip() override { return CTinyFeature::tooltip(); }
    std::int64_t value() override { return m_value; }
    EVisibility visibility() override { return CTinyFeature::visibility(); }
    bool isAvailable() override { return CTinyFeature::isAvailable(); }

private:
    std::int64_t m_value = 0;
};

class CTinyEnum : public TCheckedEnum<CTinyFeature> {
public:
    CTinyEnum() : TCheckedEnum(ftEnum) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(m_pValue); }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    tyx::CString InternalValueString() override;
    void InternalSetValueString(const char* value) override;
    tyx::TSharedPtr<IEnumEntry> InternalEntry(const char* name) override;
    std::uint32_t entryCount() override { return static_cast<std::uint32_t>(m_entries.size()); }
    tyx::TSharedPtr<IEnumEntry> entry(std::uint32_t index) override;

private:
    tyx::TArray<tyx::TSharedPtr<IEnumEntry>> m_entries;
    // The same entries as nodes, for their resolution.
    tyx::TArray<CTinyEnumEntry*> m_entryNodes;
    std::int64_t m_value = 0;
    ITinyInteger* m_pValue = nullptr;
    tyx::CString m_pValueName;
};

// A text in memory, or the text of the string node behind pValue.
class CTinyString : public TCheckedString<CTinyFeature> {
public:
    CTinyString() : TCheckedValue(ftString) {}
    EFeatureAccessMode accessMode() override { return CombinedAccessMode(m_pValue); }
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    tyx::CString InternalValue() override;
    void InternalSetValue(const char* value) override;

private:
    tyx::CString m_value;
    ITinyString* m_pValue = nullptr;
    tyx::CString m_pValueName;
};

// Representation words of integers ("Linear" … "MACAddress"); other text raises error.
std::uint32_t ParseRepresentation(const char* text, bool floatKind);

} // namespace tyx::cam::gic

// Enumeration and its entries: a number (in memory or behind pValue) named by the entries.
#include "TinyValueNodes.h"

#include "tyx/Exceptions.h"

namespace tyx::cam::gic {

bool CTinyEnumEntry::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementInt(c);
        return true;
    case elNumericValue:
    case elSymbolic:
    case elIsSelfClearing:
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

bool CTinyEnum::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elEnumEntry: {
        auto* entry = new CTinyEnumEntry;
        tyx::TSharedPtr<IEnumEntry> holder(entry);
        entry->Load(c, features);
        m_entries.push_back(holder);
        m_entryNodes.push_back(entry);
        return true;
    }
    case elValue:
        m_value = ElementInt(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elpSelected:
        m_selectedNames.push_back(ElementText(c));
        return true;
    case elPollingTime:
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyEnum::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyInteger>(map, m_pValueName);
    for (CTinyEnumEntry* entry : m_entryNodes)
        entry->Fixup(map);
}

std::int64_t CTinyEnum::InternalValue() {
    return Remembered<std::int64_t>(CTinyAccessMemo::wValue, [&] {
        CTinyDepthGuard guard(this);
        if (m_pValue)
            m_value = m_pValue->InternalValue();
        return m_value;
    });
}

void CTinyEnum::InternalSetValue(std::int64_t value) {
    CTinyDepthGuard guard(this);
    m_value = value;
    if (m_pValue)
        m_pValue->InternalSetValue(value);
    CheckInvalidatedByWrite();
}

tyx::CString CTinyEnum::InternalValueString() {
    const std::int64_t v = InternalValue();
    for (const auto& e : m_entries)
        if (e->value() == v)
            return e->name();
    tyx::ThrowRuntimeException("Enum entry with value %lld does not exist.", static_cast<long long>(v));
}

void CTinyEnum::InternalSetValueString(const char* value) {
    for (const auto& e : m_entries) {
        if (e->name().Equals(value ? value : "")) {
            InternalSetValue(e->value());
            return;
        }
    }
    tyx::ThrowRuntimeException("Enum entry with name %s does not exist.", value ? value : "");
}

tyx::TSharedPtr<IEnumEntry> CTinyEnum::entry(std::uint32_t index) {
    return index < m_entries.size() ? m_entries[index] : tyx::TSharedPtr<IEnumEntry>();
}

tyx::TSharedPtr<IEnumEntry> CTinyEnum::InternalEntry(const char* name) {
    for (const auto& e : m_entries)
        if (e->name().Equals(name ? name : ""))
            return e;
    tyx::ThrowRuntimeException("Enum entry with name %s does not exist.", name ? name : "");
}

} // namespace tyx::cam::gic

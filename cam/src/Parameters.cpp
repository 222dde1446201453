#include "tyx/cam/Parameters.h"

#include "tyx/ConfigStore.h"

namespace tyx::cam {

namespace {

struct SEditLevelText {
    CParameters::EEditLevel level;
    const char* text;
};

// In the order the parser tries them: "CustomSelect" before "Custom".
constexpr SEditLevelText kEditLevelTexts[] = {
    {CParameters::Always, "Always"}, {CParameters::CustomSelect, "CustomSelect"},
    {CParameters::Custom, "Custom"}, {CParameters::Internal, "Internal"},
    {CParameters::Never, "Never"},
};

constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

// The entry a lookup that misses answers from a read-only list.
const CParameters::CEntry& ConstEmptyEntry() {
    static const CParameters::CEntry empty;
    return empty;
}

} // namespace

CParameters::CEntry::CEntry() = default;

CParameters::CEntry::CEntry(const CString& name, const CString& displayName, const CString& description,
                            EEditLevel editLevel, const CVariant& value)
    : m_value(value), name(name), displayName(displayName), description(description), editLevel(editLevel),
      exists(true) {}

CVariant CParameters::CEntry::setValue(const CVariant& v) {
    m_value.setValue(v);
    return m_value;
}

bool CParameters::CEntry::EquivalentTo(const CEntry& other) const {
    if (!name.Equals(other.name) || !displayName.Equals(other.displayName) ||
        !description.Equals(other.description) || editLevel != other.editLevel ||
        m_value.getType() != other.m_value.getType())
        return false;
    if (m_value.getType() != CVariant::typeEnum)
        return true;
    const int count = m_value.GetEnumCount();
    if (count != other.m_value.GetEnumCount())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!m_value.GetEnumName(i).Equals(other.m_value.GetEnumName(i)) ||
            m_value.GetEnumValue(i) != other.m_value.GetEnumValue(i))
            return false;
    }
    return true;
}

std::uint32_t CParameters::count() const {
    return static_cast<std::uint32_t>(m_entries.size());
}

CParameters::CEntry& CParameters::EmptyEntry() {
    // A caller may have changed the stand-in through an earlier miss; every miss starts afresh.
    m_empty = CEntry();
    return m_empty;
}

CParameters::CEntry& CParameters::GetAt(std::uint32_t index) {
    if (index >= m_entries.size())
        return EmptyEntry();
    return m_entries[index];
}

const CParameters::CEntry& CParameters::GetAt(std::uint32_t index) const {
    if (index >= m_entries.size())
        return ConstEmptyEntry();
    return m_entries[index];
}

CParameters::CEntry& CParameters::operator[](const CString& name) {
    const std::uint32_t index = IndexFromName(name);
    return index == kNotFound ? EmptyEntry() : m_entries[index];
}

const CParameters::CEntry& CParameters::operator[](const CString& name) const {
    const std::uint32_t index = IndexFromName(name);
    return index == kNotFound ? ConstEmptyEntry() : m_entries[index];
}

std::uint32_t CParameters::IndexFromName(const CString& name) const {
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.Equals(name))
            return i;
    return kNotFound;
}

bool CParameters::Exists(const CString& name) const {
    return (*this)[name].exists;
}

bool CParameters::Add(const CEntry& entry) {
    if (Exists(entry.name))
        return false;
    CEntry copy(entry);
    copy.exists = true;
    m_entries.Add(copy); // a failure to grow is swallowed
    return true;
}

void CParameters::RemoveAll() {
    m_entries.clear();
}

void CParameters::set(const CParameters& other) {
    for (const CEntry& source : other.m_entries) {
        const std::uint32_t index = IndexFromName(source.name);
        if (index != kNotFound && m_entries[index].exists)
            m_entries[index].setValue(source.value());
    }
}

bool CParameters::Save(IConfigStore& store) const {
    store.SetDWORD("Count", count());
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        const CEntry& entry = m_entries[i];
        store.cdin("[%02u]", i);
        store.SetString("Name", entry.name);
        store.SetString("DisplayName", entry.displayName);
        store.SetString("Description", entry.description);
        store.SetString("EditLevel", EditLevelToString(entry.editLevel));
        store.cdin("Value");
        entry.value().Save(store);
        store.cdout();
        store.cdout();
    }
    return true;
}

bool CParameters::Load(IConfigStore& store) {
    RemoveAll();
    const std::uint32_t declared = store.GetDWORD("Count", 0);
    if (declared == 0)
        return true;
    // The count comes from the file: read no more entries than there are nodes to hold them, and
    // skip an entry whose node is missing instead of creating it in the store being read.
    const std::uint32_t nodes = static_cast<std::uint32_t>(store.GetNodeNames().size());
    const std::uint32_t n = declared < nodes ? declared : nodes;
    for (std::uint32_t i = 0; i < n; ++i) {
        const CString node = strprintf("[%02u]", i);
        if (!store.HasNode(node) || !store.cdinNode(node))
            continue;
        const CEntry defaults;
        const CString name = store.GetString("Name", defaults.name);
        const CString displayName = store.GetString("DisplayName", defaults.displayName);
        const CString description = store.GetString("Description", defaults.description);
        const EEditLevel level =
            ParseEditLevel(store.GetString("EditLevel", EditLevelToString(defaults.editLevel)));
        CVariant value;
        if (store.HasNode("Value") && store.cdinNode("Value")) {
            value.Load(store);
            store.cdout();
        }
        const CEntry entry(name, displayName, description, level, value); // exists
        m_entries.Add(entry);
        store.cdout();
    }
    return true;
}

CParameters::EEditLevel CParameters::ParseEditLevel(const CString& text) {
    for (const SEditLevelText& t : kEditLevelTexts)
        if (text.EqualsNoCase(t.text))
            return t.level;
    return Internal;
}

CString CParameters::EditLevelToString(EEditLevel level) {
    for (const SEditLevelText& t : kEditLevelTexts)
        if (t.level == level)
            return t.text;
    return "Internal";
}

} // namespace tyx::cam

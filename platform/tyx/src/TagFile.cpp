// Tag definitions and the matching of concrete tag names against them.
#include "tyx/TagFile.h"

#include "tyx/SAFFile.h"

#include <charconv>
#include <string>

namespace tyx {

namespace {

// Folds ASCII letters only and does not depend on the locale; other bytes come back unchanged.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// Matches name against a definition; values receives the numbers of the placeholders. A preset
// suffix "_<digit>" may follow the whole definition.
bool Match(std::string_view pattern, std::string_view name, TArray<int>* values) {
    TArray<int> found;
    std::size_t p = 0, n = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '%') {
            // The text between the percent signs is only a label and is skipped. A definition with
            // an unpaired percent sign matches nothing.
            const std::size_t close = pattern.find('%', p + 1);
            if (close == std::string_view::npos)
                return false;
            std::size_t digits = 0;
            // At most 9 digits are taken, so the largest value is 999999999, which fits an int. A
            // tenth digit is left over and has to match what follows.
            while (n + digits < name.size() && name[n + digits] >= '0' && name[n + digits] <= '9' &&
                   digits < 9)
                ++digits;
            if (digits == 0)
                return false;
            int v = 0;
            std::from_chars(name.data() + n, name.data() + n + digits, v);
            found.push_back(v);
            n += digits;
            p = close + 1;
            continue;
        }
        if (n >= name.size() || Upper(pattern[p]) != Upper(name[n]))
            return false;
        ++p;
        ++n;
    }
    const std::string_view rest = name.substr(n);
    if (!rest.empty() && !(rest.size() == 2 && rest[0] == '_' && rest[1] >= '0' && rest[1] <= '9'))
        return false;
    // Written only on a full match, so a failed one leaves the caller's array as it was.
    if (values)
        *values = found;
    return true;
}

CString TagText(const std::string& s) {
    return CString(s.data(), static_cast<long long>(s.size()));
}

} // namespace

CTagEntry::CTagEntry(const CString& name, const CString& description, UNITS units, std::int32_t dataType,
                     std::int32_t textValuesMode, const TArray<CString>& textValues)
    : m_name(name), m_description(description), m_units(units), m_dataType(dataType),
      m_textMode(textValuesMode), m_textValues(textValues) {}

// Names are compared exactly here, including case, unlike in Match.
bool operator==(const CTagEntry& a, const CTagEntry& b) {
    if (a.m_name.view() != b.m_name.view() || a.m_description.view() != b.m_description.view() ||
        a.m_units != b.m_units || a.m_dataType != b.m_dataType || a.m_textMode != b.m_textMode ||
        a.m_textValues.size() != b.m_textValues.size())
        return false;
    for (std::size_t i = 0; i < a.m_textValues.size(); ++i)
        if (a.m_textValues[i].view() != b.m_textValues[i].view())
            return false;
    return true;
}

// Order counts: the same entries in another sequence compare unequal, just as their indexes would
// differ.
bool operator==(const CTagFile& a, const CTagFile& b) {
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    for (std::size_t i = 0; i < a.m_entries.size(); ++i)
        if (!(a.m_entries[i] == b.m_entries[i]))
            return false;
    return true;
}

// Leaves index untouched when nothing matches. With "PT%Index%" listed before "PT1", the name
// "PT1" fits both and the later, exact definition is chosen.
bool CTagFile::FindTag(const CString& name, int& index) const {
    // A definition without placeholders wins over one with (an exact name over a pattern).
    int patterned = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string_view pattern = m_entries[i].GetName().view();
        if (!Match(pattern, name.view(), nullptr))
            continue;
        // No later entry can beat a definition without placeholders, so the search ends here.
        if (pattern.find('%') == std::string_view::npos) {
            index = static_cast<int>(i);
            return true;
        }
        // Among definitions with placeholders the first in the table wins, so their order matters.
        if (patterned < 0)
            patterned = static_cast<int>(i);
    }
    if (patterned < 0)
        return false;
    index = patterned;
    return true;
}

// Takes an index as found by FindTag. A definition without placeholders gives true with empty
// values, so an empty array alone does not mean failure.
bool CTagFile::GetVars(const CString& name, int index, TArray<int>& values) const {
    values.clear();
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return false;
    return Match(m_entries[index].GetName().view(), name.view(), &values);
}

// Writes five tags per entry in a fixed order, then one TEXT tag for each text value. Load checks
// the same names at the same offsets, so the two must change together.
bool CTagFile::Save(IFileSystem* fs, const CString& path) const {
    CSAFFile saf;
    for (const CTagEntry& e : m_entries) {
        saf.AddTag("TAG", e.GetName());
        saf.AddTag("DESC", e.GetDescription());
        saf.AddTag("UNITS", TagText(std::to_string(e.GetUnits())));
        saf.AddTag("TYPE", TagText(std::to_string(e.GetDataType())));
        saf.AddTag("TEXTMODE", TagText(std::to_string(e.GetTextValuesMode())));
        for (unsigned i = 0; i < e.nTextValues(); ++i)
            saf.AddTag("TEXT", e.GetTextValue(i));
    }
    return saf.Save(fs, path, true);
}

// Replaces the whole table or, on any failure, leaves it as it was. A file with no tags loads as
// an empty table.
bool CTagFile::Load(IFileSystem* fs, const CString& path) {
    CSAFFile saf;
    if (!saf.Load(fs, path))
        return false;
    TArray<CTagEntry> entries;
    // The whole text must be a number: "12" passes, while "12 ", "+12" and an empty value are
    // refused.
    auto number = [](const CString& text, std::int32_t& out) {
        const auto v = text.view();
        const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
        return r.ec == std::errc() && r.ptr == v.data() + v.size();
    };
    for (unsigned i = 0; i < saf.nTags();) {
        // An entry needs the tags i to i + 4, so this bound must be tested before the later ones
        // are read. With 5 tags in all, i = 0 passes; with 4 it fails.
        if (!saf.tag(i).name.Equals(CString("TAG")) || i + 4 >= saf.nTags())
            return false;
        const CString name = saf.tag(i).value;
        std::int32_t units = 0, type = 0, mode = 0;
        if (!saf.tag(i + 1).name.Equals(CString("DESC")) || !saf.tag(i + 2).name.Equals(CString("UNITS")) ||
            !saf.tag(i + 3).name.Equals(CString("TYPE")) ||
            !saf.tag(i + 4).name.Equals(CString("TEXTMODE")) || !number(saf.tag(i + 2).value, units) ||
            !number(saf.tag(i + 3).value, type) || !number(saf.tag(i + 4).value, mode) || units < 0 ||
            mode < 0 || mode > 2 || name.empty())
            return false;
        const CString description = saf.tag(i + 1).value;
        i += 5;
        TArray<CString> texts;
        // Takes TEXT tags up to the next other tag, which must then be the TAG of a new entry.
        // There may be none.
        while (i < saf.nTags() && saf.tag(i).name.Equals(CString("TEXT")))
            texts.push_back(saf.tag(i++).value);
        entries.push_back(
            CTagEntry(name, description, static_cast<CTagEntry::UNITS>(units), type, mode, texts));
    }
    // Assigned only after every entry has parsed.
    m_entries = entries;
    return true;
}

// Built on the first call and then shared. C++ makes the initialization of a local static run once
// even if several threads arrive together, and the table is const afterwards.
const CTagFile& GetTagFile() {
    static const CTagFile table = [] {
        CTagFile t;
        using E = CTagEntry;
        t.AddTagEntry(E("TPFACT", "TP factor of the calibration", E::UnitsNone, E::TypeDouble));
        t.AddTagEntry(E("SLTRNG", "Slant range", E::UnitsMeters, E::TypeDouble));
        t.AddTagEntry(
            E("IHFOV", "Horizontal instantaneous field of view", E::UnitsMicroradians, E::TypeDouble));
        t.AddTagEntry(
            E("IVFOV", "Vertical instantaneous field of view", E::UnitsMicroradians, E::TypeDouble));
        t.AddTagEntry(E("SBPLO", "Lower end of the bandpass override", E::UnitsMicrons, E::TypeDouble));
        t.AddTagEntry(E("SBPUP", "Upper end of the bandpass override", E::UnitsMicrons, E::TypeDouble));
        t.AddTagEntry(E("BANDLO", "Lower end of the spectral band", E::UnitsNone, E::TypeDouble));
        t.AddTagEntry(E("BANDHI", "Upper end of the spectral band", E::UnitsNone, E::TypeDouble));
        t.AddTagEntry(E("NPAGES", "Number of calibrated presets", E::UnitsNone, E::TypeInt32));
        t.AddTagEntry(E("ORDER", "Fit order of counts to radiance", E::UnitsNone, E::TypeInt32));
        // One definition serves all coefficients: "COEF0" and "COEF7" both find it, and GetVars
        // returns the 0 or the 7.
        t.AddTagEntry(E("COEF%Index%", "Fit coefficient of counts to radiance", E::UnitsNone, E::TypeDouble));
        t.AddTagEntry(E("TMIN", "Lower end of the calibrated range", E::UnitsKelvin, E::TypeDouble));
        t.AddTagEntry(E("TMAX", "Upper end of the calibrated range", E::UnitsKelvin, E::TypeDouble));
        t.AddTagEntry(E("BKGND", "Background counts", E::UnitsNone, E::TypeDouble));
        t.AddTagEntry(E("PT%Index%", "Calibration point", E::UnitsNone, E::TypeText));
        t.AddTagEntry(E("DATA", "Data block", E::UnitsNone, E::TypeText));
        t.AddTagEntry(E("HDSIZE", "Header size", E::UnitsNone, E::TypeUInt32));
        TArray<CString> yesNo;
        yesNo.push_back("YES");
        yesNo.push_back("NO");
        t.AddTagEntry(E("SBPOVR", "Bandpass override in use", E::UnitsNone, E::TypeText, 1, yesNo));
        // The underscore before the placeholder is literal, so in "TEMP_2_1" the sub-frame is 2
        // and "_1" is the preset suffix.
        t.AddTagEntry(E("TEMP_%Sub-Frame%", "Temperature of a sub-frame", E::UnitsNone, E::TypeDouble));
        return t;
    }();
    return table;
}

} // namespace tyx

// Text forms of the export enumerations, the values of the settings store: parsed
// case-sensitively, with a fixed value for text that names nothing.
#include "tyxir/export/ExportSettings.h"

#include "ExportFormats.h"

#include <array>
#include <utility>

namespace {

// Converts enumeration values to text and back by searching small tables from the front. The two
// location enumerations share the Parse and Text templates, while formats are looked up in the
// rows of exportformats. Each table serves both directions, so a listed location that was written
// as text reads back as itself.
const QString kUnknown = QStringLiteral("Unk");

// The caller supplies the fallback, so a failed search can't be told from text that names that
// same value: "append" doesn't match "Append" and yields the overlay location.
template <typename E, std::size_t N>
E Parse(const std::array<std::pair<E, const char*>, N>& table, const QString& text, E fallback) {
    for (const auto& [value, name] : table)
        if (text == QLatin1String(name))
            return value;
    return fallback;
}

template <typename E, std::size_t N>
QString Text(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [entry, name] : table)
        if (entry == value)
            return QString::fromLatin1(name);
    return kUnknown;
}

// saveSettings writes these strings to the store, so renaming one makes values stored earlier read
// as the overlay location.
constexpr std::array<std::pair<ExportEnums::ETIMESTAMP_LOCATION, const char*>, 3> kTimestampLocations{{
    {ExportEnums::TIMESTAMP_OVERLAY, "Overlay"},
    {ExportEnums::TIMESTAMP_APPEND, "Append"},
    {ExportEnums::TIMESTAMP_MERGE_WITH_CLASSIFICATION, "MergeWithClassification"},
}};

constexpr std::array<std::pair<ExportEnums::ECOLORBAR_LOCATION, const char*>, 2> kColorBarLocations{{
    {ExportEnums::COLORBAR_OVERLAY, "Overlay"},
    {ExportEnums::COLORBAR_APPEND, "Append"},
}};

} // namespace

// loadSettings passes the current format's text when the key is absent, so the radiometric JPEG
// fallback is for text that matches no row.
ExportEnums::EEXPORT_FORMAT ParseExportFormat(const QString& text) {
    for (const auto& row : exportformats::kFormats)
        if (text == QLatin1String(row.text))
            return row.format;
    return ExportEnums::FORMAT_RADIOMETRIC_JPEG;
}

QString ExportFormatToString(ExportEnums::EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row ? QString::fromLatin1(row->text) : kUnknown;
}

ExportEnums::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& text) {
    return Parse(kTimestampLocations, text, ExportEnums::TIMESTAMP_OVERLAY);
}

QString TimestampLocationToString(ExportEnums::ETIMESTAMP_LOCATION location) {
    return Text(kTimestampLocations, location);
}

ExportEnums::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& text) {
    return Parse(kColorBarLocations, text, ExportEnums::COLORBAR_OVERLAY);
}

QString ColorBarLocationToString(ExportEnums::ECOLORBAR_LOCATION location) {
    return Text(kColorBarLocations, location);
}

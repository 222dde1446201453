// Text forms of the export enumerations, the values of the settings store: parsed
// case-sensitively, with a fixed value for text that names nothing.
#include "tyxir/export/ExportSettings.h"

#include "ExportFormats.h"

#include <array>
#include <utility>

namespace {

const QString kUnknown = QStringLiteral("Unk");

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

constexpr std::array<std::pair<ExportModel::ETIMESTAMP_LOCATION, const char*>, 3> kTimestampLocations{{
    {ExportModel::TIMESTAMP_OVERLAY, "Overlay"},
    {ExportModel::TIMESTAMP_APPEND, "Append"},
    {ExportModel::TIMESTAMP_MERGE_WITH_CLASSIFICATION, "MergeWithClassification"},
}};

constexpr std::array<std::pair<ExportModel::ECOLORBAR_LOCATION, const char*>, 2> kColorBarLocations{{
    {ExportModel::COLORBAR_OVERLAY, "Overlay"},
    {ExportModel::COLORBAR_APPEND, "Append"},
}};

} // namespace

ExportModel::EEXPORT_FORMAT ParseExportFormat(const QString& text) {
    for (const auto& row : exportformats::kFormats)
        if (text == QLatin1String(row.text))
            return row.format;
    return ExportModel::FORMAT_RADIOMETRIC_JPEG;
}

QString ExportFormatToString(ExportModel::EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row ? QString::fromLatin1(row->text) : kUnknown;
}

ExportModel::ETIMESTAMP_LOCATION ParseTimestampLocation(const QString& text) {
    return Parse(kTimestampLocations, text, ExportModel::TIMESTAMP_OVERLAY);
}

QString TimestampLocationToString(ExportModel::ETIMESTAMP_LOCATION location) {
    return Text(kTimestampLocations, location);
}

ExportModel::ECOLORBAR_LOCATION ParseColorBarLocation(const QString& text) {
    return Parse(kColorBarLocations, text, ExportModel::COLORBAR_OVERLAY);
}

QString ColorBarLocationToString(ExportModel::ECOLORBAR_LOCATION location) {
    return Text(kColorBarLocations, location);
}

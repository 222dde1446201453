// The export modes and formats that fit the attached document, and their display texts.
#include "tyxir/export/ExportModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace {

using M = ExportModel;

// A format offered in a mode when the document's conditions hold: `data` needs the root model's
// data-export capability, `counts` a document in counts.
struct SOffer {
    M::EEXPORT_MODE mode;
    M::EEXPORT_FORMAT format;
    bool data;
    bool counts;
};

// Per mode, in the order the dialog lists them. FORMAT_BMP is never offered.
constexpr std::array<SOffer, 28> kOffers{{
    {M::MODE_CURRENT_IMAGE, M::FORMAT_JPEG, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_RADIOMETRIC_JPEG, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_PNG, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_PNG_DATA_COUNTS, false, true},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_PNG_DATA_SCALED, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_TIFF, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_TIFF_DATA_COUNTS, false, true},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_TIFF_DATA_SCALED, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_TIFF_DATA, false, false},
    {M::MODE_CURRENT_IMAGE, M::FORMAT_CSV, false, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_JPEG, false, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_RADIOMETRIC_JPEG, false, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG, false, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG_DATA_COUNTS, true, true},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG_DATA_SCALED, true, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF, false, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_COUNTS, true, true},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA_SCALED, true, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA, true, false},
    {M::MODE_MULTIPLE_IMAGES, M::FORMAT_CSV, true, false},
    {M::MODE_MOVIE, M::FORMAT_TIFF, false, false},
    {M::MODE_MOVIE, M::FORMAT_TIFF_DATA_COUNTS, true, true},
    {M::MODE_MOVIE, M::FORMAT_TIFF_DATA_SCALED, true, false},
    {M::MODE_MOVIE, M::FORMAT_TIFF_DATA, true, false},
    {M::MODE_MOVIE, M::FORMAT_MP4, false, false},
    {M::MODE_MOVIE, M::FORMAT_WEBM, false, false},
    {M::MODE_MOVIE, M::FORMAT_AVI, true, false},
    {M::MODE_QMT_PLAYER, M::FORMAT_QMT, false, false},
}};

constexpr std::array<const char*, 4> kModeTexts{{
    QT_TRANSLATE_NOOP("ExportModel", "Current Image"),
    QT_TRANSLATE_NOOP("ExportModel", "Multiple Images"),
    QT_TRANSLATE_NOOP("ExportModel", "Movie"),
    QT_TRANSLATE_NOOP("ExportModel", "QMT Player"),
}};

// By format value.
constexpr std::array<const char*, 15> kFormatTexts{{
    QT_TRANSLATE_NOOP("ExportModel", "JPEG"),
    QT_TRANSLATE_NOOP("ExportModel", "JPEG (Radiometric)"),
    QT_TRANSLATE_NOOP("ExportModel", "Portable Network Graphic (PNG)"),
    QT_TRANSLATE_NOOP("ExportModel", "Portable Network Graphic (PNG, 16-bit counts)"),
    QT_TRANSLATE_NOOP("ExportModel", "Portable Network Graphic (PNG, 16-bit scaled)"),
    QT_TRANSLATE_NOOP("ExportModel", "TIFF"),
    QT_TRANSLATE_NOOP("ExportModel", "TIFF (16-bit counts)"),
    QT_TRANSLATE_NOOP("ExportModel", "TIFF (16-bit scaled)"),
    QT_TRANSLATE_NOOP("ExportModel", "TIFF (32-bit floating point)"),
    QT_TRANSLATE_NOOP("ExportModel", "Comma Separated Value (CSV)"),
    QT_TRANSLATE_NOOP("ExportModel", "H.264 Movie (MP4)"),
    QT_TRANSLATE_NOOP("ExportModel", "WebM Movie"),
    QT_TRANSLATE_NOOP("ExportModel", "QMT Player"),
    QT_TRANSLATE_NOOP("ExportModel", "Windows Bitmap (BMP)"),
    QT_TRANSLATE_NOOP("ExportModel", "Uncompressed AVI"),
}};

// The translated texts of `values`, skipping a value outside the table.
template <typename E, std::size_t N>
QStringList Texts(const QList<E>& values, const std::array<const char*, N>& table) {
    QStringList texts;
    for (E value : values)
        if (value >= 0 && static_cast<std::size_t>(value) < N)
            texts << QCoreApplication::translate("ExportModel", table[static_cast<std::size_t>(value)]);
    return texts;
}

} // namespace

QStringList ExportModel::availableExportModeStrings() const {
    return Texts(m_availableExportModes, kModeTexts);
}

QStringList ExportModel::availableExportFormatStrings() const {
    return Texts(m_availableExportFormats, kFormatTexts);
}

void ExportModel::CheckAvailableExportModes() {
    DocumentModel* doc = documentModel();
    QList<EEXPORT_MODE> modes{MODE_CURRENT_IMAGE};
    if (doc && !doc->isLive())
        modes << MODE_MULTIPLE_IMAGES << MODE_MOVIE << MODE_QMT_PLAYER;
    if ((!doc || doc->isLive()) && exportMode() != MODE_CURRENT_IMAGE)
        setExportMode(MODE_CURRENT_IMAGE);
    setAvailableExportModes(modes);
}

void ExportModel::setAvailableExportModes(const QList<EEXPORT_MODE>& modes) {
    if (modes == m_availableExportModes)
        return;
    m_availableExportModes = modes;
    emit availableExportModesChanged();
    emit exportModeIndexChanged();
}

void ExportModel::CheckAvailableExportFormats() {
    DocumentModel* doc = documentModel();
    const DocumentHost* root = DocumentHost::of(doc);
    const bool data = root && root->canExportDataMovie();
    const bool counts = doc && doc->unit() == DocumentModel::COUNTS;
    QList<EEXPORT_FORMAT> formats;
    for (const SOffer& offer : kOffers)
        if (offer.mode == exportMode() && (data || !offer.data) && (counts || !offer.counts))
            formats << offer.format;
    setAvailableExportFormats(formats);
}

void ExportModel::setAvailableExportFormats(const QList<EEXPORT_FORMAT>& formats) {
    if (formats == m_availableExportFormats)
        return;
    m_availableExportFormats = formats;
    emit availableExportFormatsChanged();
    emit exportFormatIndexChanged();
    if (formats.isEmpty() || formats.contains(exportFormat()))
        return;
    // The format the mode is mostly used with, when offered.
    EEXPORT_FORMAT preferred = formats.first();
    if (exportMode() == MODE_MOVIE && formats.contains(FORMAT_MP4))
        preferred = FORMAT_MP4;
    else if (exportMode() == MODE_MOVIE && formats.contains(FORMAT_WEBM))
        preferred = FORMAT_WEBM;
    else if ((exportMode() == MODE_CURRENT_IMAGE || exportMode() == MODE_MULTIPLE_IMAGES) &&
             formats.contains(FORMAT_RADIOMETRIC_JPEG))
        preferred = FORMAT_RADIOMETRIC_JPEG;
    setExportFormat(preferred);
}

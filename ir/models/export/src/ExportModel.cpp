// The export model's options, its mode and format changes, the attached document and view, and
// the start and stop of an export.
#include "tyxir/export/ExportModel.h"

#include "ExportFormats.h"
#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/export/ExportSettings.h"
#include "tyxir/imageview/RoiImageView.h"

#include <QDebug>

namespace {

// Assigns and emits only when the value differs (floats compared exactly).
template <typename T, typename U>
void Assign(ExportModel* model, T& member, const U& value, void (ExportModel::*signal)()) {
    if (member == value)
        return;
    member = value;
    emit(model->*signal)();
}

DocumentHost* RootOf(DocumentModel* doc) {
    return DocumentHost::of(doc);
}

} // namespace

ExportModel::ExportModel(QObject* parent)
    : ExportEnums(parent), m_settings(std::make_unique<ExportSettings>()) {
    loadSettings();
}

ExportModel::~ExportModel() = default;

DocumentModel* ExportModel::documentModel() const {
    return m_documentModel.data();
}

void ExportModel::watchDocument(DocumentModel* doc, bool connect) {
    if (!doc)
        return;
    DocumentHost* root = RootOf(doc);
    if (connect) {
        QObject::connect(doc, &DocumentModel::unitChanged, this, &ExportModel::onUnitChangedDocumentModel);
        if (root)
            QObject::connect(root, &DocumentHost::canExportDataMovieChanged, this,
                             &ExportModel::canExportDataMovieChangedHost);
        return;
    }
    QObject::disconnect(doc, &DocumentModel::unitChanged, this, &ExportModel::onUnitChangedDocumentModel);
    if (root)
        QObject::disconnect(root, &DocumentHost::canExportDataMovieChanged, this,
                            &ExportModel::canExportDataMovieChangedHost);
}

void ExportModel::setDocumentModel(DocumentModel* doc) {
    if (doc == m_documentModel)
        return;
    watchDocument(m_documentModel.data(), false);
    m_documentModel = doc;
    emit documentModelChanged();
    watchDocument(doc, true);
    CheckAvailableExportModes();
    CheckAvailableExportFormats();
}

RoiImageView* ExportModel::roiImageView() const {
    return m_roiImageView.data();
}

void ExportModel::setRoiImageView(RoiImageView* view) {
    if (view == m_roiImageView)
        return;
    m_roiImageView = view;
    emit roiImageViewChanged();
}

void ExportModel::onUnitChangedDocumentModel() {
    CheckAvailableExportFormats();
}

void ExportModel::canExportDataMovieChangedHost() {
    CheckAvailableExportFormats();
}

// Modes and formats.

ExportModel::EEXPORT_MODE ExportModel::exportMode() const {
    return m_settings->exportMode;
}

void ExportModel::setExportMode(EEXPORT_MODE mode) {
    if (mode == m_settings->exportMode)
        return;
    m_settings->exportMode = mode;
    emit exportModeChanged();
    emit exportModeIndexChanged();
    CheckAvailableExportFormats();
    loadSettings();
}

void ExportModel::setExportModeIndex(int index) {
    if (index < 0 || index >= m_availableExportModes.size() || index == exportModeIndex())
        return;
    setExportMode(m_availableExportModes[index]);
    emit exportModeIndexChanged();
}

ExportModel::EEXPORT_FORMAT ExportModel::exportFormat() const {
    return m_settings->exportFormat;
}

void ExportModel::setExportFormat(EEXPORT_FORMAT format) {
    if (format == m_settings->exportFormat)
        return;
    const QString oldExtension = defaultOutputExtension();
    const float oldQuality = exportQuality();
    m_settings->exportFormat = format;
    if (defaultOutputExtension() != oldExtension) {
        m_settings->outputExtension.clear();
        emit outputExtensionChanged();
        emit outputPathChanged();
    }
    if (exportQuality() != oldQuality)
        emit exportQualityChanged();
    emit exportFormatChanged();
    emit exportFormatIndexChanged();
}

void ExportModel::setExportFormatIndex(int index) {
    if (index < 0 || index >= m_availableExportFormats.size() || index == exportFormatIndex())
        return;
    setExportFormat(m_availableExportFormats[index]);
    emit exportFormatIndexChanged();
}

// Qualities.

float* ExportModel::qualityOf(EEXPORT_FORMAT format) {
    switch (format) {
    case FORMAT_JPEG:
    case FORMAT_RADIOMETRIC_JPEG:
        return &m_jpegQuality;
    case FORMAT_MP4:
        return &m_mp4Quality;
    case FORMAT_WEBM:
        return &m_webmQuality;
    default:
        return nullptr;
    }
}

float ExportModel::qualityFor(EEXPORT_FORMAT format) const {
    const float* quality = const_cast<ExportModel*>(this)->qualityOf(format);
    return quality ? *quality : 1.0f;
}

float ExportModel::exportQuality() const {
    return qualityFor(exportFormat());
}

void ExportModel::setExportQuality(float quality) {
    if (float* member = qualityOf(exportFormat()))
        Assign(this, *member, quality, &ExportModel::exportQualityChanged);
}

// The plain options, members of the settings.

bool ExportModel::originalSize() const {
    return m_settings->originalSize;
}
void ExportModel::setOriginalSize(bool on) {
    Assign(this, m_settings->originalSize, on, &ExportModel::originalSizeChanged);
}
bool ExportModel::includeRois() const {
    return m_settings->includeRois;
}
void ExportModel::setIncludeRois(bool on) {
    Assign(this, m_settings->includeRois, on, &ExportModel::includeRoisChanged);
}
bool ExportModel::restrictToBounds() const {
    return m_settings->restrictToBounds;
}
void ExportModel::setRestrictToBounds(bool on) {
    Assign(this, m_settings->restrictToBounds, on, &ExportModel::restrictToBoundsChanged);
}
bool ExportModel::showRoiNames() const {
    return m_settings->drawRoiSettings.drawRoiNames;
}
void ExportModel::setShowRoiNames(bool on) {
    Assign(this, m_settings->drawRoiSettings.drawRoiNames, on, &ExportModel::showRoiNamesChanged);
}
bool ExportModel::showRoiMinMaxMarkers() const {
    return m_settings->drawRoiSettings.drawMinMaxMarkers;
}
void ExportModel::setShowRoiMinMaxMarkers(bool on) {
    Assign(this, m_settings->drawRoiSettings.drawMinMaxMarkers, on,
           &ExportModel::showRoiMinMaxMarkersChanged);
}
bool ExportModel::showRoiOnImageStats() const {
    return m_settings->drawRoiSettings.drawOnImageStat;
}
void ExportModel::setShowRoiOnImageStats(bool on) {
    Assign(this, m_settings->drawRoiSettings.drawOnImageStat, on, &ExportModel::showRoiOnImageStatsChanged);
}
bool ExportModel::includeColorBar() const {
    return m_settings->includeColorBar;
}
void ExportModel::setIncludeColorBar(bool on) {
    Assign(this, m_settings->includeColorBar, on, &ExportModel::includeColorBarChanged);
}
ExportModel::ECOLORBAR_LOCATION ExportModel::colorBarLocation() const {
    return m_settings->colorBarLocation;
}
void ExportModel::setColorBarLocation(ECOLORBAR_LOCATION location) {
    Assign(this, m_settings->colorBarLocation, location, &ExportModel::colorBarLocationChanged);
}
bool ExportModel::includeClassification() const {
    return m_settings->includeClassification;
}
void ExportModel::setIncludeClassification(bool on) {
    Assign(this, m_settings->includeClassification, on, &ExportModel::includeClassificationChanged);
}
QString ExportModel::classification() const {
    return m_settings->classification;
}
void ExportModel::setClassification(const QString& text) {
    Assign(this, m_settings->classification, text, &ExportModel::classificationChanged);
}
bool ExportModel::includeTimestamp() const {
    return m_settings->includeTimestamp;
}
void ExportModel::setIncludeTimestamp(bool on) {
    Assign(this, m_settings->includeTimestamp, on, &ExportModel::includeTimestampChanged);
}
ExportModel::ETIMESTAMP_LOCATION ExportModel::timestampLocation() const {
    return m_settings->timestampLocation;
}
void ExportModel::setTimestampLocation(ETIMESTAMP_LOCATION location) {
    Assign(this, m_settings->timestampLocation, location, &ExportModel::timestampLocationChanged);
}
bool ExportModel::exportRoiBitmasks() const {
    return m_settings->exportRoiBitmasks;
}
void ExportModel::setExportRoiBitmasks(bool on) {
    Assign(this, m_settings->exportRoiBitmasks, on, &ExportModel::exportRoiBitmasksChanged);
}
bool ExportModel::exportStats() const {
    return m_settings->exportStats;
}
void ExportModel::setExportStats(bool on) {
    Assign(this, m_settings->exportStats, on, &ExportModel::exportStatsChanged);
}
bool ExportModel::includeHeader() const {
    return m_settings->includeHeader;
}
void ExportModel::setIncludeHeader(bool on) {
    Assign(this, m_settings->includeHeader, on, &ExportModel::includeHeaderChanged);
}
float ExportModel::exportFrameRate() const {
    return m_settings->exportFrameRate;
}
void ExportModel::setExportFrameRate(float rate) {
    // A movie's frame period and stream rate are whole numbers computed from the rate: a rate
    // that gives none is refused here, so that no export is started with it.
    if (!IsExportFrameRate(double(rate))) {
        qWarning().noquote() << tr("Export: the frame rate %1 is refused; a movie's rate lies above 0 and at "
                                   "most %2 frames per second.")
                                    .arg(double(rate))
                                    .arg(kMaxExportFrameRate, 0, 'f', 0);
        return;
    }
    Assign(this, m_settings->exportFrameRate, rate, &ExportModel::exportFrameRateChanged);
}
bool ExportModel::twoPass() const {
    return m_settings->twoPass;
}
void ExportModel::setTwoPass(bool on) {
    Assign(this, m_settings->twoPass, on, &ExportModel::twoPassChanged);
}
float ExportModel::scaleFactor() const {
    return m_settings->scaleFactor;
}
void ExportModel::setScaleFactor(float factor) {
    Assign(this, m_settings->scaleFactor, factor, &ExportModel::scaleFactorChanged);
}

// Start and stop.

ExportSettings ExportModel::settingsForExport() const {
    ExportSettings copy = *m_settings;
    copy.exportQuality = exportQuality();
    if (m_roiImageView)
        copy.drawRoiSettings = m_roiImageView->drawRoiSettings();
    else
        copy.originalSize = true; // there is no view size to render at
    copy.drawRoiSettings.showRois = m_settings->includeRois;
    copy.drawRoiSettings.drawRoiNames = m_settings->drawRoiSettings.drawRoiNames;
    copy.drawRoiSettings.drawMinMaxMarkers = m_settings->drawRoiSettings.drawMinMaxMarkers;
    copy.drawRoiSettings.drawOnImageStat = m_settings->drawRoiSettings.drawOnImageStat;
    return copy;
}

void ExportModel::start() {
    ExportSettings copy = settingsForExport();
    if (!m_documentModel)
        return;
    saveSettings();
    m_documentModel->commands()->Export(std::move(copy));
}

void ExportModel::stop() {
    if (m_documentModel)
        m_documentModel->stopExport();
}

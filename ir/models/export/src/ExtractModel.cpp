// The extraction dialog's choices and the calls into the document's worker.
#include "tyxir/export/ExtractModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

// Holds the choices for an extraction and hands them to the document model when start is called.
// The output directory is kept as a URI, and the path forms are converted on reading and writing,
// so each change of directory passes through setOutputDirUri. Setters emit only when the value
// differs. start and stop do nothing while no document is set.
ExtractModel::ExtractModel(QObject* parent)
    : QObject(parent),
      m_outputDirUri(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                         .toString()) {}

ExtractModel::~ExtractModel() = default;

DocumentModel* ExtractModel::documentModel() const {
    return m_documentModel.data();
}

void ExtractModel::setDocumentModel(DocumentModel* doc) {
    if (doc == m_documentModel)
        return;
    m_documentModel = doc;
    emit documentModelChanged();
}

void ExtractModel::setPreset(EEXTRACT_PRESET preset) {
    if (preset == m_preset)
        return;
    m_preset = preset;
    emit presetChanged();
}

void ExtractModel::setRange(EEXTRACT_RANGE range) {
    if (range == m_range)
        return;
    m_range = range;
    emit rangeChanged();
}

void ExtractModel::setDecimation(int decimation) {
    if (decimation == m_decimation)
        return;
    m_decimation = decimation;
    emit decimationChanged();
}

QString ExtractModel::outputDir() const {
    return QDir::toNativeSeparators(QUrl(m_outputDirUri).toLocalFile());
}

void ExtractModel::setOutputDir(const QString& path) {
    // Separators are made forward slashes before the URL is built, and the comparison for a change
    // is then made on the URI text.
    setOutputDirUri(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString());
}

void ExtractModel::setOutputDirUri(const QString& uri) {
    if (uri == m_outputDirUri)
        return;
    m_outputDirUri = uri;
    emit outputDirChanged();
}

void ExtractModel::setOutputName(const QString& name) {
    if (name == m_outputName)
        return;
    m_outputName = name;
    emit outputNameChanged();
}

QString ExtractModel::target() const {
    return m_outputDirUri + QLatin1Char('/') + m_outputName;
}

void ExtractModel::start() {
    if (m_documentModel)
        m_documentModel->extract(target(), m_preset, m_range, m_decimation);
}

void ExtractModel::stop() {
    if (m_documentModel)
        m_documentModel->stopExport();
}

bool ExtractModel::checkIfOutputExists() const {
    // Without a document the answer is false, and the test comes first so that commands() is not
    // reached through a null model.
    return m_documentModel && m_documentModel->commands()->ExtractOverwriteCheck(target());
}

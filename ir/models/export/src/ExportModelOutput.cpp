// The export model's output location: directory, name and extension, their path and URL forms,
// and whether an export would overwrite files.
#include "tyxir/export/ExportModel.h"

#include "ExportFormats.h"
#include "tyxir/export/ExportSettings.h"

#include <QDir>
#include <QFile>
#include <QUrl>

// Keeps the output location as three stored parts and builds the path and URI forms from them on
// each read. The directory is stored with forward slashes and gets native separators only when it
// is handed out. A setter compares with the stored value first, so an unchanged value emits
// nothing, while a changed part also announces outputPathChanged. The URI setters turn their text
// into a local path and go through the plain setters.
QString ExportModel::outputDir() const {
    return QDir::toNativeSeparators(m_settings->outputDir);
}

void ExportModel::setOutputDir(const QString& dir) {
    const QString stored = QDir::fromNativeSeparators(dir);
    if (stored == m_settings->outputDir)
        return;
    m_settings->outputDir = stored;
    emit outputDirChanged();
    emit outputPathChanged();
}

QString ExportModel::outputDirUri() const {
    return QUrl::fromLocalFile(outputDir()).toString();
}

void ExportModel::setOutputDirUri(const QString& uri) {
    setOutputDir(QUrl(uri).toLocalFile());
}

QString ExportModel::outputName() const {
    return m_settings->outputName;
}

void ExportModel::setOutputName(const QString& name) {
    if (name == m_settings->outputName)
        return;
    m_settings->outputName = name;
    emit outputNameChanged();
    emit outputPathChanged();
}

QString ExportModel::outputExtension() const {
    // An empty stored extension stands for the default of the current format, so the result
    // follows a change of format until an extension is set.
    return m_settings->outputExtension.isEmpty() ? defaultOutputExtension() : m_settings->outputExtension;
}

void ExportModel::setOutputExtension(const QString& extension) {
    // The comparison is with the stored text, not with what outputExtension() returns: setting the
    // extension that is already the default stores it and fixes it, and setting an empty one goes
    // back to the default.
    if (extension == m_settings->outputExtension)
        return;
    m_settings->outputExtension = extension;
    emit outputExtensionChanged();
    emit outputPathChanged();
}

QString ExportModel::defaultOutputExtension() const {
    const auto* row = exportformats::Find(exportFormat());
    // A format without a row has an empty default, so the path then ends with the bare name.
    return row ? QString::fromLatin1(row->defaultExtension) : QString();
}

QString ExportModel::outputPath() const {
    // cleanPath removes the double slash left by a directory that ends in one: "/data/" and
    // "run.mp4" give "/data//run.mp4", then "/data/run.mp4".
    return QDir::toNativeSeparators(QDir::cleanPath(m_settings->outputDir + QLatin1Char('/') +
                                                    m_settings->outputName + outputExtension()));
}

void ExportModel::setOutputPath(const QString& path) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // A path without a separator names a directory.
    const QString dir = slash < 0 ? clean : clean.left(slash);
    QString name = slash < 0 ? QString() : clean.mid(slash + 1);
    QString extension;
    // The last dot splits the name and stays with the extension, so joining the parts restores the
    // text: "/data/run.v2.mp4" becomes "/data", "run.v2" and ".mp4".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        extension = name.mid(dot);
        name.truncate(dot);
    }
    // The differences are taken before anything is stored, and the signals go out after all three
    // parts are, so a slot that reads outputPath() never sees a mix of old and new.
    // outputPathChanged is emitted once, however many parts changed.
    const bool dirChanged = dir != m_settings->outputDir;
    const bool nameChanged = name != m_settings->outputName;
    const bool extensionChanged = extension != m_settings->outputExtension;
    m_settings->outputDir = dir;
    m_settings->outputName = name;
    m_settings->outputExtension = extension;
    if (dirChanged)
        emit outputDirChanged();
    if (nameChanged)
        emit outputNameChanged();
    if (extensionChanged)
        emit outputExtensionChanged();
    if (dirChanged || nameChanged || extensionChanged)
        emit outputPathChanged();
}

QString ExportModel::outputUri() const {
    return QUrl::fromLocalFile(outputPath()).toString();
}

void ExportModel::setOutputUri(const QString& uri) {
    setOutputPath(QUrl(uri).toLocalFile());
}

bool ExportModel::checkIfOutputExists() const {
    if (exportMode() != MODE_MULTIPLE_IMAGES)
        return QFile::exists(outputPath());
    // The numbered files of a series: name, "_", the frame number, the extension.
    const QDir dir(outputDir(), outputName() + QStringLiteral("_*") + outputExtension(), QDir::NoSort,
                   QDir::Files | QDir::NoDotAndDotDot);
    return !dir.entryList().isEmpty();
}

#pragma once
// The model behind the extraction dialog: which presets and frames of the document's open file
// to copy, where to and under which name; it checks whether the target exists and starts and
// stops the extraction on the document's worker. Progress and outcome come from the document's
// export signals. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class DocumentModel;

Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")

class TYXIR_EXPORT ExtractModel : public QObject {
    Q_OBJECT

public:
    enum EEXTRACT_PRESET : std::int32_t {
        PRESET_ALL = -1,
        PRESET_ACTIVE = -3, // the preset the document shows
    };
    Q_ENUM(EEXTRACT_PRESET)

    enum EEXTRACT_RANGE : std::int32_t {
        RANGE_ENTIRE_FILE = 0,
        RANGE_PLAY_LIMITS = 1,
    };
    Q_ENUM(EEXTRACT_RANGE)

private:
    Q_PROPERTY(
        DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(EEXTRACT_PRESET preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(EEXTRACT_RANGE range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(int decimation READ decimation WRITE setDecimation NOTIFY decimationChanged)
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputDirUri READ outputDirUri WRITE setOutputDirUri NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputName READ outputName WRITE setOutputName NOTIFY outputNameChanged)

public:
    // The documents folder as the target folder.
    explicit ExtractModel(QObject* parent = nullptr);
    ~ExtractModel() override;

    DocumentModel* documentModel() const;
    void setDocumentModel(DocumentModel* doc);
    EEXTRACT_PRESET preset() const { return m_preset; }
    void setPreset(EEXTRACT_PRESET preset);
    EEXTRACT_RANGE range() const { return m_range; }
    void setRange(EEXTRACT_RANGE range);
    int decimation() const { return m_decimation; }
    void setDecimation(int decimation);
    // The stored URL as a local path with native separators.
    QString outputDir() const;
    void setOutputDir(const QString& path);
    // The stored "file:" URL text.
    QString outputDirUri() const { return m_outputDirUri; }
    void setOutputDirUri(const QString& uri);
    QString outputName() const { return m_outputName; }
    void setOutputName(const QString& name);

    // The target handed to the worker: the directory's URL text, "/" and the name, joined as
    // they are (the extraction adds the extension).
    QString target() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // False without a document.
    Q_INVOKABLE bool checkIfOutputExists() const;

signals:
    void documentModelChanged();
    void presetChanged();
    void rangeChanged();
    void decimationChanged();
    void outputDirChanged();
    void outputNameChanged();

private:
    QPointer<DocumentModel> m_documentModel;
    EEXTRACT_PRESET m_preset = PRESET_ACTIVE;
    EEXTRACT_RANGE m_range = RANGE_PLAY_LIMITS;
    int m_decimation = 1;
    QString m_outputDirUri;
    QString m_outputName;
};

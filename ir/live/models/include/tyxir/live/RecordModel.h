#pragma once
// RecordModel, the QML face of one document's recorder: the commands arm, disarm, prepare,
// unprepare, start, stop and abort, the states armed, prepared and recording, and the measured
// frame and sequence rates. It owns the record status and the record settings models.
//
// The recorder is reached anew at every use through the parent chain (document, worker,
// recorder). A record model without a document parent (QML can create the type) answers the
// defaults (not armed, not prepared, rates 0) and ignores every command. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QTimer>

class DocumentModel;
class IDocumentCommands;
class RecordSettingsModel;
class RecordStatusModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/live/RecordSettingsModel.h")
Q_MOC_INCLUDE("tyxir/live/RecordStatusModel.h")

namespace tyx::ir {
class CRecorder;
}

class TYXIR_EXPORT RecordModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* documentModel READ documentModel CONSTANT)
    Q_PROPERTY(RecordStatusModel* status READ status CONSTANT)
    Q_PROPERTY(RecordSettingsModel* settings READ settings CONSTANT)
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
    Q_PROPERTY(bool prepared READ prepared NOTIFY preparedChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(double measuredFrameRate READ measuredFrameRate NOTIFY measuredFrameRateChanged)
    Q_PROPERTY(double measuredSequenceRate READ measuredSequenceRate NOTIFY measuredFrameRateChanged)

public:
    explicit RecordModel(QObject* parent = nullptr);
    ~RecordModel() override;

    DocumentModel* documentModel() const;
    RecordStatusModel* status() const { return m_status; }
    RecordSettingsModel* settings() const { return m_settings; }
    bool armed() const;
    bool prepared() const;
    bool recording() const { return m_recording; }
    double measuredFrameRate() const;
    // The frame rate over the camera's sequence length, when it reports one that is not 0.
    double measuredSequenceRate() const;

    Q_INVOKABLE void arm();
    Q_INVOKABLE void disarm();
    // False when already prepared (unprepared) or when the recorder refuses.
    Q_INVOKABLE bool prepare();
    Q_INVOKABLE bool unprepare();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void abort();

    // The parent chain; null without a document parent.
    IDocumentCommands* commands() const;
    tyx::ir::CRecorder* recorder() const;
    // The status model's expected memory from the applied settings.
    void CalcExpectedMemoryUsageStatus();
    // Only the status model changes the recording flag, after the worker's announcements.
    void SetRecording(bool recording);
    // The status model's news that a recording ended: not recording, and disarmed unless the
    // recorder arms itself again.
    void RecordFinished();

signals:
    void armedChanged();
    void preparedChanged();
    void recordingChanged();
    void measuredFrameRateChanged();

private slots:
    void timeoutRateTimer();

private:
    RecordStatusModel* m_status = nullptr;
    RecordSettingsModel* m_settings = nullptr;
    bool m_recording = false;
    QTimer m_rateTimer;
};

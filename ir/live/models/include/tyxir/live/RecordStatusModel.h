#pragma once
// RecordStatusModel, the recorder's status record and pre-trigger status mirrored for QML. Copies
// are refreshed on timers that run only while there is something to watch (500 ms from a record
// start to its finish; the pre-trigger from an apply until a refresh finds it disabled, 1000 ms
// while its buffer is full), and only the values that changed are announced, besides the two
// progress fractions, which every refresh announces. It also holds the expected memory of the
// applied record settings and the camera's frame rate.
//
// Durations are QTime values of milliseconds; 24 hours or more give an invalid QTime that still
// carries its milliseconds. Without a record model parent the model shows its defaults.
#include "tyx/ir/RecordStatus.h"
#include "tyxir/Export.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>

class QTimer;
class RecordModel;

namespace tyx::ir {
class CRecorder;
}

// The properties read straight from the status copy: (type, name), the name being the field's.
#define TYXIR_RECORD_STATUS_FIELDS(X)                                                                        \
    X(QString, filename)                                                                                     \
    X(QDateTime, startTime)                                                                                  \
    X(QDateTime, endTime)                                                                                    \
    X(QDateTime, startCameraTime)                                                                            \
    X(QDateTime, endCameraTime)                                                                              \
    X(QDateTime, periodicStartTime)                                                                          \
    X(QDateTime, periodicEndTime)                                                                            \
    X(QDateTime, periodicStartCameraTime)                                                                    \
    X(QDateTime, periodicEndCameraTime)                                                                      \
    X(QTime, duration)                                                                                       \
    X(QTime, pretriggerDuration)                                                                             \
    X(QTime, posttriggerDuration)                                                                            \
    X(QTime, periodicDuration)                                                                               \
    X(QTime, periodicPretriggerDuration)                                                                     \
    X(QTime, periodicPosttriggerDuration)                                                                    \
    X(qulonglong, framesAcquired)                                                                            \
    X(qulonglong, droppedFrames)                                                                             \
    X(qulonglong, framesWritten)                                                                             \
    X(qulonglong, pretriggerFrames)                                                                          \
    X(qulonglong, posttriggerFrames)                                                                         \
    X(qulonglong, periodicFramesAcquired)                                                                    \
    X(qulonglong, periodicDroppedFrames)                                                                     \
    X(qulonglong, periodicFramesWritten)                                                                     \
    X(qulonglong, periodicPretriggerFrames)                                                                  \
    X(qulonglong, periodicPosttriggerFrames)                                                                 \
    X(qulonglong, periodicSamplesAcquired)                                                                   \
    X(qulonglong, periodicNumSamples)                                                                        \
    X(qulonglong, queueSize)                                                                                 \
    X(qulonglong, queueFrames)                                                                               \
    X(bool, memoryLimitExceeded)                                                                             \
    X(bool, unableToWriteFramesToFile)                                                                       \
    X(bool, queueUsed)                                                                                       \
    X(bool, periodic)                                                                                        \
    X(bool, periodicManualStop)                                                                              \
    X(bool, posttriggerEnabled)                                                                              \
    X(float, writeRate)

// The properties computed from the status copy, the pre-trigger copy and the model's members.
#define TYXIR_RECORD_STATUS_DERIVED(X)                                                                       \
    X(QTime, totalDuration)                                                                                  \
    X(QTime, periodicTotalDuration)                                                                          \
    X(qulonglong, totalFramesAcquired)                                                                       \
    X(qulonglong, periodicTotalFramesAcquired)                                                               \
    X(double, frameRate)                                                                                     \
    X(double, periodicFrameRate)                                                                             \
    X(double, queueFullPercent)                                                                              \
    X(double, memoryUsedGiB)                                                                                 \
    X(bool, posttriggerRecording)                                                                            \
    X(double, acquireProgress)                                                                               \
    X(double, writeProgress)                                                                                 \
    X(bool, pretriggerEnabled)                                                                               \
    X(bool, pretriggerBufferFull)                                                                            \
    X(double, pretriggerBufferFullPercent)                                                                   \
    X(qulonglong, pretriggerFramesStored)                                                                    \
    X(QTime, pretriggerDurationStored)                                                                       \
    X(bool, pretriggerMemoryLimitExceeded)                                                                   \
    X(double, pretriggerMemoryUsedGiB)                                                                       \
    X(double, expectedMemoryUsageGiB)                                                                        \
    X(double, expectedPosttriggerMemoryUsageGiB)                                                             \
    X(bool, enoughMemoryToRecord)                                                                            \
    X(double, cameraFrameRate)

#define TYXIR_RECORD_STATUS_PROPERTY(type, name) Q_PROPERTY(type name READ name NOTIFY name##Changed)
#define TYXIR_RECORD_STATUS_GETTER(type, name) type name() const;
#define TYXIR_RECORD_STATUS_SIGNAL(type, name) void name##Changed();

class TYXIR_EXPORT RecordStatusModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecordModel* recordModel READ recordModel CONSTANT)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)
    TYXIR_RECORD_STATUS_FIELDS(TYXIR_RECORD_STATUS_PROPERTY)
    TYXIR_RECORD_STATUS_DERIVED(TYXIR_RECORD_STATUS_PROPERTY)

public:
    // Numbered as the recorder's status field.
    enum ESTATUS : int {
        NOT_STARTED = 0,
        RECORDING = 1,
        WRITING = 2,
        DONE = 3,
        STOPPING = 4,
        STARTING = 5,
        WAITING = 6,
    };
    Q_ENUM(ESTATUS)

    explicit RecordStatusModel(QObject* parent = nullptr);
    ~RecordStatusModel() override;

    RecordModel* recordModel() const;
    ESTATUS status() const { return static_cast<ESTATUS>(m_status.status); }
    TYXIR_RECORD_STATUS_FIELDS(TYXIR_RECORD_STATUS_GETTER)
    TYXIR_RECORD_STATUS_DERIVED(TYXIR_RECORD_STATUS_GETTER)

    // The settings' apply and every record finish restart the pre-trigger refresh at 500 ms.
    void PretriggerOptionsChanged();
    // The expected use of the applied settings and its post-trigger share, in bytes.
    void SetExpectedMemoryUsage(std::uint64_t total, std::uint64_t posttrigger);
    void setCameraFrameRate(double rate);

    // The refresh intervals, for the tests that follow them.
    int updateInterval() const;
    int pretriggerInterval() const;
    bool pretriggerRefreshing() const;

signals:
    void statusChanged();
    TYXIR_RECORD_STATUS_FIELDS(TYXIR_RECORD_STATUS_SIGNAL)
    TYXIR_RECORD_STATUS_DERIVED(TYXIR_RECORD_STATUS_SIGNAL)

private slots:
    void Start();
    void Finish();
    void Update();
    void PretriggerUpdate();

private:
    tyx::ir::CRecorder* recorder() const;

    std::unique_ptr<QTimer> m_updateTimer;
    std::unique_ptr<QTimer> m_pretriggerTimer;
    tyx::ir::SRecordStatus m_status;
    tyx::ir::SPretriggerStatus m_pretrigger;
    std::uint64_t m_expectedMemory = 0;
    std::uint64_t m_expectedPosttriggerMemory = 0;
    double m_cameraFrameRate = 0.0;
};

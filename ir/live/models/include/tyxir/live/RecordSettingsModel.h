#pragma once
// RecordSettingsModel, the QML model of what a user sets before recording a live document: the
// record mode, the start and stop conditions, the pre- and post-trigger buffers, periodic
// recording, the rates and the parts of the record file name. It keeps an edited and an applied
// copy of the settings: every property reads and writes the edited one, apply() hands it to the
// recorder, and the trigger slots follow the applied one while a recording is armed.
//
// Setters validate nothing; beyond storing they announce the texts and figures that depend on the
// value and recompute the expected memory when the value enters it. The plain properties, their
// setters and those cascades are one table (TYXIR_RECORD_SETTINGS). Without a record model parent
// the model keeps the defaults and the recorder's part of it stays at rest. GUI thread only.
#include "tyx/ir/RecordOptions.h"
#include "tyxir/Export.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <cstdint>

class IDocumentCommands;
class MeasurementFunctionModel;
class RecordModel;
Q_MOC_INCLUDE("tyxir/live/RecordModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionModel.h")

namespace tyx::ir {
class CRecorder;
}

// What a plain setter announces and recomputes after its own signal, in this order.
#define TYXIR_RS_NONE 0u
#define TYXIR_RS_START_DETAILS 1u  // startConditionDetailsChanged
#define TYXIR_RS_STOP_DETAILS 2u   // stopConditionDetailsChanged
#define TYXIR_RS_PRE_EXPECTED 4u   // pretriggerExpectedValuesChanged
#define TYXIR_RS_PRE_DETAILS 8u    // pretriggerDetailsChanged
#define TYXIR_RS_POST_EXPECTED 16u // posttriggerExpectedValuesChanged
#define TYXIR_RS_POST_DETAILS 32u  // posttriggerDetailsChanged
#define TYXIR_RS_MEMORY 64u        // the expected memory and post-trigger memory
#define TYXIR_RS_PRE_MEMORY 128u   // the expected pre-trigger memory
#define TYXIR_RS_PRE (TYXIR_RS_PRE_DETAILS | TYXIR_RS_PRE_MEMORY)
#define TYXIR_RS_PRE_ALL (TYXIR_RS_PRE_EXPECTED | TYXIR_RS_PRE)
#define TYXIR_RS_POST (TYXIR_RS_POST_DETAILS | TYXIR_RS_MEMORY)
#define TYXIR_RS_POST_ALL (TYXIR_RS_POST_EXPECTED | TYXIR_RS_POST)

// The plain properties: (QML type, name, Name of the setter, how the field is shown, the field of
// the Settings record, cascade). Shown: Same (as stored), Low32 (the low 32 bits of a 64-bit
// count), Span (a time span as a QTime of milliseconds), Wide (a float shown as a double), Enum
// (a record enumeration shown as the QML one), Utf8 (a UTF-8 text).
#define TYXIR_RECORD_SETTINGS(X)                                                                             \
    X(ERECORD_MODE, recordMode, RecordMode, Enum, record.mode, TYXIR_RS_MEMORY)                              \
    X(ESTART_CONDITION, startCondition, StartCondition, Same, startCondition, TYXIR_RS_START_DETAILS)        \
    X(bool, autoRearm, AutoRearm, Same, autoRearm, TYXIR_RS_NONE)                                            \
    X(QString, startHeaderField, StartHeaderField, Same, startHeaderField, TYXIR_RS_START_DETAILS)           \
    X(bool, startHeaderInvert, StartHeaderInvert, Same, startHeaderInvert, TYXIR_RS_START_DETAILS)           \
    X(QString, stopHeaderField, StopHeaderField, Same, stopHeaderField, TYXIR_RS_STOP_DETAILS)               \
    X(bool, stopHeaderInvert, StopHeaderInvert, Same, stopHeaderInvert, TYXIR_RS_STOP_DETAILS)               \
    X(bool, startRemoteInvert, StartRemoteInvert, Same, startRemoteInvert, TYXIR_RS_START_DETAILS)           \
    X(bool, stopRemoteInvert, StopRemoteInvert, Same, stopRemoteInvert, TYXIR_RS_STOP_DETAILS)               \
    X(QDateTime, startTime, StartTime, Same, startTime, TYXIR_RS_START_DETAILS)                              \
    X(QDateTime, stopTime, StopTime, Same, stopTime, TYXIR_RS_STOP_DETAILS)                                  \
    X(MeasurementFunctionModel*, startFunction, StartFunction, Same, startFunction, TYXIR_RS_START_DETAILS)  \
    X(QString, startFunctionSetupName, StartFunctionSetupName, Same, startFunctionSetupName, TYXIR_RS_NONE)  \
    X(bool, startFunctionInvert, StartFunctionInvert, Same, startFunctionInvert, TYXIR_RS_START_DETAILS)     \
    X(MeasurementFunctionModel*, stopFunction, StopFunction, Same, stopFunction, TYXIR_RS_STOP_DETAILS)      \
    X(QString, stopFunctionSetupName, StopFunctionSetupName, Same, stopFunctionSetupName, TYXIR_RS_NONE)     \
    X(bool, stopFunctionInvert, StopFunctionInvert, Same, stopFunctionInvert, TYXIR_RS_STOP_DETAILS)         \
    X(uint, numFrames, NumFrames, Low32, record.numFrames, TYXIR_RS_STOP_DETAILS | TYXIR_RS_MEMORY)          \
    X(QTime, duration, Duration, Span, record.timeSpan, TYXIR_RS_STOP_DETAILS | TYXIR_RS_MEMORY)             \
    X(bool, pretriggerEnabled, PretriggerEnabled, Same, pre.enabled, TYXIR_RS_PRE)                           \
    X(EFULL_CONDITION, pretriggerFullCondition, PretriggerFullCondition, Enum, pre.recordType,               \
      TYXIR_RS_PRE_ALL)                                                                                      \
    X(qulonglong, pretriggerNumFrames, PretriggerNumFrames, Same, pre.numFrames, TYXIR_RS_PRE_ALL)           \
    X(QTime, pretriggerDuration, PretriggerDuration, Span, pre.timeSpan, TYXIR_RS_PRE_ALL)                   \
    X(bool, pretriggerLimitRecordRate, PretriggerLimitRecordRate, Same, pre.useFrameRateLimiter,             \
      TYXIR_RS_PRE_ALL)                                                                                      \
    X(ERATE_LIMIT_TYPE, pretriggerRecordRateLimitType, PretriggerRecordRateLimitType, Enum,                  \
      pre.frameRateLimitType, TYXIR_RS_PRE_ALL)                                                              \
    X(double, pretriggerRecordRate, PretriggerRecordRate, Wide, pre.frameRate, TYXIR_RS_PRE_ALL)             \
    X(bool, posttriggerEnabled, PosttriggerEnabled, Same, post.enabled, TYXIR_RS_POST)                       \
    X(EFULL_CONDITION, posttriggerStopCondition, PosttriggerStopCondition, Enum, post.recordType,            \
      TYXIR_RS_POST_ALL)                                                                                     \
    X(qulonglong, posttriggerNumFrames, PosttriggerNumFrames, Same, post.numFrames, TYXIR_RS_POST_ALL)       \
    X(QTime, posttriggerDuration, PosttriggerDuration, Span, post.timeSpan, TYXIR_RS_POST_ALL)               \
    X(bool, posttriggerLimitRecordRate, PosttriggerLimitRecordRate, Same, post.useFrameRateLimiter,          \
      TYXIR_RS_POST_ALL)                                                                                     \
    X(ERATE_LIMIT_TYPE, posttriggerRecordRateLimitType, PosttriggerRecordRateLimitType, Enum,                \
      post.frameRateLimitType, TYXIR_RS_POST_ALL)                                                            \
    X(double, posttriggerRecordRate, PosttriggerRecordRate, Wide, post.frameRate, TYXIR_RS_POST_ALL)         \
    X(bool, filenameUsePrefix, FilenameUsePrefix, Same, fileName.usePrefix, TYXIR_RS_NONE)                   \
    X(QString, filenamePrefix, FilenamePrefix, Utf8, fileName.prefix, TYXIR_RS_NONE)                         \
    X(bool, filenameUseSuffix, FilenameUseSuffix, Same, fileName.useSuffix, TYXIR_RS_NONE)                   \
    X(QString, filenameSuffix, FilenameSuffix, Utf8, fileName.suffix, TYXIR_RS_NONE)                         \
    X(bool, filenameUseCount, FilenameUseCount, Same, fileName.useCount, TYXIR_RS_NONE)                      \
    X(uint, filenameCountDigits, FilenameCountDigits, Same, fileName.countDigits, TYXIR_RS_NONE)             \
    X(uint, filenameCountStep, FilenameCountStep, Same, fileName.countStep, TYXIR_RS_NONE)                   \
    X(bool, filenameUseTime, FilenameUseTime, Same, fileName.useTime, TYXIR_RS_NONE)                         \
    X(bool, filenameUseCameraIdentity, FilenameUseCameraIdentity, Same, fileName.useCameraIdentity,          \
      TYXIR_RS_NONE)                                                                                         \
    X(bool, filenameUseOverwriteProtection, FilenameUseOverwriteProtection, Same,                            \
      fileName.useOverwriteProtection, TYXIR_RS_NONE)                                                        \
    X(QString, recordDirectory, RecordDirectory, Utf8, fileName.directory, TYXIR_RS_NONE)                    \
    X(bool, periodic, Periodic, Same, record.periodic, TYXIR_RS_NONE)                                        \
    X(QTime, periodicInterval, PeriodicInterval, Span, record.periodicTimeSpan, TYXIR_RS_NONE)               \
    X(bool, periodicManualStop, PeriodicManualStop, Same, record.periodicManualStop, TYXIR_RS_NONE)          \
    X(uint, periodicNumSamples, PeriodicNumSamples, Low32, record.periodicNumSamples, TYXIR_RS_NONE)         \
    X(bool, periodicSingleFile, PeriodicSingleFile, Same, record.periodicSingleFile, TYXIR_RS_NONE)          \
    X(bool, useAcquisitionRate, UseAcquisitionRate, Same, record.useAcquisitionRate, TYXIR_RS_MEMORY)        \
    X(float, acquisitionRate, AcquisitionRate, Same, record.acquisitionRate, TYXIR_RS_MEMORY)                \
    X(bool, displayWhileRecording, DisplayWhileRecording, Same, record.useDisplay, TYXIR_RS_NONE)            \
    X(bool, useDisplayRate, UseDisplayRate, Same, record.useDisplayRate, TYXIR_RS_NONE)                      \
    X(float, displayRate, DisplayRate, Same, record.displayRate, TYXIR_RS_NONE)

// The read-only properties and the written ones with a setter of their own: (type, name, notify).
#define TYXIR_RECORD_SETTINGS_SHOWN(X)                                                                       \
    X(QString, recordModeString, recordModeChanged)                                                          \
    X(QString, startConditionString, startConditionChanged)                                                  \
    X(QString, startConditionDetailsString, startConditionDetailsChanged)                                    \
    X(QString, stopConditionString, stopConditionChanged)                                                    \
    X(QString, stopConditionDetailsString, stopConditionDetailsChanged)                                      \
    X(QStringList, availableHeaderFields, availableHeaderFieldsChanged)                                      \
    X(QTime, pretriggerExpectedDuration, pretriggerExpectedValuesChanged)                                    \
    X(double, pretriggerExpectedRecordRate, pretriggerExpectedValuesChanged)                                 \
    X(qulonglong, pretriggerExpectedNumFrames, pretriggerExpectedValuesChanged)                              \
    X(QString, pretriggerString, pretriggerDetailsChanged)                                                   \
    X(QString, pretriggerDetailsString, pretriggerDetailsChanged)                                            \
    X(QTime, posttriggerExpectedDuration, posttriggerExpectedValuesChanged)                                  \
    X(double, posttriggerExpectedRecordRate, posttriggerExpectedValuesChanged)                               \
    X(qulonglong, posttriggerExpectedNumFrames, posttriggerExpectedValuesChanged)                            \
    X(QString, posttriggerString, posttriggerDetailsChanged)                                                 \
    X(QString, posttriggerDetailsString, posttriggerDetailsChanged)                                          \
    X(qulonglong, maxFramesPossible, maxFramesPossibleChanged)                                               \
    X(QTime, maxDurationPossible, maxFramesPossibleChanged)                                                  \
    X(double, expectedMemoryUsageGiB, expectedMemoryUsageGiBChanged)                                         \
    X(double, expectedPretriggerMemoryUsageGiB, expectedPretriggerMemoryUsageGiBChanged)                     \
    X(double, expectedPosttriggerMemoryUsageGiB, expectedPosttriggerMemoryUsageGiBChanged)                   \
    X(bool, enoughMemoryToRecord, enoughMemoryToRecordChanged)

#define TYXIR_RS_PROPERTY(type, name, Name, shown, field, cascade)                                           \
    Q_PROPERTY(type name READ name WRITE set##Name NOTIFY name##Changed)
#define TYXIR_RS_ACCESSORS(type, name, Name, shown, field, cascade)                                          \
    type name() const;                                                                                       \
    void set##Name(type value);
#define TYXIR_RS_SIGNAL(type, name, Name, shown, field, cascade) void name##Changed();
#define TYXIR_RS_SHOWN_PROPERTY(type, name, notify) Q_PROPERTY(type name READ name NOTIFY notify)
#define TYXIR_RS_SHOWN_GETTER(type, name, notify) type name() const;

class TYXIR_EXPORT RecordSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecordModel* recordModel READ recordModel CONSTANT)
    TYXIR_RECORD_SETTINGS(TYXIR_RS_PROPERTY)
    TYXIR_RECORD_SETTINGS_SHOWN(TYXIR_RS_SHOWN_PROPERTY)
    Q_PROPERTY(
        ESTOP_CONDITION stopCondition READ stopCondition WRITE setStopCondition NOTIFY stopConditionChanged)
    Q_PROPERTY(int startHeaderFieldIndex READ startHeaderFieldIndex WRITE setStartHeaderFieldIndex NOTIFY
                   startHeaderFieldChanged)
    Q_PROPERTY(int stopHeaderFieldIndex READ stopHeaderFieldIndex WRITE setStopHeaderFieldIndex NOTIFY
                   stopHeaderFieldChanged)
    Q_PROPERTY(QString startTimeString READ startTimeString WRITE setStartTimeString NOTIFY startTimeChanged)
    Q_PROPERTY(QString stopTimeString READ stopTimeString WRITE setStopTimeString NOTIFY stopTimeChanged)
    Q_PROPERTY(QString recordDirectoryUrl READ recordDirectoryUrl WRITE setRecordDirectoryUrl NOTIFY
                   recordDirectoryChanged)
    Q_PROPERTY(uint filenameCount READ filenameCount WRITE setFilenameCount NOTIFY filenameCountChanged)

public:
    // A fixed underlying type: values outside the enumerators (from QML or a file) stay valid.
    enum ERECORD_MODE : int { TO_MEMORY = 0, TO_DISK = 1 };
    Q_ENUM(ERECORD_MODE)
    enum ESTART_CONDITION : int {
        START_MANUAL = 0,
        START_DATE_TIME = 1,
        START_REMOTE_TRIGGER = 2,
        START_HEADER_FIELD = 3,
        START_MEASUREMENT_FUNCTION = 4,
    };
    Q_ENUM(ESTART_CONDITION)
    enum ESTOP_CONDITION : int {
        STOP_MANUAL = 0,
        STOP_NUM_FRAMES = 1,
        STOP_DURATION = 2,
        STOP_DATE_TIME = 3,
        STOP_REMOTE_TRIGGER = 4,
        STOP_HEADER_FIELD = 5,
        STOP_MEASUREMENT_FUNCTION = 6,
    };
    Q_ENUM(ESTOP_CONDITION)
    enum EFULL_CONDITION : int { FULL_NUM_FRAMES = 0, FULL_DURATION = 1 };
    Q_ENUM(EFULL_CONDITION)
    enum ERATE_LIMIT_TYPE : int { LIMIT_FRAME_RATE = 0, LIMIT_STRETCH_TO_FILL_DURATION = 1 };
    Q_ENUM(ERATE_LIMIT_TYPE)

    // One copy of the settings; the functions are not owned.
    struct Settings {
        tyx::ir::SRecordOptions record;
        tyx::ir::SPretriggerOptions pre;
        tyx::ir::SPretriggerOptions post;
        tyx::ir::SFileNameOptions fileName;
        ESTART_CONDITION startCondition = START_MANUAL;
        ESTOP_CONDITION stopCondition = STOP_MANUAL;
        QString startHeaderField;
        bool startHeaderInvert = false;
        QString stopHeaderField;
        bool stopHeaderInvert = false;
        QDateTime startTime;
        QDateTime stopTime;
        bool startRemoteInvert = false;
        bool stopRemoteInvert = false;
        MeasurementFunctionModel* startFunction = nullptr;
        MeasurementFunctionModel* stopFunction = nullptr;
        QString startFunctionSetupName;
        QString stopFunctionSetupName;
        bool startFunctionInvert = false;
        bool stopFunctionInvert = false;
        bool autoRearm = true;
    };

    explicit RecordSettingsModel(QObject* parent = nullptr);
    ~RecordSettingsModel() override;

    RecordModel* recordModel() const;
    IDocumentCommands* commands() const;
    const Settings& applied() const { return m_applied; }
    const Settings& edited() const { return m_edited; }

    TYXIR_RECORD_SETTINGS(TYXIR_RS_ACCESSORS)
    TYXIR_RECORD_SETTINGS_SHOWN(TYXIR_RS_SHOWN_GETTER)
    ESTOP_CONDITION stopCondition() const { return m_edited.stopCondition; }
    // Manual, date-time, remote, header-field and function stops record straight to disk and
    // not periodically: such a value switches both off.
    void setStopCondition(ESTOP_CONDITION condition);
    // -1 when the list is empty or lacks the field; an index outside the list clears the field.
    int startHeaderFieldIndex() const;
    void setStartHeaderFieldIndex(int index);
    int stopHeaderFieldIndex() const;
    void setStopHeaderFieldIndex(int index);
    // "yyyy-MM-dd HH:mm:ss"; a text that does not parse stores an invalid date-time.
    QString startTimeString() const;
    void setStartTimeString(const QString& text);
    QString stopTimeString() const;
    void setStopTimeString(const QString& text);
    QString recordDirectoryUrl() const;
    void setRecordDirectoryUrl(const QString& url);
    // The recorder's record counter, written at once, not at apply.
    uint filenameCount() const;
    void setFilenameCount(uint count);

    Q_INVOKABLE QString generatePreviewFilename(bool usePrefix, QString prefix, bool useCameraIdentity,
                                                bool useCameraTime, QString previewTimeBlock, bool useCount,
                                                uint digits, bool useSuffix, QString suffix);
    // Takes the edited settings into effect in the recorder, the trigger timers and the function
    // connections; then the applied copy equals the edited one.
    Q_INVOKABLE void apply();
    // Takes the applied settings back into the edited ones, with the change signal of every
    // property that differed; the recorder, the timers and the connections stay as they are.
    Q_INVOKABLE void revert();
    // Reads "recordSettings.xml" of the connected camera's settings directory into the applied
    // settings and the live camera model's snapshot options, then reverts and applies. The live
    // camera model calls it at every completed connection. Without a connected camera, or
    // without a readable file, nothing changes.
    Q_INVOKABLE void load();
    // Writes the applied settings and the snapshot options to that file, replacing it only once
    // all was written. Without a connected camera nothing is written.
    Q_INVOKABLE void save();

    // The date-and-time triggers' timers. A time further ahead than a timer holds is armed at
    // the longest interval and armed again for the rest when that runs out.
    const QTimer& startTimer() const { return m_startTimer; }
    const QTimer& stopTimer() const { return m_stopTimer; }

    // The expected bytes of a record with the given options on the recorder's frame size and
    // rate, and its post-trigger share.
    std::uint64_t CalcExpectedMemoryUsage(std::uint64_t& postBytes, const tyx::ir::SRecordOptions& record,
                                          const tyx::ir::SPretriggerOptions& post) const;
    // Over the edited settings, with the signals of the figures that changed.
    void CalcExpectedMemoryUsage();
    std::uint64_t CalcExpectedPretriggerMemoryUsage(const tyx::ir::SPretriggerOptions& pre) const;
    void CalcExpectedPretriggerMemoryUsage();

signals:
    TYXIR_RECORD_SETTINGS(TYXIR_RS_SIGNAL)
    void stopConditionChanged();
    void startConditionDetailsChanged();
    void stopConditionDetailsChanged();
    void availableHeaderFieldsChanged();
    void pretriggerExpectedValuesChanged();
    void pretriggerDetailsChanged();
    void posttriggerExpectedValuesChanged();
    void posttriggerDetailsChanged();
    void maxFramesPossibleChanged();
    void expectedMemoryUsageGiBChanged();
    void expectedPretriggerMemoryUsageGiBChanged();
    void expectedPosttriggerMemoryUsageGiBChanged();
    void enoughMemoryToRecordChanged();
    void filenameCountChanged();
    void recordSettingsChanged();

private slots:
    void triggerRemoteStart(bool state);
    void timeoutStartTimer();
    void timeoutStopTimer();
    void updatedSourceInfo();
    void updateRecordCount();
    void valueChangedStartFunction();
    void valueChangedStopFunction();
    void removedFunction(MeasurementFunctionModel* function);

private:
    tyx::ir::CRecorder* recorder() const;
    // The settings file of the connected camera; empty without one.
    QString settingsFilePath() const;
    float cameraRate() const;
    void Cascade(unsigned cascade);

    Settings m_applied;
    QStringList m_availableHeaderFields;
    Settings m_edited;
    QTimer m_startTimer;
    QTimer m_stopTimer;
    std::uint64_t m_expectedMemory = 0;
    std::uint64_t m_expectedPretriggerMemory = 0;
    std::uint64_t m_expectedPosttriggerMemory = 0;
    QList<QMetaObject::Connection> m_functionConnections;
};

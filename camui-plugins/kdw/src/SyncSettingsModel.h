#pragma once
// SyncSettingsModel: the synchronisation and trigger settings of the Setup tab: the frame sync
// source and mode, sync-in and trigger-in polarity and delay, the trigger mode, source and
// internal rate, the sequence count, the IRIG time at which a time trigger fires, the sync-out
// reference, polarity and per-preset delay, and the software trigger and re-arm.
//
// A settings model (SettingsModel); its read runs on the pool over the SDK handle alone. Unlike
// most settings models its setters show only what the camera took: a value the SDK refuses
// leaves the property and its signal alone. The trigger-mode choices follow the controller's
// preset sequencing (asked on the GUI thread when a read is applied and when the general panel
// changes the sequencing mode); the sync-source choices follow the camera's tri-level sync.
#include "SettingsModel.h"

#include "tyx/Array.h"

#include <QList>
#include <QStringList>

#include <array>
#include <cstdint>

class SyncSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int syncMode READ syncMode WRITE setSyncMode NOTIFY syncModeChanged)
    Q_PROPERTY(int syncSource READ syncSource WRITE setSyncSource NOTIFY syncSourceChanged)
    Q_PROPERTY(int triggerMode READ triggerMode WRITE setTriggerMode NOTIFY triggerModeChanged)
    Q_PROPERTY(int triggerModeIndex READ triggerModeIndex WRITE setTriggerModeIndex NOTIFY triggerModeChanged)
    Q_PROPERTY(QStringList triggerModeStrings READ triggerModeStrings NOTIFY triggerModeStringsChanged)
    Q_PROPERTY(int triggerSource READ triggerSource WRITE setTriggerSource NOTIFY triggerSourceChanged)
    Q_PROPERTY(double triggerRate READ triggerRate WRITE setTriggerRate NOTIFY triggerRateChanged)
    Q_PROPERTY(uint32_t sequenceCount READ sequenceCount WRITE setSequenceCount NOTIFY sequenceCountChanged)
    Q_PROPERTY(float syncInDelay READ syncInDelay WRITE setSyncInDelay NOTIFY syncInDelayChanged)
    Q_PROPERTY(float triggerInDelay READ triggerInDelay WRITE setTriggerInDelay NOTIFY triggerInDelayChanged)
    Q_PROPERTY(
        float syncOutDelayPS0 READ syncOutDelayPS0 WRITE setSyncOutDelayPS0 NOTIFY syncOutDelayPS0Changed)
    Q_PROPERTY(
        float syncOutDelayPS1 READ syncOutDelayPS1 WRITE setSyncOutDelayPS1 NOTIFY syncOutDelayPS1Changed)
    Q_PROPERTY(
        float syncOutDelayPS2 READ syncOutDelayPS2 WRITE setSyncOutDelayPS2 NOTIFY syncOutDelayPS2Changed)
    Q_PROPERTY(
        float syncOutDelayPS3 READ syncOutDelayPS3 WRITE setSyncOutDelayPS3 NOTIFY syncOutDelayPS3Changed)
    Q_PROPERTY(
        int syncOutPolarity READ syncOutPolarity WRITE setSyncOutPolarity NOTIFY syncOutPolarityChanged)
    Q_PROPERTY(int syncOutSource READ syncOutSource WRITE setSyncOutSource NOTIFY syncOutSourceChanged)
    Q_PROPERTY(int syncInPolarity READ syncInPolarity WRITE setSyncInPolarity NOTIFY syncInPolarityChanged)
    Q_PROPERTY(int triggerInPolarity READ triggerInPolarity WRITE setTriggerInPolarity NOTIFY
                   triggerInPolarityChanged)
    Q_PROPERTY(int triggerTimeDay READ triggerTimeDay WRITE setTriggerTimeDay NOTIFY triggerTimeDayChanged)
    Q_PROPERTY(
        int triggerTimeHour READ triggerTimeHour WRITE setTriggerTimeHour NOTIFY triggerTimeHourChanged)
    Q_PROPERTY(int triggerTimeMinute READ triggerTimeMinute WRITE setTriggerTimeMinute NOTIFY
                   triggerTimeMinuteChanged)
    Q_PROPERTY(int triggerTimeSecond READ triggerTimeSecond WRITE setTriggerTimeSecond NOTIFY
                   triggerTimeSecondChanged)
    Q_PROPERTY(int triggerTimeMillisecond READ triggerTimeMillisecond WRITE setTriggerTimeMillisecond NOTIFY
                   triggerTimeMillisecondChanged)
    Q_PROPERTY(int triggerTimeMicrosecond READ triggerTimeMicrosecond WRITE setTriggerTimeMicrosecond NOTIFY
                   triggerTimeMicrosecondChanged)
    Q_PROPERTY(bool sequencingSupported READ sequencingSupported NOTIFY sequencingSupportedChanged)
    Q_PROPERTY(QStringList syncSourceStrings READ syncSourceStrings NOTIFY syncSourceStringsChanged)

public:
    // The SDK's trigger modes.
    enum ETRIGGER_MODE {
        FREE_RUN = 0,
        TRIGGERED_FREE_RUN = 1,
        TRIGGERED_SEQUENCE = 2,
        TRIGGERED_PRESET_ADVANCE = 3
    };
    Q_ENUM(ETRIGGER_MODE)

    // The IRIG trigger time as the SDK reads and writes it.
    struct STriggerTime {
        std::uint16_t day = 0; // of the year
        std::uint16_t millisecond = 0;
        std::uint16_t microsecond = 0;
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
    };
    // What a read found: a value is present only when its SDK call answered 0.
    struct SyncSettings {
        tyx::nullable<STriggerTime> triggerTime;
        tyx::nullable<std::uint8_t> triggerMode;
        tyx::nullable<std::uint8_t> triggerSource;
        tyx::nullable<std::uint8_t> syncSource;
        tyx::nullable<std::uint32_t> sequenceCount;
        tyx::nullable<float> syncInDelay;    // microseconds
        tyx::nullable<float> triggerInDelay; // microseconds
        std::array<tyx::nullable<float>, 4> syncOutDelay;
        tyx::nullable<double> triggerRate; // Hz
        tyx::nullable<std::uint8_t> syncOutPolarity;
        tyx::nullable<std::uint8_t> syncOutSource;
        tyx::nullable<std::uint8_t> syncInPolarity;
        tyx::nullable<std::uint8_t> triggerInPolarity;
        tyx::nullable<std::uint8_t> syncMode;
        tyx::nullable<bool> triLevelSyncAvailable;
    };

    explicit SyncSettingsModel(QObject* parent);
    ~SyncSettingsModel() override;

    void refresh() override;
    // Rebuilds the trigger-mode choices for the controller's current sequencing mode; a
    // controller that cannot tell keeps the choices it has.
    void sequencingModeChanged();
    // The software trigger and the re-arm of a triggered sequence; their answers are not shown.
    Q_INVOKABLE void trigger();
    Q_INVOKABLE void rearm();

    int syncMode() const { return m_syncMode; }
    int syncSource() const { return m_syncSource; }
    int triggerMode() const { return m_triggerMode; }
    // The row of the trigger mode among the choices; -1 when it is not offered.
    int triggerModeIndex() const;
    QStringList triggerModeStrings() const { return m_triggerModeStrings; }
    int triggerSource() const { return m_triggerSource; }
    double triggerRate() const { return m_triggerRate; }
    std::uint32_t sequenceCount() const { return m_sequenceCount; }
    float syncInDelay() const { return m_syncInDelay; }
    float triggerInDelay() const { return m_triggerInDelay; }
    float syncOutDelayPS0() const { return m_syncOutDelay[0]; }
    float syncOutDelayPS1() const { return m_syncOutDelay[1]; }
    float syncOutDelayPS2() const { return m_syncOutDelay[2]; }
    float syncOutDelayPS3() const { return m_syncOutDelay[3]; }
    int syncOutPolarity() const { return m_syncOutPolarity; }
    int syncOutSource() const { return m_syncOutSource; }
    int syncInPolarity() const { return m_syncInPolarity; }
    int triggerInPolarity() const { return m_triggerInPolarity; }
    int triggerTimeDay() const { return m_triggerTime[kDay]; }
    int triggerTimeHour() const { return m_triggerTime[kHour]; }
    int triggerTimeMinute() const { return m_triggerTime[kMinute]; }
    int triggerTimeSecond() const { return m_triggerTime[kSecond]; }
    int triggerTimeMillisecond() const { return m_triggerTime[kMillisecond]; }
    int triggerTimeMicrosecond() const { return m_triggerTime[kMicrosecond]; }
    bool sequencingSupported() const { return m_sequencingSupported; }
    // "Internal", "External", "Video" and, with tri-level sync, "Tri-level"; row = source value.
    QStringList syncSourceStrings() const;

    void setSyncMode(int mode);
    void setSyncSource(int source);
    void setTriggerMode(int mode);
    // An index outside the choices, or the current one, changes nothing.
    void setTriggerModeIndex(int index);
    void setTriggerSource(int source);
    // The rate is snapped to one the camera can make first; a snapped rate equal to the held one
    // writes nothing.
    void setTriggerRate(double hertz);
    void setSequenceCount(std::uint32_t count);
    void setSyncInDelay(float microseconds);
    void setTriggerInDelay(float microseconds);
    void setSyncOutDelayPS0(float microseconds);
    void setSyncOutDelayPS1(float microseconds);
    void setSyncOutDelayPS2(float microseconds);
    void setSyncOutDelayPS3(float microseconds);
    void setSyncOutPolarity(int polarity);
    void setSyncOutSource(int source);
    void setSyncInPolarity(int polarity);
    void setTriggerInPolarity(int polarity);
    // Each writes the whole IRIG time: the changed part with the held others.
    void setTriggerTimeDay(int day);
    void setTriggerTimeHour(int hour);
    void setTriggerTimeMinute(int minute);
    void setTriggerTimeSecond(int second);
    void setTriggerTimeMillisecond(int millisecond);
    void setTriggerTimeMicrosecond(int microsecond);

    // The read, on any thread: it uses only the handle given.
    static SyncSettings Read(void* handle);

signals:
    void syncModeChanged();
    void syncSourceChanged();
    void triggerModeChanged();
    void triggerModeStringsChanged();
    void triggerSourceChanged();
    void triggerRateChanged();
    void sequenceCountChanged();
    void syncInDelayChanged();
    void triggerInDelayChanged();
    void syncOutDelayPS0Changed();
    void syncOutDelayPS1Changed();
    void syncOutDelayPS2Changed();
    void syncOutDelayPS3Changed();
    void syncOutPolarityChanged();
    void syncOutSourceChanged();
    void syncInPolarityChanged();
    void triggerInPolarityChanged();
    void triggerTimeDayChanged();
    void triggerTimeHourChanged();
    void triggerTimeMinuteChanged();
    void triggerTimeSecondChanged();
    void triggerTimeMillisecondChanged();
    void triggerTimeMicrosecondChanged();
    void sequencingSupportedChanged();
    void syncSourceStringsChanged();

private:
    using Signal = void (SyncSettingsModel::*)();
    // The parts of the IRIG trigger time, in the order of its properties.
    enum ETimePart { kDay, kHour, kMinute, kSecond, kMillisecond, kMicrosecond, kTimeParts };

    void apply(const SyncSettings& settings);
    // An enumerated value written as the SDK's unsigned 8-bit code.
    void writeCode(int& cache, int value, std::uint32_t (*write)(void*, unsigned char), Signal changed);
    void writeDelay(int preset, float microseconds);
    void writeTriggerTime(ETimePart part, int value);
    void emitDelayChanged(std::size_t preset);
    void emitTimeChanged(ETimePart part);

    CPoolRead<SyncSettings> m_read;
    int m_syncMode = -1;
    int m_syncSource = -1;
    int m_triggerMode = -1;
    int m_triggerSource = -1;
    double m_triggerRate = 0.0;
    std::uint32_t m_sequenceCount = 0;
    float m_syncInDelay = 0.0f;
    float m_triggerInDelay = 0.0f;
    std::array<float, 4> m_syncOutDelay{};
    int m_syncOutPolarity = -1;
    int m_syncOutSource = -1;
    int m_syncInPolarity = -1;
    int m_triggerInPolarity = -1;
    std::array<int, kTimeParts> m_triggerTime{};
    bool m_sequencingSupported = false;
    bool m_triLevelSyncAvailable = false;
    // The trigger mode behind each row of m_triggerModeStrings.
    QList<std::uint8_t> m_triggerModes;
    QStringList m_triggerModeStrings;
};

#pragma once
// NucProcessModel: the procedure by which the camera makes a new NUC. It sets the procedure's
// parameters on the camera, starts it, follows it by polling the camera's status once a second,
// passes the user's next, abort, accept and discard on, and shows the status, the result and the
// bad-pixel counts.
//
// Three jobs run on the global pool, each at most once at a time: the settings read, the start
// sequence and the status poll. Each takes the SDK handle and a controller reference on the GUI
// thread, and copies of the settings, never the model; their results come back through watchers
// on the GUI thread, where every property changes. next(), abort(), accept() and discard() call the
// SDK on the GUI thread; what they do shows in the next poll.
#include "PoolRead.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

// The procedure's parameters besides the preset: name, setter name, QML type, width stored,
// initial value. A write keeps the stored width's low bits.
#define TYX_KDW_NUC_PROCESS_SETTINGS(X)                                                                      \
    X(nucType, NucType, ENUC_TYPE, std::uint8_t, TYPE_TWO_POINT)                                             \
    X(nucSource, NucSource, ENUC_SOURCE, std::uint8_t, SOURCE_EXTERNAL)                                      \
    X(numFrames, NumFrames, int, std::uint8_t, 16)                                                           \
    X(gainMin, GainMin, float, float, 0.75f)                                                                 \
    X(gainMax, GainMax, float, float, 1.5f)                                                                  \
    X(adcLow, AdcLow, int, std::uint16_t, 1000)                                                              \
    X(adcHigh, AdcHigh, int, std::uint16_t, 15000)                                                           \
    X(detectBadPixels, DetectBadPixels, bool, bool, true)                                                    \
    X(detectTwinklers, DetectTwinklers, bool, bool, true)                                                    \
    X(twinklerNumFrames, TwinklerNumFrames, int, std::uint32_t, 32)                                          \
    X(twinklerDelta, TwinklerDelta, int, std::uint16_t, 200)                                                 \
    X(flagSetpointType, FlagSetpointType, ESETPOINT_TYPE, std::uint8_t, SETPOINT_DELTA)                      \
    X(flagSetpointDeltaLow, FlagSetpointDeltaLow, float, float, 0.0f)                                        \
    X(flagSetpointDeltaHigh, FlagSetpointDeltaHigh, float, float, 15.0f)                                     \
    X(flagSetpointTempLow, FlagSetpointTempLow, float, float, 20.0f)                                         \
    X(flagSetpointTempHigh, FlagSetpointTempHigh, float, float, 35.0f)                                       \
    X(useFactoryBadPixels, UseFactoryBadPixels, bool, bool, true)

// The ten bad-pixel counts of a result, in the order kdwGetNUCResults writes them.
#define TYX_KDW_NUC_PROCESS_COUNTS(X)                                                                        \
    X(totalBadPixels)                                                                                        \
    X(factoryBadPixels)                                                                                      \
    X(newBadPixels)                                                                                          \
    X(twinklingPixels)                                                                                       \
    X(aboveGainMax)                                                                                          \
    X(belowGainMin)                                                                                          \
    X(aboveADMaxSrc1)                                                                                        \
    X(belowADMinSrc1)                                                                                        \
    X(aboveADMaxSrc2)                                                                                        \
    X(belowADMinSrc2)

#define TYX_KDW_NUC_SETTING_PROPERTY(name, Name, Type, Stored, initial)                                      \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed)
#define TYX_KDW_NUC_SETTING_ACCESS(name, Name, Type, Stored, initial)                                        \
    Type name() const {                                                                                      \
        return static_cast<Type>(m_settings.name);                                                           \
    }                                                                                                        \
    void set##Name(Type value) {                                                                             \
        store(&Settings::name, static_cast<Stored>(value), &NucProcessModel::name##Changed);                 \
    }
#define TYX_KDW_NUC_SETTING_FIELD(name, Name, Type, Stored, initial) Stored name = initial;
#define TYX_KDW_NUC_SETTING_SIGNAL(name, Name, Type, Stored, initial) void name##Changed();
#define TYX_KDW_NUC_COUNT_PROPERTY(name) Q_PROPERTY(int name READ name NOTIFY resultChanged)
#define TYX_KDW_NUC_COUNT_GETTER(name)                                                                       \
    int name() const {                                                                                       \
        return int(m_result.counts[kCount_##name]);                                                          \
    }
#define TYX_KDW_NUC_COUNT_INDEX(name) kCount_##name,

class NucProcessModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int preset READ preset WRITE setPreset NOTIFY presetChanged)
    TYX_KDW_NUC_PROCESS_SETTINGS(TYX_KDW_NUC_SETTING_PROPERTY)
    Q_PROPERTY(bool hasFlag READ hasFlag NOTIFY hasFlagChanged)
    Q_PROPERTY(bool hasTempControlledFlag READ hasTempControlledFlag NOTIFY hasTempControlledFlagChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY inProgressChanged)
    Q_PROPERTY(ENUC_STATUS status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(ENUC_RESULT result READ result NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
    TYX_KDW_NUC_PROCESS_COUNTS(TYX_KDW_NUC_COUNT_PROPERTY)
    Q_PROPERTY(bool canNext READ canNext NOTIFY canNextChanged)

public:
    enum ENUC_TYPE { TYPE_ONE_POINT = 0, TYPE_TWO_POINT = 1, TYPE_UPDATE_OFFSET = 2 };
    Q_ENUM(ENUC_TYPE)
    enum ENUC_SOURCE { SOURCE_EXTERNAL = 0, SOURCE_INTERNAL = 1 };
    Q_ENUM(ENUC_SOURCE)
    enum ESETPOINT_TYPE { SETPOINT_DELTA = 0, SETPOINT_FIXED = 1 };
    Q_ENUM(ESETPOINT_TYPE)
    enum ENUC_RESULT {
        RESULT_OKAY = 0,
        RESULT_ABORT = 1,
        RESULT_ABORT_INVALID_PARAM = 2,
        RESULT_ABORT_FLAG_COOLER_RUNAWAY = 3
    };
    Q_ENUM(ENUC_RESULT)
    enum ENUC_STATUS {
        STATUS_READY = 0,
        STATUS_SAVING_OLD_NUC = 1,
        STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL = 2,
        STATUS_WAITING_FOR_FIRST_SOURCE_INTERNAL = 3,
        STATUS_COLLECTING_FIRST_SOURCE = 4,
        STATUS_DONE_COLLECTING_FIRST_SOURCE = 5,
        STATUS_WAITING_FOR_SECOND_SOURCE_EXTERNAL = 6,
        STATUS_WAITING_FOR_SECOND_SOURCE_INTERNAL = 7,
        STATUS_COLLECTING_SECOND_SOURCE = 8,
        STATUS_DONE_COLLECTING_SECOND_SOURCE = 9,
        STATUS_COLLECTING_TWINKLE_SOURCE = 10,
        STATUS_DONE_COLLECTING_TWINKLE_SOURCE = 11,
        STATUS_COMPUTING_COEFFICIENTS = 12,
        STATUS_STARTING = 13,
        STATUS_APPLYING_FACTORY_BAD_PIXELS = 14
    };
    Q_ENUM(ENUC_STATUS)

    // The procedure's parameters, in the widths the camera takes them.
    struct Settings {
        std::uint8_t preset = 0; // 0 to 3
        TYX_KDW_NUC_PROCESS_SETTINGS(TYX_KDW_NUC_SETTING_FIELD)
    };
    enum ECount : std::size_t { TYX_KDW_NUC_PROCESS_COUNTS(TYX_KDW_NUC_COUNT_INDEX) kCountCount };
    struct Result {
        std::uint16_t code = 0;
        QString text;
        std::array<std::uint32_t, kCountCount> counts{};
    };
    // One status poll; valid only when every read it needed answered.
    struct Status {
        bool valid = false;
        std::uint16_t code = 0;
        QString text;
        Result result;
    };
    // A settings read: the parameters (initial values where a read failed) and the flag facts
    // that the camera told.
    struct SettingsRead {
        Settings settings;
        std::optional<bool> hasFlag;
        std::optional<bool> hasTempControlledFlag;
    };

    // The status poll's period while a procedure runs.
    static constexpr int kStatusIntervalMs = 1000;

    explicit NucProcessModel(QObject* parent);

    int preset() const { return m_settings.preset; }
    // Presets outside 0 to 3 are ignored.
    void setPreset(int preset);
    TYX_KDW_NUC_PROCESS_SETTINGS(TYX_KDW_NUC_SETTING_ACCESS)
    bool hasFlag() const { return m_hasFlag; }
    bool hasTempControlledFlag() const { return m_hasTempControlledFlag; }
    bool refreshing() const { return m_settingsRead.running(); }
    bool inProgress() const { return m_inProgress; }
    ENUC_STATUS status() const { return static_cast<ENUC_STATUS>(m_status); }
    QString statusText() const { return m_statusText; }
    ENUC_RESULT result() const { return static_cast<ENUC_RESULT>(m_result.code); }
    QString resultText() const { return m_result.text; }
    TYX_KDW_NUC_PROCESS_COUNTS(TYX_KDW_NUC_COUNT_GETTER)
    bool canNext() const { return m_canNext; }
    Settings settings() const { return m_settings; }
    // A status poll has been started and has not come back.
    bool polling() const { return m_statusRead.running(); }
    const QTimer& statusTimer() const { return m_timer; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void start();
    Q_INVOKABLE void next();
    Q_INVOKABLE void abort();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void discard();

    // The jobs' camera work, with the handle they were given.
    static SettingsRead ReadSettings(void* handle);
    static bool Start(void* handle, const Settings& settings);
    static Status Poll(void* handle, std::uint8_t preset);

signals:
    void presetChanged();
    TYX_KDW_NUC_PROCESS_SETTINGS(TYX_KDW_NUC_SETTING_SIGNAL)
    void hasFlagChanged();
    void hasTempControlledFlagChanged();
    void refreshingChanged();
    void inProgressChanged();
    void statusChanged();
    void resultChanged();
    void canNextChanged();

public slots:
    void refreshStatus();

private slots:
    void finishedSettingsWatcher();
    void finishedStatusWatcher();
    void finishedStartWatcher();

private:
    template <class Stored>
    void store(Stored Settings::*field, Stored value, void (NucProcessModel::*changed)()) {
        if (!(m_settings.*field != value))
            return;
        m_settings.*field = value;
        emit(this->*changed)();
    }
    void setInProgress(bool on);
    void setCanNext(bool on);
    // The controller of the owning camera model, taken afresh; empty without one.
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;

    Settings m_settings;
    bool m_hasFlag = false;
    bool m_hasTempControlledFlag = false;
    bool m_inProgress = false;
    bool m_canNext = false;
    std::uint16_t m_status = 0;
    QString m_statusText;
    Result m_result;
    QTimer m_timer;
    CPoolRead<SettingsRead> m_settingsRead;
    CPoolRead<Status> m_statusRead;
    CPoolRead<bool> m_startRead;
    SettingsRead m_settingsDone;
    Status m_statusDone;
    bool m_startDone = false;
};

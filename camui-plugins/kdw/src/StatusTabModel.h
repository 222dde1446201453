#pragma once
// StatusTabModel: the Status tab, read-only. The refresh reads the frame size, integration time
// and frame rate through the controller; while the tab is shown and the camera connected, a
// one-second timer reads the camera's clock and saturated flag on every tick, its temperatures
// on every fifth tick and its operating time on every sixtieth, through the SDK.
//
// Both reads run on the global pool, one of each kind at a time: a refresh or a tick that comes
// while its read runs is dropped. The refresh raises `refreshing` and `hasRefreshed` as every tab
// model's does (PatternTabModel). The tick counter (0 to 59) is advanced by the timed read itself
// as it ends, and set to 0 on the GUI thread when the timer starts, which also reads at once.
// A failed read leaves its property as it was: the clock, the operating time and the three
// refresh texts are never blanked. The cooler-type-1 detector is cold within 0.5 K of the cooler's
// set-point (10 °C when it cannot be read) while the cooler's power is on; any other detector at
// or below the cold limit (80 K when it cannot be read). The has-flags tell which temperatures the
// camera gave since it connected: a temperature it did not give is absent, not 0.
#include "PatternTabModel.h"

#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

Q_MOC_INCLUDE("KdwCameraModel.h")

class KdwCameraModel;

class StatusTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(KdwCameraModel* cameraModel READ cameraModel CONSTANT)
    Q_PROPERTY(QString time READ time NOTIFY timeChanged)
    Q_PROPERTY(QString operatingTime READ operatingTime NOTIFY operatingTimeChanged)
    Q_PROPERTY(double fpaTemp READ fpaTemp NOTIFY fpaTempChanged)
    Q_PROPERTY(bool hasFpaTemp READ hasFpaTemp NOTIFY fpaTempChanged)
    Q_PROPERTY(bool fpaCold READ fpaCold NOTIFY fpaColdChanged)
    Q_PROPERTY(bool fpaTempCelsius READ fpaTempCelsius NOTIFY fpaTempCelsiusChanged)
    Q_PROPERTY(double frontPanelTemp READ frontPanelTemp NOTIFY frontPanelTempChanged)
    Q_PROPERTY(double airGapTemp READ airGapTemp NOTIFY airGapTempChanged)
    // Front panel and air gap are read together.
    Q_PROPERTY(bool hasPanelTemps READ hasPanelTemps NOTIFY frontPanelTempChanged)
    Q_PROPERTY(double lensTemp READ lensTemp NOTIFY lensTempChanged)
    Q_PROPERTY(bool hasLensTemp READ hasLensTemp NOTIFY hasLensTempChanged)
    Q_PROPERTY(double internalChassisTemp READ internalChassisTemp NOTIFY internalChassisTempChanged)
    Q_PROPERTY(bool hasInternalChassisTemp READ hasInternalChassisTemp NOTIFY internalChassisTempChanged)
    Q_PROPERTY(QString frameSize READ frameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(QString integrationTime READ integrationTime NOTIFY integrationTimeChanged)
    Q_PROPERTY(QString frameRate READ frameRate NOTIFY frameRateChanged)
    Q_PROPERTY(bool saturated READ saturated NOTIFY saturatedChanged)

public:
    static constexpr int kTimerIntervalMs = 1000;
    // Ticks per cycle of the counter; temperatures are read when it is a multiple of
    // kTemperatureTicks, the operating time when it is 0.
    static constexpr int kTicksPerCycle = 60;
    static constexpr int kTemperatureTicks = 5;
    // The SDK's cooler type of a detector cooler.
    static constexpr std::uint8_t kDetectorCooler = 1;
    // Fallbacks of limits that cannot be read.
    static constexpr float kDefaultSetpointCelsius = 10.0f;
    static constexpr float kDefaultColdLimitKelvin = 80.0f;

    // The refresh's texts; an empty one was not read.
    struct Result {
        QString frameSize;
        QString frameRate;
        QString integrationTime;
    };

    // The timed read's record.
    struct TimesAndTempsResult {
        bool zandor = false;
        bool rtcValid = false;
        std::uint8_t rtc[6] = {}; // year - 2000, month, day, hour, minute, second
        bool irigValid = false;
        bool irigLocked = false;
        std::uint16_t irigYear = 0, irigDay = 0, irigMillisecond = 0, irigMicrosecond = 0;
        std::uint8_t irigHour = 0, irigMinute = 0, irigSecond = 0;
        tyx::nullable<float> fpaTemperature; // K
        tyx::nullable<float> coldLimit;      // K, or the cooler's set-point in °C for cooler type 1
        tyx::nullable<float> lensTemperature;
        tyx::nullable<std::uint8_t> coolerType;
        tyx::nullable<bool> coolerPowerEnabled;
        tyx::nullable<bool> fpaCelsius;
        tyx::nullable<bool> fpaCold;
        tyx::nullable<bool> hasLensTemperature;
        bool scValid = false; // front panel, air gap, internal
        bool rsValid = false; // chassis, into the third
        float frontPanel = 0.0f, airGap = 0.0f, internalOrChassis = 0.0f;
        tyx::nullable<std::uint32_t> operatingMinutes;
        tyx::nullable<bool> saturated;
    };

    explicit StatusTabModel(QObject* parent);
    ~StatusTabModel() override;

    // Starts the refresh unless one runs.
    void refresh() override;
    Q_INVOKABLE double convertKelvinToCelsius(double kelvinTemp) const { return kelvinTemp - 273.15; }

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool loaded() const { return m_loaded; }
    // The parent.
    KdwCameraModel* cameraModel() const { return PatternTabModel::cameraModel(); }
    QString time() const { return m_time; }
    QString operatingTime() const { return m_operatingTime; }
    double fpaTemp() const { return m_fpaTemp; }
    bool hasFpaTemp() const { return m_hasFpaTemp; }
    bool hasPanelTemps() const { return m_hasPanelTemps; }
    bool hasInternalChassisTemp() const { return m_hasInternalChassisTemp; }
    bool fpaCold() const { return m_fpaCold; }
    bool fpaTempCelsius() const { return m_fpaTempCelsius; }
    double frontPanelTemp() const { return m_frontPanelTemp; }
    double airGapTemp() const { return m_airGapTemp; }
    double lensTemp() const { return m_lensTemp; }
    bool hasLensTemp() const { return m_hasLensTemp; }
    double internalChassisTemp() const { return m_internalChassisTemp; }
    QString frameSize() const { return m_frameSize; }
    QString integrationTime() const { return m_integrationTime; }
    QString frameRate() const { return m_frameRate; }
    bool saturated() const { return m_saturated; }

    // Whether the once-a-second timer runs.
    Q_INVOKABLE bool timerRunning() const;

    // The reads, on any thread: they use only what they are given. TimesAndTemps reads at the
    // tick counter's value and advances it as it ends.
    static Result Read(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller);
    static TimesAndTempsResult TimesAndTemps(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller,
                                             std::atomic<int>& tick);
    // The clock's text of a timed read; empty when the clock was not read.
    static QString ClockText(const TimesAndTempsResult& result, bool zandor);
    // "%1 h %2 min".
    static QString OperatingTimeText(std::uint32_t minutes);

public slots:
    void connectedChangedCameraModel();
    void checkTimer();
    void timeoutUpdateTimeTimer();

signals:
    void visibleChanged();
    void loadedChanged();
    void timeChanged();
    void operatingTimeChanged();
    void fpaTempChanged();
    void fpaColdChanged();
    void fpaTempCelsiusChanged();
    void frontPanelTempChanged();
    void airGapTempChanged();
    void lensTempChanged();
    void hasLensTempChanged();
    void internalChassisTempChanged();
    void frameSizeChanged();
    void integrationTimeChanged();
    void frameRateChanged();
    void saturatedChanged();

private:
    void finishedResultWatcher(const Result& result);
    void finishedGettingTimesAndTemps(const TimesAndTempsResult& result);

    QTimer m_timer;
    // Shared with the timed read in flight, which advances it.
    std::shared_ptr<std::atomic<int>> m_tick = std::make_shared<std::atomic<int>>(0);
    CPoolRead<Result> m_refreshRead;
    CPoolRead<TimesAndTempsResult> m_timedRead;
    bool m_visible = false;
    bool m_loaded = false;
    QString m_time;
    QString m_operatingTime;
    float m_fpaTemp = 0.0f;
    bool m_hasFpaTemp = false;
    bool m_hasPanelTemps = false;
    bool m_hasInternalChassisTemp = false;
    bool m_fpaCold = false;
    bool m_fpaTempCelsius = false;
    float m_frontPanelTemp = 0.0f;
    float m_airGapTemp = 0.0f;
    float m_lensTemp = 0.0f;
    bool m_hasLensTemp = false;
    float m_internalChassisTemp = 0.0f;
    QString m_frameSize;
    QString m_integrationTime;
    QString m_frameRate;
    bool m_saturated = false;
};

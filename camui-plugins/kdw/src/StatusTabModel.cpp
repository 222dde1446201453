// The Status tab: the refresh of the frame texts, the timed read of the clock, temperatures and
// operating time, their application and the timer that follows visibility and connection.
#include "StatusTabModel.h"

#include "KdwCameraModel.h"
#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using ESequencingMode = tyx::cam::IController::ESequencingMode;

// A number zero-padded to width decimal digits.
QString Padded(unsigned value, int width) {
    // The width is a minimum: Padded(7, 3) gives "007", and a longer number such as Padded(123, 2)
    // stays "123".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A float property takes a read value that differs; NaN on either side counts as different.
template <class Changed> void TakeFloat(float& held, float value, Changed changed) {
    if (held == value)
        return;
    held = value;
    changed();
}

// An absent value means it was not read this time; the held one then stays and nothing is
// signalled.
template <class T, class Changed> void TakeChanged(T& held, const tyx::nullable<T>& value, Changed changed) {
    if (!value.has_value() || held == value.value())
        return;
    held = value.value();
    changed();
}

// Empty text stands for a failed or skipped read, so the last good text stays on show.
template <class Changed> void TakeText(QString& held, const QString& text, Changed changed) {
    if (text.isEmpty() || text == held)
        return;
    held = text;
    changed();
}

} // namespace

StatusTabModel::StatusTabModel(QObject* parent) : PatternTabModel(parent), m_timer(this) {
    m_timer.setInterval(kTimerIntervalMs);
    // Connection changes reach checkTimer through this slot. The constructor itself leaves the
    // timer stopped; checkTimer starts it once the tab is visible and the camera connected.
    if (KdwCameraModel* model = cameraModel())
        connect(model, &KdwCameraModel::connectedChanged, this, &StatusTabModel::connectedChangedCameraModel);
    connect(&m_timer, &QTimer::timeout, this, &StatusTabModel::timeoutUpdateTimeTimer);
}

StatusTabModel::~StatusTabModel() = default;

bool StatusTabModel::timerRunning() const {
    return m_timer.isActive();
}

// Works from the passed controller alone and returns whatever it got: each early return leaves the
// remaining texts empty, which finishedResultWatcher takes as "keep the old one".
StatusTabModel::Result StatusTabModel::Read(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller) {
    Result result;
    if (!controller)
        return result;
    QLocale locale = QLocale::system();
    // Without group separators a rate of 1234.5 reads "1234.50" in an English locale rather than
    // "1,234.50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto rate = [&](double hertz) { return locale.toString(hertz, 'f', 2); };
    const auto time = [&](double milliseconds) { return locale.toString(milliseconds, 'f', 6); };

    // The window is read first, so the frame size survives a failure of any later call. GetWindow
    // also delivers the offsets, which are not used.
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    if (controller->GetWindow(x, y, width, height))
        result.frameSize = QStringLiteral("%1x%2").arg(width).arg(height);
    ESequencingMode mode = ESequencingMode::seqSinglePreset;
    if (!controller->GetSequencingMode(mode))
        return result;
    // With a single preset the two texts are independent: a failed rate still lets the integration
    // time through.
    if (mode == ESequencingMode::seqSinglePreset) {
        std::uint8_t preset = 0;
        if (!controller->GetActivePreset(preset))
            return result;
        double hertz = 0.0, milliseconds = 0.0;
        if (controller->GetFrameRate(preset, hertz))
            result.frameRate = QStringLiteral("%1 Hz").arg(rate(hertz));
        if (controller->GetIntegrationTime(preset, milliseconds))
            result.integrationTime = QStringLiteral("%1 ms").arg(time(milliseconds));
        return result;
    }
    bool available[4] = {};
    if (!controller->GetAvailablePresets(available, 4))
        return result;
    double times[4] = {}, rates[4] = {};
    for (std::uint8_t preset = 0; preset < 4; ++preset) {
        // Either both ranges or neither.
        if (!controller->GetIntegrationTime(preset, times[preset]) ||
            !controller->GetFrameRate(preset, rates[preset]))
            return result;
    }
    // minmax_element returns iterators, hence the dereferences below. Times of 1, 4, 2 and 3 read
    // "1.000000 to 4.000000 ms" where the locale uses a decimal point.
    const auto [minTime, maxTime] = std::minmax_element(std::begin(times), std::end(times));
    const auto [minRate, maxRate] = std::minmax_element(std::begin(rates), std::end(rates));
    result.integrationTime = tr("%1 to %2 ms").arg(time(*minTime), time(*maxTime));
    // The time range applies to every mode that gets here, but the rate depends on it: sequencing
    // shows the range over the presets, superframing the one rate of the whole superframe. Any
    // other mode leaves the rate text empty.
    if (mode == ESequencingMode::seqPresetSequencing) {
        result.frameRate = tr("%1 to %2 Hz").arg(rate(*minRate), rate(*maxRate));
    } else if (mode == ESequencingMode::seqSuperframing) {
        double superframe = 0.0;
        if (controller->GetSuperframeRate(superframe))
            result.frameRate = tr("%1 Hz (Superframe)").arg(rate(superframe));
    }
    return result;
}

// One pass of the timed read. The saturation flag and the clock are read on each pass, the
// temperatures every kTemperatureTicks passes and the operating time on tick 0. Values travel as
// nullables or beside a valid flag, so finishedGettingTimesAndTemps can pass over what was not
// read.
StatusTabModel::TimesAndTempsResult
StatusTabModel::TimesAndTemps(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller,
                              std::atomic<int>& tick) {
    TimesAndTempsResult r;
    // Loaded once, so that the whole pass decides by the same tick and the exchange at the end has
    // the original value to compare with.
    const int counter = tick.load();
    if (controller) {
        void* const h = controller->sdk();
        r.saturated = ReadValue<bool>([&](bool* v) { return kdwGetSaturatedFlag(h, v); });
        // The board type selects the clock: a real-time clock here, IRIG time otherwise. ClockText
        // formats the matching set of fields.
        r.zandor = controller->IsZandor();
        if (r.zandor) {
            r.rtcValid =
                kdwGetRealTimeClock(h, &r.rtc[0], &r.rtc[1], &r.rtc[2], &r.rtc[3], &r.rtc[4], &r.rtc[5]) == 0;
        } else {
            r.irigValid = kdwGetIRIGTime(h, &r.irigYear, &r.irigDay, &r.irigHour, &r.irigMinute,
                                         &r.irigSecond, &r.irigMillisecond, &r.irigMicrosecond) == 0;
            bool locked = false;
            if (kdwGetIRIGLocked(h, &locked) == 0)
                r.irigLocked = locked;
        }
        // Tick 0 always qualifies, so the first pass after a restart brings the temperatures at
        // once.
        if (counter % kTemperatureTicks == 0) {
            r.fpaTemperature = ReadValue<float>([&](float* v) { return kdwGetFPATemperature(h, v); });
            r.coolerType =
                ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwMfgGetCoolerType(h, v); });
            // Both are needed: the cooler type decides which limit applies and whether the reading
            // is shown in Celsius or kelvin.
            if (r.fpaTemperature.has_value() && r.coolerType.has_value()) {
                const double fpa = r.fpaTemperature.value();
                r.fpaCelsius = r.coolerType.value() == kDetectorCooler;
                if (r.coolerType.value() == kDetectorCooler) {
                    float setpoint = kDefaultSetpointCelsius;
                    // Assigning the default again discards whatever a failed call may have left in
                    // the variable.
                    if (kdwMfgGetCoolerSetpoint(h, &setpoint) != 0)
                        setpoint = kDefaultSetpointCelsius;
                    r.coldLimit = setpoint;
                    r.coolerPowerEnabled =
                        ReadValue<bool>([&](bool* v) { return kdwMfgGetCoolerPowerEnabled(h, v); });
                    // An unreadable power state counts as off, so the detector is then not
                    // reported cold.
                    const bool on = r.coolerPowerEnabled.has_value() && r.coolerPowerEnabled.value();
                    // The reading is in kelvin and the setpoint in Celsius. With a setpoint of
                    // -20, 253.5 K is -19.65 and 0.35 away, which is cold; 254 K is 0.85 away and
                    // is not.
                    r.fpaCold = on && std::fabs(fpa - 273.15 - double(setpoint)) <= 0.5;
                } else {
                    float limit = kDefaultColdLimitKelvin;
                    if (kdwGetFPAColdTemperature(h, &limit) != 0)
                        limit = kDefaultColdLimitKelvin;
                    r.coldLimit = limit;
                    // Here both sides are kelvin, and there is no band around the limit: any
                    // reading at or below it is cold.
                    r.fpaCold = fpa <= double(limit);
                }
            }
            r.hasLensTemperature = ReadValue<bool>([&](bool* v) { return kdwGetHasLensTemperature(h, v); });
            // The lens temperature is requested only after the camera has confirmed that it has
            // one.
            if (r.hasLensTemperature.has_value() && r.hasLensTemperature.value())
                r.lensTemperature = ReadValue<float>([&](float* v) { return kdwGetLensTemperature(h, v); });
            r.scValid = kdwGetVqTemperatures(h, &r.frontPanel, &r.airGap, &r.internalOrChassis) == 0;
            // Both calls feed internalOrChassis. The chassis value goes through a local and
            // replaces the earlier one only on success, so a failed second call leaves the first
            // call's reading intact.
            float chassis = 0.0f;
            r.rsValid = kdwGetTzTemperatures(h, &chassis) == 0;
            if (r.rsValid)
                r.internalOrChassis = chassis;
        }
        if (counter == 0)
            r.operatingMinutes =
                ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetOperatingTime(h, v); });
    }
    // Sixty ticks per cycle; a restart of the timer meanwhile has set the counter to 0 again.
    int expected = counter;
    // If checkTimer stores 0 while a pass that began at tick 17 is still reading, the exchange
    // finds 0 instead of 17 and does nothing. The next pass then starts the cycle from 0 rather
    // than from 18.
    tick.compare_exchange_strong(expected, counter + 1 >= kTicksPerCycle ? 0 : counter + 1);
    return r;
}

// Returns empty text when the clock of the requested form was not read; the caller then keeps the
// time it shows.
QString StatusTabModel::ClockText(const TimesAndTempsResult& r, bool zandor) {
    if (zandor) {
        if (!r.rtcValid)
            return {};
        // The year is held as an offset from 2000: the fields 24, 3, 9, 7, 5, 2 give "2024-03-09
        // 07:05:02".
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(Padded(2000u + r.rtc[0], 4), Padded(r.rtc[1], 2), Padded(r.rtc[2], 2), Padded(r.rtc[3], 2),
                 Padded(r.rtc[4], 2), Padded(r.rtc[5], 2));
    }
    if (!r.irigValid)
        return {};
    QString text;
    // A year of 0 is left out together with its dash. Year 2024, day 45, 07:08:09, 12 ms and 345
    // us, locked, gives "2024-045:07:08:09.012345 L"; milliseconds and microseconds join into six
    // decimals.
    if (r.irigYear != 0)
        text.append(Padded(r.irigYear, 4)).append(QLatin1Char('-'));
    text.append(Padded(r.irigDay, 3))
        .append(QLatin1Char(':'))
        .append(Padded(r.irigHour, 2))
        .append(QLatin1Char(':'))
        .append(Padded(r.irigMinute, 2))
        .append(QLatin1Char(':'))
        .append(Padded(r.irigSecond, 2))
        .append(QLatin1Char('.'))
        .append(Padded(r.irigMillisecond, 3))
        .append(Padded(r.irigMicrosecond, 3))
        .append(QLatin1Char(' '));
    // Locked time ends in "L", time that is not locked in the blank alone.
    if (r.irigLocked)
        text.append(QLatin1Char('L'));
    return text;
}

// Whole hours and padded remaining minutes: 125 gives "2 h 05 min".
QString StatusTabModel::OperatingTimeText(std::uint32_t minutes) {
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(Padded(minutes % 60, 2));
}

// Reads the frame texts on request; it is separate from the timed read and uses neither the timer
// nor the tick.
void StatusTabModel::refresh() {
    startControllerRead(m_refreshRead, &StatusTabModel::Read,
                        [this](const Result& result) { finishedResultWatcher(result); });
}

void StatusTabModel::finishedResultWatcher(const Result& result) {
    TakeText(m_frameRate, result.frameRate, [this] { emit frameRateChanged(); });
    TakeText(m_frameSize, result.frameSize, [this] { emit frameSizeChanged(); });
    TakeText(m_integrationTime, result.integrationTime, [this] { emit integrationTimeChanged(); });
}

void StatusTabModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
    // m_loaded latches on the first showing and is not reset when the tab is hidden.
    if (visible && !m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    checkTimer();
}

void StatusTabModel::connectedChangedCameraModel() {
    // The next camera's temperatures are absent until it gives them.
    const KdwCameraModel* model = cameraModel();
    if (!(model && model->connected())) {
        // All three flags drop before the first signal, so a listener finds them consistent. The
        // temperatures themselves keep their old numbers; the flags alone mark them as absent.
        const bool fpa = std::exchange(m_hasFpaTemp, false);
        const bool panel = std::exchange(m_hasPanelTemps, false);
        const bool internal = std::exchange(m_hasInternalChassisTemp, false);
        if (fpa)
            emit fpaTempChanged();
        if (panel)
            emit frontPanelTempChanged();
        if (internal)
            emit internalChassisTempChanged();
    }
    checkTimer();
}

// Brings the timer in line with visibility and connection. Calling it again without a change does
// nothing, so a running cycle is not restarted.
void StatusTabModel::checkTimer() {
    const KdwCameraModel* model = cameraModel();
    const bool connected = model && model->connected();
    if (m_visible && connected) {
        if (m_timer.isActive())
            return;
        m_timer.start();
        // Tick 0 makes the next pass a full one, and the direct call saves waiting one interval
        // for it. The store has to come first, or that pass could start with the old tick.
        m_tick->store(0);
        timeoutUpdateTimeTimer();
    } else if (m_timer.isActive()) {
        m_timer.stop();
    }
}

void StatusTabModel::timeoutUpdateTimeTimer() {
    // A tick that arrives during a read is skipped, so slow answers do not pile up; the next
    // timeout tries again.
    if (m_timedRead.running())
        return;
    // The reading part captures the controller and the tick by value and not this, so it touches
    // no member of the model. The result is applied in the second lambda.
    m_timedRead.start([held = controller(), tick = m_tick] { return TimesAndTemps(held, *tick); },
                      [this](const TimesAndTempsResult& result) { finishedGettingTimesAndTemps(result); });
}

void StatusTabModel::finishedGettingTimesAndTemps(const TimesAndTempsResult& r) {
    if (r.saturated.has_value())
        m_saturated = r.saturated.value();
    emit saturatedChanged();
    // The clock's form follows the board as it is now.
    const tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    const QString clock = ClockText(r, held && held->IsZandor());
    if (!clock.isEmpty()) {
        m_time = clock;
        emit timeChanged();
    }
    if (r.fpaTemperature.has_value()) {
        // exchange returns the old flag, so first is true for the first reading since the flag was
        // cleared. The extra signal is needed because TakeFloat stays silent when the new camera's
        // value equals the old number, although the temperature has just become present.
        const bool first = !std::exchange(m_hasFpaTemp, true);
        TakeFloat(m_fpaTemp, r.fpaTemperature.value(), [this] { emit fpaTempChanged(); });
        if (first)
            emit fpaTempChanged();
    }
    // On passes that skip the temperatures these values are absent, and the last known state
    // remains.
    TakeChanged(m_fpaCold, r.fpaCold, [this] { emit fpaColdChanged(); });
    TakeChanged(m_fpaTempCelsius, r.fpaCelsius, [this] { emit fpaTempCelsiusChanged(); });
    if (r.lensTemperature.has_value())
        TakeFloat(m_lensTemp, r.lensTemperature.value(), [this] { emit lensTempChanged(); });
    TakeChanged(m_hasLensTemp, r.hasLensTemperature, [this] { emit hasLensTempChanged(); });
    if (r.scValid) {
        const bool first = !std::exchange(m_hasPanelTemps, true);
        TakeFloat(m_frontPanelTemp, r.frontPanel, [this] { emit frontPanelTempChanged(); });
        TakeFloat(m_airGapTemp, r.airGap, [this] { emit airGapTempChanged(); });
        // The front panel's signal also announces m_hasPanelTemps, which covers both the panel and
        // the air gap.
        if (first)
            emit frontPanelTempChanged();
    }
    // Either source is enough; when both answered, internalOrChassis already holds the chassis
    // value.
    if (r.scValid || r.rsValid) {
        const bool first = !std::exchange(m_hasInternalChassisTemp, true);
        TakeFloat(m_internalChassisTemp, r.internalOrChassis, [this] { emit internalChassisTempChanged(); });
        if (first)
            emit internalChassisTempChanged();
    }
    // Present on tick 0 alone, and then only if the read succeeded; on other passes the text stays
    // as it is.
    if (r.operatingMinutes.has_value()) {
        m_operatingTime = OperatingTimeText(r.operatingMinutes.value());
        emit operatingTimeChanged();
    }
}

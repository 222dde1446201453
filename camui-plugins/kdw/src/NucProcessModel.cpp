// The NUC procedure: its settings read, start sequence and status poll.
#include "NucProcessModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"
#include "kdw/kdwSettings.h"

#include <cstring>

namespace {

// Leads the camera through a NUC procedure with three pool jobs, whose camera work sits in static
// functions that never see the model. refresh() loads the camera's parameters into m_settings, and
// start() writes a copy of them back and starts the procedure. From then on m_timer drives
// refreshStatus(), and finishedStatusWatcher() turns each valid poll into status, result and
// canNext until STATUS_READY stops the timer. Each job's callback parks its value in a member and
// calls the matching finished slot.
constexpr int kTextSize = 256;

// A text the SDK wrote into buffer, up to its first NUL, as UTF-8.
QString BufferText(const char (&buffer)[kTextSize]) {
    // strnlen stops at the buffer's end, so a text that fills all 256 bytes without a NUL is still
    // read within bounds.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, kTextSize)));
}

// Runs the calls in order while each answers 0; true when all did.
template <class... Calls> bool InOrder(Calls... calls) {
    // The fold over && goes left to right and stops at the first non-zero answer: if the third
    // call fails, the fourth and later ones are never made.
    return ((calls() == 0) && ...);
}

} // namespace

NucProcessModel::NucProcessModel(QObject* parent) : QObject(parent) {
    // Only the period is set here; finishedStartWatcher() starts the timer once the camera has
    // accepted the start.
    m_timer.setInterval(kStatusIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &NucProcessModel::refreshStatus);
}

tyx::TSharedPtr<tyx::cam::IKDWController> NucProcessModel::controller() const {
    const KdwCameraModel* camera = FindKdwCameraModel(this);
    return camera ? camera->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}

void NucProcessModel::setPreset(int preset) {
    // Checked before the cast, which would otherwise wrap: 256 would become preset 0.
    if (preset < 0 || preset > 3)
        return;
    store(&Settings::preset, static_cast<std::uint8_t>(preset), &NucProcessModel::presetChanged);
}

void NucProcessModel::setInProgress(bool on) {
    if (on == m_inProgress)
        return;
    m_inProgress = on;
    emit inProgressChanged();
}

void NucProcessModel::setCanNext(bool on) {
    if (on == m_canNext)
        return;
    m_canNext = on;
    emit canNextChanged();
}

NucProcessModel::SettingsRead NucProcessModel::ReadSettings(void* h) {
    SettingsRead read;
    Settings& s = read.settings;
    // Each value is read into a local and stored only when the call answers 0, so a failing call
    // cannot disturb the field's initial value. The preset is not read, and
    // finishedSettingsWatcher() does not apply it, so the user's choice survives a refresh.
    if (std::uint8_t v = 0; kdwGetNUCType(h, &v) == 0)
        s.nucType = v;
    if (std::uint8_t v = 0; kdwGetNUCSource(h, &v) == 0)
        s.nucSource = v;
    if (std::uint8_t v = 0; kdwGetNUCNumFrames(h, &v) == 0)
        s.numFrames = v;
    if (std::uint8_t v = 0; kdwGetNUCFlagSetpointType(h, &v) == 0)
        s.flagSetpointType = v;
    if (float low = 0, high = 0; kdwGetNUCFlagSetpointDeltas(h, &low, &high) == 0) {
        s.flagSetpointDeltaLow = low;
        s.flagSetpointDeltaHigh = high;
    }
    if (float low = 0, high = 0; kdwGetNUCFlagSetpointTemps(h, &low, &high) == 0) {
        s.flagSetpointTempLow = low;
        s.flagSetpointTempHigh = high;
    }
    if (bool v = false; kdwGetNUCUseFactoryBadPixels(h, &v) == 0)
        s.useFactoryBadPixels = v;
    float gainMin = 0, gainMax = 0;
    unsigned short adLow = 0, adHigh = 0;
    bool detect = false;
    if (kdwGetNUCSetup(h, &gainMin, &gainMax, &adLow, &adHigh, &detect) == 0) {
        s.gainMin = gainMin;
        s.gainMax = gainMax;
        s.adcLow = adLow;
        s.adcHigh = adHigh;
        s.detectBadPixels = detect;
    }
    bool twinklers = false;
    unsigned int frames = 0;
    unsigned short delta = 0;
    if (kdwGetTwinklerSetup(h, &twinklers, &frames, &delta) == 0) {
        s.detectTwinklers = twinklers;
        s.twinklerNumFrames = frames;
        s.twinklerDelta = delta;
    }
    // Without a flag there is no temperature-controlled one either, so that is settled without a
    // second call. When the first call fails both facts stay empty, and the model keeps what it
    // knew.
    if (bool present = false; kdwGetFlagPresent(h, &present) == 0) {
        read.hasFlag = present;
        if (!present)
            read.hasTempControlledFlag = false;
        else if (bool controlled = false; kdwGetFlagTemperatureControlled(h, &controlled) == 0)
            read.hasTempControlledFlag = controlled;
    }
    return read;
}

bool NucProcessModel::Start(void* h, const Settings& s) {
    const bool twoPoint = s.nucType == TYPE_TWO_POINT;
    // kdwStartNUC comes last, so the procedure starts only with every parameter accepted. After a
    // failure in between, the parameters already written stay on the camera.
    return InOrder(
        [&] { return kdwSetNUCType(h, s.nucType); }, [&] { return kdwSetNUCSource(h, s.nucSource); },
        [&] { return kdwSetNUCNumFrames(h, s.numFrames); }, [&] { return kdwSetNUCPreset(h, s.preset); },
        [&] { return kdwSetNUCFlagSetpointType(h, s.flagSetpointType); },
        [&] { return kdwSetNUCFlagSetpointDeltas(h, s.flagSetpointDeltaLow, s.flagSetpointDeltaHigh); },
        [&] { return kdwSetNUCFlagSetpointTemps(h, s.flagSetpointTempLow, s.flagSetpointTempHigh); },
        [&] { return kdwSetNUCUseFactoryBadPixels(h, s.useFactoryBadPixels); },
        [&] {
            // Gain limits, converter limits and the twinkler setup are written for a two-point NUC
            // only. For the other types the step answers 0, which lets the chain go on to
            // kdwStartNUC.
            return twoPoint ? kdwSetNUCSetup(h, s.gainMin, s.gainMax, s.adcLow, s.adcHigh, s.detectBadPixels)
                            : 0u;
        },
        [&] {
            return twoPoint ? kdwSetTwinklerSetup(h, s.detectTwinklers, s.twinklerNumFrames, s.twinklerDelta)
                            : 0u;
        },
        [&] { return kdwStartNUC(h); });
}

NucProcessModel::Status NucProcessModel::Poll(void* h, std::uint8_t preset) {
    Status status;
    char text[kTextSize] = {};
    unsigned short code = 0;
    if (kdwGetNUCStatus(h, &code, text, kTextSize) != 0)
        return status;
    status.valid = true;
    status.code = code;
    status.text = BufferText(text);
    // While the procedure is under way the status is all that is needed; the result is read only
    // once the camera reports ready.
    if (code != STATUS_READY)
        return status;
    char resultText[kTextSize] = {};
    unsigned short result = 0;
    std::array<unsigned int, kCountCount> counts{};
    // If either result read fails the whole poll becomes invalid. finishedStatusWatcher() then
    // ignores it and leaves the timer running, so the next tick tries again. The counts are passed
    // in the order of ECount, which the getters index by.
    status.valid = kdwGetNUCResult(h, &result, resultText, kTextSize) == 0 &&
                   kdwGetNUCResults(h, preset, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4],
                                    &counts[5], &counts[6], &counts[7], &counts[8], &counts[9]) == 0;
    status.result.code = result;
    status.result.text = BufferText(resultText);
    for (std::size_t i = 0; i < counts.size(); ++i)
        status.result.counts[i] = counts[i];
    return status;
}

void NucProcessModel::refresh() {
    if (m_settingsRead.running())
        return;
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    void* const sdk = held ? held->sdk() : nullptr;
    m_settingsRead.start(
        [held, sdk]() mutable {
            SettingsRead read = ReadSettings(sdk);
            held = tyx::TSharedPtr<tyx::cam::IKDWController>();
            return read;
        },
        [this](const SettingsRead& read) {
            m_settingsDone = read;
            finishedSettingsWatcher();
        });
    // refreshing() asks m_settingsRead whether it runs, so the signal has to follow start().
    emit refreshingChanged();
}

void NucProcessModel::finishedSettingsWatcher() {
    const SettingsRead& read = m_settingsDone;
    if (read.hasFlag && *read.hasFlag != m_hasFlag) {
        m_hasFlag = *read.hasFlag;
        emit hasFlagChanged();
    }
    if (read.hasTempControlledFlag && *read.hasTempControlledFlag != m_hasTempControlledFlag) {
        m_hasTempControlledFlag = *read.hasTempControlledFlag;
        emit hasTempControlledFlagChanged();
    }
#define TYX_KDW_NUC_SETTING_APPLY(name, Name, Type, Stored, initial)                                         \
    store(&Settings::name, read.settings.name, &NucProcessModel::name##Changed);
    // Expands to one store() call per parameter, and store() emits a change signal only for a
    // value that differs. A parameter whose read failed arrives with its initial value, for
    // example 16 for numFrames.
    TYX_KDW_NUC_PROCESS_SETTINGS(TYX_KDW_NUC_SETTING_APPLY)
#undef TYX_KDW_NUC_SETTING_APPLY
    emit refreshingChanged();
}

void NucProcessModel::start() {
    if (m_inProgress)
        return;
    // Set before the job is started, so that a second start() is ignored while the parameters are
    // still being written.
    setInProgress(true);
    setCanNext(false);
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    void* const sdk = held ? held->sdk() : nullptr;
    // The job works on this copy, so edits made in the meantime do not reach a start sequence that
    // is already running.
    const Settings settings = m_settings;
    m_startRead.start(
        [held, sdk, settings]() mutable {
            const bool started = Start(sdk, settings);
            held = tyx::TSharedPtr<tyx::cam::IKDWController>();
            return started;
        },
        [this](const bool& started) {
            m_startDone = started;
            finishedStartWatcher();
        });
}

void NucProcessModel::finishedStartWatcher() {
    // The timer has not been started at this point, so clearing the progress flag is all that a
    // failed start needs.
    if (!m_startDone) {
        setInProgress(false);
        return;
    }
    // Polls at once; the timer's first tick would come only a second later.
    refreshStatus();
    m_timer.start();
}

void NucProcessModel::refreshStatus() {
    // A tick that finds the last poll still out is skipped, so polls do not pile up when the
    // camera answers slowly.
    if (m_statusRead.running())
        return;
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    void* const sdk = held ? held->sdk() : nullptr;
    const std::uint8_t preset = m_settings.preset;
    m_statusRead.start(
        [held, sdk, preset]() mutable {
            Status status = Poll(sdk, preset);
            held = tyx::TSharedPtr<tyx::cam::IKDWController>();
            return status;
        },
        [this](const Status& status) {
            m_statusDone = status;
            finishedStatusWatcher();
        });
}

void NucProcessModel::finishedStatusWatcher() {
    const Status& polled = m_statusDone;
    if (!polled.valid)
        return;
    if (polled.code != m_status || polled.text != m_statusText) {
        m_status = polled.code;
        m_statusText = polled.text;
        // Worked out only when the status changes. After next() has cleared canNext, a poll that
        // still shows the same waiting status does not set it again; it returns with the wait for
        // the second external source, as in codes 2, 4, 5, 6.
        setCanNext(m_status == STATUS_WAITING_FOR_FIRST_SOURCE_EXTERNAL ||
                   m_status == STATUS_WAITING_FOR_SECOND_SOURCE_EXTERNAL);
        emit statusChanged();
    }
    // Tested outside the change check, because m_status starts at 0, which is STATUS_READY: a
    // first poll that already reads ready with the same text must still end the procedure. The
    // result is published before inProgress drops, so handlers of that signal see the new result.
    if (m_status == STATUS_READY) {
        m_result = polled.result;
        emit resultChanged();
        m_timer.stop();
        setInProgress(false);
    }
}

void NucProcessModel::next() {
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    kdwContinueNUC(held ? held->sdk() : nullptr);
    // Cleared at once, without waiting for a poll, so that the step is not offered twice for the
    // same wait.
    setCanNext(false);
}

void NucProcessModel::abort() {
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    // Sends the request only. inProgress and the timer stay as they are until a poll reads
    // STATUS_READY.
    kdwAbortNUC(held ? held->sdk() : nullptr);
}

void NucProcessModel::accept() {
    // The local reference keeps the controller, and the handle it lent, alive for the length of
    // the SDK call.
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    kdwAcceptNUC(held ? held->sdk() : nullptr);
}

void NucProcessModel::discard() {
    tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    kdwDiscardNUC(held ? held->sdk() : nullptr);
}

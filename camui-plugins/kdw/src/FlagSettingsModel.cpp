// The flag settings: the read guided by the flag capabilities, the skipping temperature poll, and
// the setters.
#include "FlagSettingsModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"

FlagSettingsModel::FlagSettingsModel(QObject* parent) : SettingsModel(parent), m_poll(this, kPollIntervalMs) {
    // The first function prepares a poll: it takes the handle from the model and returns a job
    // that holds nothing but that handle. The second receives the result and is the one that
    // touches members.
    m_poll.connect(
        [this] {
            void* const handle = sdkHandle();
            return [handle] { return Poll(handle); };
        },
        [this](const TemperatureUpdateResult& result) {
            // A failed poll leaves the last temperature on show instead of replacing it with 0.
            if (!result.valid)
                return;
            m_currentFlagTemperature = result.temperature;
            emit currentFlagTemperatureChanged();
        });
}

FlagSettingsModel::~FlagSettingsModel() = default;

// Each value is asked for and judged on its own, so one refused call leaves only its own field
// absent. The early returns order the questions: no flag asks nothing, a flag without cooler asks
// for the state alone.
FlagSettingsModel::FlagSettingsWatcherResult FlagSettingsModel::Read(void* handle, bool hasFlag,
                                                                     bool hasFlagCooler) {
    FlagSettingsWatcherResult result;
    if (!hasFlag)
        return result;
    unsigned char state = 0;
    if (kdwGetFlagState(handle, &state) == 0)
        result.selectedFlagStateIndex = int(state);
    if (!hasFlagCooler)
        return result;
    bool enabled = false;
    if (kdwGetFlagCoolerEnabled(handle, &enabled) == 0)
        result.coolerEnabled = enabled;
    float celsius = 0.0f;
    if (kdwGetFlagTemperature(handle, &celsius) == 0)
        result.currentFlagTemperature = celsius;
    // The variable is shared with the call before, so it may still hold the current temperature;
    // the check of the return code keeps that from being stored as the desired one.
    if (kdwGetFlagDesiredTemperature(handle, &celsius) == 0)
        result.desiredFlagTemperature = celsius;
    return result;
}

FlagSettingsModel::TemperatureUpdateResult FlagSettingsModel::Poll(void* handle) {
    TemperatureUpdateResult result;
    result.valid = kdwGetFlagTemperature(handle, &result.temperature) == 0;
    return result;
}

void FlagSettingsModel::refresh() {
    bool hasFlag = false, hasFlagCooler = false;
    // Without a camera model both flags stay false; Read then asks the SDK nothing and apply
    // stores zeros.
    if (KdwCameraModel* camera = cameraModel()) {
        hasFlag = camera->cameraCapabilitiesModel()->hasFlag();
        hasFlagCooler = camera->cameraCapabilitiesModel()->hasFlagCooler();
    }
    startFullRead(
        m_read, [hasFlag, hasFlagCooler](void* handle) { return Read(handle, hasFlag, hasFlagCooler); },
        [this](const FlagSettingsWatcherResult& result) { apply(result); });
}

// The members are written directly because the setters of the state and the cooler switch would
// send the values just read back to the camera.
void FlagSettingsModel::apply(const FlagSettingsWatcherResult& result) {
    // Every value is signalled, changed or not; desiredSetWasValid is the view's to reset.
    m_selectedFlagStateIndex = result.selectedFlagStateIndex.value_or(0);
    emit selectedFlagStateIndexChanged();
    m_coolerEnabled = result.coolerEnabled.value_or(false);
    emit coolerEnabledChanged();
    m_currentFlagTemperature = result.currentFlagTemperature.value_or(0.0f);
    emit currentFlagTemperatureChanged();
    m_desiredFlagTemperature = result.desiredFlagTemperature.value_or(0.0f);
    emit desiredFlagTemperatureChanged();
}

void FlagSettingsModel::visibleSet(bool visible) {
    setPolling(visible);
}

void FlagSettingsModel::setPolling(bool on) {
    m_poll.setRunning(on);
}

void FlagSettingsModel::applyDesiredFlagTemperature() {
    // A refusal keeps the desired temperature as entered, so it can be corrected and applied
    // again. The signal goes out on every attempt, also when the verdict is the same as before.
    m_desiredSetWasValid = kdwSetFlagDesiredTemperature(sdkHandle(), m_desiredFlagTemperature) == 0;
    emit desiredSetWasValidChanged();
}

void FlagSettingsModel::setSelectedFlagStateIndex(int index) {
    writeSetting(
        m_selectedFlagStateIndex, index,
        [](void* handle, int state) { return kdwSetFlagState(handle, static_cast<unsigned char>(state)); },
        [this] { emit selectedFlagStateIndexChanged(); });
}

void FlagSettingsModel::setCoolerEnabled(bool enabled) {
    writeAcceptedSetting(m_coolerEnabled, enabled, &kdwSetFlagCoolerEnabled,
                         [this] { emit coolerEnabledChanged(); });
}

void FlagSettingsModel::setCurrentFlagTemperature(float celsius) {
    // The comparison is exact: the smallest difference counts as a change.
    if (celsius == m_currentFlagTemperature)
        return;
    m_currentFlagTemperature = celsius;
    emit currentFlagTemperatureChanged();
}

void FlagSettingsModel::setDesiredFlagTemperature(float celsius) {
    if (celsius == m_desiredFlagTemperature)
        return;
    m_desiredFlagTemperature = celsius;
    emit desiredFlagTemperatureChanged();
}

void FlagSettingsModel::setDesiredSetWasValid(bool valid) {
    if (valid == m_desiredSetWasValid)
        return;
    m_desiredSetWasValid = valid;
    emit desiredSetWasValidChanged();
}

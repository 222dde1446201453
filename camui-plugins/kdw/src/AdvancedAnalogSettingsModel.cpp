// The analog settings: the read guided by the skimming capability, its application and the
// setters.
#include "AdvancedAnalogSettingsModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"

namespace {

using Limits = std::uint32_t (*)(void*, float*, float*);

// One limits call: both bounds present, or neither.
void ReadLimits(void* handle, Limits limits, tyx::nullable<float>& min, tyx::nullable<float>& max) {
    float low = 0.0f, high = 0.0f;
    if (limits(handle, &low, &high) != 0)
        return;
    min = low;
    max = high;
}

// Stores a present value and signals it, changed or not.
template <class T, class Changed> void Take(T& held, const tyx::nullable<T>& value, Changed changed) {
    if (!value.has_value())
        return;
    held = value.value();
    changed();
}

// Stores a present pair of limits and signals it once.
template <class Changed>
void TakeLimits(float& min, float& max, const tyx::nullable<float>& newMin,
                const tyx::nullable<float>& newMax, Changed changed) {
    if (!newMin.has_value() || !newMax.has_value())
        return;
    min = newMin.value();
    max = newMax.value();
    changed();
}

} // namespace

AdvancedAnalogSettingsModel::AdvancedAnalogSettingsModel(QObject* parent) : SettingsModel(parent) {}

AdvancedAnalogSettingsModel::~AdvancedAnalogSettingsModel() = default;

AdvancedAnalogSettingsModel::AnalogSettingsResult AdvancedAnalogSettingsModel::Read(void* handle,
                                                                                    bool hasSkimming) {
    AnalogSettingsResult r;
    r.globalOffset = ReadValue<float>([&](float* v) { return kdwGetGlobalOffsetVoltage(handle, v); });
    ReadLimits(handle, &kdwGetGlobalOffsetVoltageLimits, r.globalOffsetMin, r.globalOffsetMax);
    r.detectorBias = ReadValue<float>([&](float* v) { return kdwGetFPABias(handle, v); });
    ReadLimits(handle, &kdwGetFPABiasLimits, r.detectorBiasMin, r.detectorBiasMax);
    if (hasSkimming) {
        r.skimming = ReadValue<float>([&](float* v) { return kdwGetSkimmingVoltage(handle, v); });
        ReadLimits(handle, &kdwGetSkimmingVoltageLimits, r.skimmingMin, r.skimmingMax);
        r.skimmingEnabled = ReadValue<bool>([&](bool* v) { return kdwGetSkimmingEnabled(handle, v); });
    }
    return r;
}

void AdvancedAnalogSettingsModel::refresh() {
    bool hasSkimming = false;
    if (KdwCameraModel* camera = cameraModel())
        hasSkimming = camera->cameraCapabilitiesModel()->hasSkimming();
    startFullRead(
        m_read, [hasSkimming](void* handle) { return Read(handle, hasSkimming); },
        [this](const AnalogSettingsResult& result) { apply(result); });
}

void AdvancedAnalogSettingsModel::apply(const AnalogSettingsResult& r) {
    Take(m_globalOffset, r.globalOffset, [this] { emit globalOffsetValueChanged(); });
    TakeLimits(m_globalOffsetMin, m_globalOffsetMax, r.globalOffsetMin, r.globalOffsetMax,
               [this] { emit globalOffsetLimitsChanged(); });
    Take(m_detectorBias, r.detectorBias, [this] { emit detectorBiasValueChanged(); });
    TakeLimits(m_detectorBiasMin, m_detectorBiasMax, r.detectorBiasMin, r.detectorBiasMax,
               [this] { emit detectorBiasLimitsChanged(); });
    Take(m_skimming, r.skimming, [this] { emit skimmingValueChanged(); });
    TakeLimits(m_skimmingMin, m_skimmingMax, r.skimmingMin, r.skimmingMax,
               [this] { emit skimmingLimitsChanged(); });
    Take(m_skimmingEnabled, r.skimmingEnabled, [this] { emit skimmingEnabledChanged(); });
}

void AdvancedAnalogSettingsModel::setGlobalOffsetValue(float volts) {
    writeSetting(m_globalOffset, volts, &kdwSetGlobalOffsetVoltage,
                 [this] { emit globalOffsetValueChanged(); });
}

void AdvancedAnalogSettingsModel::setDetectorBiasValue(float millivolts) {
    writeSetting(m_detectorBias, millivolts, &kdwSetFPABias, [this] { emit detectorBiasValueChanged(); });
}

void AdvancedAnalogSettingsModel::setSkimmingValue(float volts) {
    writeSetting(m_skimming, volts, &kdwSetSkimmingVoltage, [this] { emit skimmingValueChanged(); });
}

void AdvancedAnalogSettingsModel::setSkimmingEnabled(bool enabled) {
    writeSetting(m_skimmingEnabled, enabled, &kdwSetSkimmingEnabled,
                 [this] { emit skimmingEnabledChanged(); });
}

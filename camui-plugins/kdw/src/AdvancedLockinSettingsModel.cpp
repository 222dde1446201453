// The lock-in settings: the read, the filter texts made from the sample rate, and the setters
// that read back what the camera took.
#include "AdvancedLockinSettingsModel.h"

#include "KdwCameraModel.h"

#include "tyx/cam/ui/LocaleText.h"

#include "kdw/kdwSDK.h"

#include <cmath>

namespace {

// Filter codes 1 to 7 halve the bandwidth each: code 1 passes this fraction of the sample rate,
// on each side of the input frequency.
constexpr float kFirstFilterFraction = 0.052736f;
constexpr int kFilterCodes = 7;

} // namespace

AdvancedLockinSettingsModel::AdvancedLockinSettingsModel(QObject* parent) : SettingsModel(parent) {}

AdvancedLockinSettingsModel::~AdvancedLockinSettingsModel() = default;

AdvancedLockinSettingsModel::LockinSettingsResult AdvancedLockinSettingsModel::Read(void* handle) {
    using Byte = std::uint8_t;
    LockinSettingsResult r;
    r.coupling = ReadValue<Byte>([&](Byte* v) { return kdwGetLockinCoupling(handle, v); });
    r.alphaFilter = ReadValue<Byte>([&](Byte* v) { return kdwGetLockinAlphaFilter(handle, v); });
    r.estInputFrequency = ReadValue<float>([&](float* v) { return kdwGetLockinEstInputFreq(handle, v); });
    r.sampleFrequency = ReadValue<float>([&](float* v) { return kdwGetLockinSampleFreq(handle, v); });
    return r;
}

void AdvancedLockinSettingsModel::refresh() {
    startFullRead(m_read, &AdvancedLockinSettingsModel::Read,
                  [this](const LockinSettingsResult& result) { apply(result); });
}

void AdvancedLockinSettingsModel::apply(const LockinSettingsResult& r) {
    if (r.coupling.has_value()) {
        m_coupling = r.coupling.value();
        emit selectedCouplingIndexChanged();
    }
    if (r.alphaFilter.has_value()) {
        m_filter = r.alphaFilter.value();
        emit selectedDigitalFilterIndexChanged();
    }
    if (r.estInputFrequency.has_value()) {
        m_estInputFrequency = r.estInputFrequency.value();
        emit estInputFrequencyChanged();
    }
    m_sampleRateIsSet = r.sampleFrequency.has_value();
    if (m_sampleRateIsSet)
        m_sampleRate = r.sampleFrequency.value();
    buildFilterTexts();
    emit sampleRateChanged();
}

void AdvancedLockinSettingsModel::buildFilterTexts() {
    QStringList texts = {tr("Off", "Digital Filter")};
    const KdwCameraModel* camera = cameraModel();
    float fraction = kFirstFilterFraction;
    for (int code = 1; code <= kFilterCodes; ++code, fraction /= 2.0f) {
        if (!m_sampleRateIsSet) {
            texts.append(QStringLiteral("1/%1").arg(1 << code));
            continue;
        }
        const float hertz = m_sampleRate * fraction * 0.5f;
        texts.append(camera ? camera->safeConvertFloatToLocaleString(hertz, 2)
                            : tyx::cam::ui::safeConvertFloatToLocaleString(hertz, 2));
    }
    m_filterTexts = texts;
}

void AdvancedLockinSettingsModel::setSelectedCouplingIndex(int index) {
    writeSetting(
        m_coupling, index,
        [](void* handle, int coupling) {
            return kdwSetLockinCoupling(handle, static_cast<unsigned char>(coupling));
        },
        [this] { emit selectedCouplingIndexChanged(); });
}

void AdvancedLockinSettingsModel::setSelectedDigitalFilterIndex(int code) {
    if (code == m_filter)
        return;
    void* const handle = sdkHandle();
    kdwSetLockinAlphaFilter(handle, static_cast<unsigned char>(code));
    unsigned char taken = 0;
    kdwGetLockinAlphaFilter(handle, &taken);
    m_filter = taken;
    emit selectedDigitalFilterIndexChanged();
}

void AdvancedLockinSettingsModel::setEstInputFrequency(float hertz) {
    if (std::fabs(hertz - m_estInputFrequency) <= kFrequencyTolerance)
        return;
    void* const handle = sdkHandle();
    kdwSetLockinEstInputFreq(handle, hertz);
    // The SDK clears its out-parameter when the read fails; the held value stands then.
    float taken = 0.0f;
    if (kdwGetLockinEstInputFreq(handle, &taken) == 0)
        m_estInputFrequency = taken;
    emit estInputFrequencyChanged();
}

// The saturation settings: the full read, the skipping once-a-second poll of the saturated
// pixels, and the threshold setters with their immediate count read.
#include "AdvancedSaturationSettingsModel.h"

#include "kdw/kdwSDK.h"

AdvancedSaturationSettingsModel::AdvancedSaturationSettingsModel(QObject* parent)
    : SettingsModel(parent), m_poll(this, kPollIntervalMs) {
    m_poll.connect(
        [this] {
            void* const handle = sdkHandle();
            return [handle] { return Poll(handle); };
        },
        [this](const SaturatedPixelsUpdateResult& result) { takeSaturatedPixels(result.saturatedPixels); });
}

AdvancedSaturationSettingsModel::~AdvancedSaturationSettingsModel() = default;

AdvancedSaturationSettingsModel::SaturationSettingsResult
AdvancedSaturationSettingsModel::Read(void* handle) {
    SaturationSettingsResult r;
    for (unsigned char preset = 0; preset < 4; ++preset)
        r.countThreshold[preset] = ReadValue<std::uint16_t>(
            [&](std::uint16_t* v) { return kdwGetSaturationCountThreshold(handle, preset, v); });
    for (unsigned char preset = 0; preset < 4; ++preset)
        r.pixelThreshold[preset] = ReadValue<unsigned>(
            [&](unsigned* v) { return kdwGetSaturationPixelThreshold(handle, preset, v); });
    r.saturatedPixels = Poll(handle).saturatedPixels;
    return r;
}

AdvancedSaturationSettingsModel::SaturatedPixelsUpdateResult
AdvancedSaturationSettingsModel::Poll(void* handle) {
    SaturatedPixelsUpdateResult r;
    for (unsigned char preset = 0; preset < 4; ++preset)
        r.saturatedPixels[preset] =
            ReadValue<unsigned>([&](unsigned* v) { return kdwGetSaturatedPixels(handle, preset, v); });
    return r;
}

void AdvancedSaturationSettingsModel::refresh() {
    // Started also while a read runs and the read itself is dropped.
    if (visible())
        m_poll.setRunning(true);
    startFullRead(m_read, &AdvancedSaturationSettingsModel::Read,
                  [this](const SaturationSettingsResult& result) { apply(result); });
}

void AdvancedSaturationSettingsModel::apply(const SaturationSettingsResult& r) {
    for (int preset = 0; preset < 4; ++preset) {
        if (r.countThreshold[std::size_t(preset)].has_value()) {
            m_countThreshold[std::size_t(preset)] = r.countThreshold[std::size_t(preset)].value();
            emitCountThresholdChanged(preset);
        }
    }
    for (int preset = 0; preset < 4; ++preset) {
        if (r.pixelThreshold[std::size_t(preset)].has_value()) {
            m_pixelThreshold[std::size_t(preset)] = int(r.pixelThreshold[std::size_t(preset)].value());
            emitPixelThresholdChanged(preset);
        }
    }
    takeSaturatedPixels(r.saturatedPixels);
}

void AdvancedSaturationSettingsModel::takeSaturatedPixels(
    const std::array<tyx::nullable<std::uint32_t>, 4>& counts) {
    for (int preset = 0; preset < 4; ++preset) {
        if (counts[std::size_t(preset)].has_value()) {
            m_saturatedPixels[std::size_t(preset)] = int(counts[std::size_t(preset)].value());
            emitSaturatedPixelsChanged(preset);
        }
    }
}

void AdvancedSaturationSettingsModel::visibleSet(bool visible) {
    m_poll.setRunning(visible);
}

void AdvancedSaturationSettingsModel::saturatedPixelsUpdateActiveIfVisible(bool active) {
    m_poll.setRunning(active && visible());
}

void AdvancedSaturationSettingsModel::updateAllSaturatedPixels() {
    for (int preset = 0; preset < 4; ++preset)
        updateSaturatedPixels(preset);
}

void AdvancedSaturationSettingsModel::updateSaturatedPixels(int preset) {
    if (preset < 0 || preset > 3)
        return;
    unsigned count = 0;
    if (kdwGetSaturatedPixels(sdkHandle(), static_cast<unsigned char>(preset), &count) != 0)
        return;
    m_saturatedPixels[std::size_t(preset)] = int(count);
    emitSaturatedPixelsChanged(preset);
}

void AdvancedSaturationSettingsModel::writeCountThreshold(int preset, int counts) {
    if (counts == m_countThreshold[std::size_t(preset)])
        return;
    writeSetting(
        m_countThreshold[std::size_t(preset)], counts,
        [preset](void* handle, int value) {
            return kdwSetSaturationCountThreshold(handle, static_cast<unsigned char>(preset),
                                                  static_cast<unsigned short>(value));
        },
        [this, preset] { emitCountThresholdChanged(preset); });
    updateSaturatedPixels(preset);
}

void AdvancedSaturationSettingsModel::writePixelThreshold(int preset, int pixels) {
    if (pixels == m_pixelThreshold[std::size_t(preset)])
        return;
    writeSetting(
        m_pixelThreshold[std::size_t(preset)], pixels,
        [preset](void* handle, int value) {
            return kdwSetSaturationPixelThreshold(handle, static_cast<unsigned char>(preset),
                                                  static_cast<unsigned int>(value));
        },
        [this, preset] { emitPixelThresholdChanged(preset); });
    updateSaturatedPixels(preset);
}

// One signal per preset and value: QML binds each property on its own.
#define TYX_KDW_PRESET_SIGNAL(function, zero, one, two, three)                                               \
    void AdvancedSaturationSettingsModel::function(int preset) {                                             \
        switch (preset) {                                                                                    \
        case 0:                                                                                              \
            emit zero();                                                                                     \
            break;                                                                                           \
        case 1:                                                                                              \
            emit one();                                                                                      \
            break;                                                                                           \
        case 2:                                                                                              \
            emit two();                                                                                      \
            break;                                                                                           \
        default:                                                                                             \
            emit three();                                                                                    \
            break;                                                                                           \
        }                                                                                                    \
    }
TYX_KDW_PRESET_SIGNAL(emitCountThresholdChanged, presetZeroCountThresholdChanged,
                      presetOneCountThresholdChanged, presetTwoCountThresholdChanged,
                      presetThreeCountThresholdChanged)
TYX_KDW_PRESET_SIGNAL(emitPixelThresholdChanged, presetZeroPixelThresholdChanged,
                      presetOnePixelThresholdChanged, presetTwoPixelThresholdChanged,
                      presetThreePixelThresholdChanged)
TYX_KDW_PRESET_SIGNAL(emitSaturatedPixelsChanged, presetZeroSaturatedPixelsChanged,
                      presetOneSaturatedPixelsChanged, presetTwoSaturatedPixelsChanged,
                      presetThreeSaturatedPixelsChanged)
#undef TYX_KDW_PRESET_SIGNAL

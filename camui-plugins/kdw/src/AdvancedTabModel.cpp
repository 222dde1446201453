// The Advanced tab's digital settings: the read guided by the link capabilities, its application
// and the setters, with the link writes paused on the transport in use.
#include "AdvancedTabModel.h"

#include "KdwCameraModel.h"
#include "SettingWrite.h"
#include "TransportWrite.h"

#include "kdw/kdwSDK.h"

AdvancedTabModel::AdvancedTabModel(QObject* parent) : PatternTabModel(parent), m_coaXPressLinks(nullptr) {}

AdvancedTabModel::~AdvancedTabModel() = default;

AdvancedTabModel::AdvancedSettings AdvancedTabModel::Read(void* handle, bool hasCameraLinkMode,
                                                          bool hasCoaXPressLinks) {
    using Byte = std::uint8_t;
    AdvancedSettings s;
    for (Byte preset = 0; preset < 4; ++preset)
        s.gain[preset] = ReadValue<float>([&](float* v) { return kdwGetDigitalGain(handle, preset, v); });
    for (Byte preset = 0; preset < 4; ++preset)
        s.offset[preset] = ReadValue<float>([&](float* v) { return kdwGetDigitalOffset(handle, preset, v); });
    if (hasCameraLinkMode) {
        s.cameraLinkType = ReadValue<Byte>([&](Byte* v) { return kdwGetCameraLinkType(handle, v); });
        s.cameraLinkTypeWritable =
            ReadValue<bool>([&](bool* v) { return kdwGetCameraLinkTypeWritable(handle, v); });
    }
    if (hasCoaXPressLinks) {
        s.coaXPressLinkCount = ReadValue<Byte>([&](Byte* v) { return kdwGetCoaXPressLinkCount(handle, v); });
        s.coaXPressLinkCountWritable =
            ReadValue<bool>([&](bool* v) { return kdwGetCoaXPressLinkCountWritable(handle, v); });
    }
    s.blackHotAvailable = ReadValue<bool>([&](bool* v) { return kdwGetBlackHotAvailable(handle, v); });
    if (s.blackHotAvailable.value_or(false))
        s.blackHotEnabled = ReadValue<bool>([&](bool* v) { return kdwGetBlackHotEnabled(handle, v); });
    return s;
}

void AdvancedTabModel::refresh() {
    bool hasCameraLinkMode = false, hasCoaXPressLinks = false;
    if (KdwCameraModel* camera = cameraModel()) {
        hasCameraLinkMode = camera->cameraCapabilitiesModel()->hasCameraLinkMode();
        hasCoaXPressLinks = camera->cameraCapabilitiesModel()->hasCoaXPressLinksToUse();
    }
    startFullRead(
        m_read,
        [hasCameraLinkMode, hasCoaXPressLinks](void* handle) {
            return Read(handle, hasCameraLinkMode, hasCoaXPressLinks);
        },
        [this](const AdvancedSettings& settings) { apply(settings); });
}

void AdvancedTabModel::apply(const AdvancedSettings& s) {
    // Gains and offsets are signalled changed or not.
    for (int preset = 0; preset < 4; ++preset) {
        if (s.gain[std::size_t(preset)].has_value()) {
            m_gain[std::size_t(preset)] = s.gain[std::size_t(preset)].value();
            emitGainChanged(preset);
        }
    }
    for (int preset = 0; preset < 4; ++preset) {
        if (s.offset[std::size_t(preset)].has_value()) {
            m_offset[std::size_t(preset)] = s.offset[std::size_t(preset)].value();
            emitOffsetChanged(preset);
        }
    }
    if (s.cameraLinkType.has_value()) {
        m_cameraLinkMode = s.cameraLinkType.value();
        emit selectedCameraLinkModeIndexChanged();
    }
    if (s.cameraLinkTypeWritable.has_value()) {
        m_cameraLinkWritable = s.cameraLinkTypeWritable.value();
        emit cameraLinkModeCanBeModifiedChanged();
    }
    if (s.coaXPressLinkCount.has_value()) {
        m_coaXPressLinks.removeAll();
        m_coaXPressLinks.append(tr("Single"), 1);
        m_coaXPressLinks.append(tr("Dual"), 2);
        emit coaXPressLinksListChanged();
        m_coaXPressLinksIndex = m_coaXPressLinks.findFirstIndexOfValue(s.coaXPressLinkCount.value());
        emit selectedCoaXPressLinksIndexChanged();
    }
    if (s.coaXPressLinkCountWritable.has_value()) {
        m_coaXPressWritable = s.coaXPressLinkCountWritable.value();
        emit coaXPressLinksCanBeModifiedChanged();
    }
    if (s.blackHotAvailable.has_value() && s.blackHotAvailable.value() != m_blackHotAvailable) {
        m_blackHotAvailable = s.blackHotAvailable.value();
        emit blackHotAvailableChanged();
    }
    if (s.blackHotEnabled.has_value() && s.blackHotEnabled.value() != m_blackHotEnabled) {
        m_blackHotEnabled = s.blackHotEnabled.value();
        emit blackHotEnabledChanged();
    }
}

void AdvancedTabModel::writeGain(int preset, float gain) {
    WriteSetting(
        m_gain[std::size_t(preset)], gain, [this] { return sdkHandle(); },
        [preset](void* handle, float value) {
            return kdwSetDigitalGain(handle, static_cast<unsigned char>(preset), value);
        },
        [this, preset] { emitGainChanged(preset); });
}

void AdvancedTabModel::writeOffset(int preset, float offset) {
    WriteSetting(
        m_offset[std::size_t(preset)], offset, [this] { return sdkHandle(); },
        [preset](void* handle, float value) {
            return kdwSetDigitalOffset(handle, static_cast<unsigned char>(preset), value);
        },
        [this, preset] { emitOffsetChanged(preset); });
}

void AdvancedTabModel::setBlackHotEnabled(bool enabled) {
    WriteAcceptedSetting(
        m_blackHotEnabled, enabled, [this] { return sdkHandle(); }, &kdwSetBlackHotEnabled,
        [this] { emit blackHotEnabledChanged(); });
}

void AdvancedTabModel::setSelectedCameraLinkModeIndex(int index) {
    // Only Base (0) and Full (1) reach the camera.
    writeLink(m_cameraLinkMode, index, index == 0 || index == 1 ? index : -1, m_cameraLinkWritable,
              kTransportCameraLink, &kdwSetCameraLinkType,
              &AdvancedTabModel::selectedCameraLinkModeIndexChanged);
}

void AdvancedTabModel::setSelectedCoaXPressLinksIndex(int index) {
    writeLink(m_coaXPressLinksIndex, index, m_coaXPressLinks.valueAt(index), m_coaXPressWritable,
              kTransportCoaXPress, &kdwSetCoaXPressLinkCount,
              &AdvancedTabModel::selectedCoaXPressLinksIndexChanged);
}

void AdvancedTabModel::writeLink(int& cache, int index, int value, bool writable, std::uint8_t transport,
                                 std::uint32_t (*write)(void*, unsigned char),
                                 void (AdvancedTabModel::*changed)()) {
    if (index == cache)
        return;
    const auto accept = [this, &cache, index, changed] {
        cache = index;
        (this->*changed)();
    };
    if (!writable || value < 0) {
        accept();
        return;
    }
    KdwCameraModel* const camera = cameraModel();
    WriteOnTransport(
        camera ? camera->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>(), transport,
        [write, value](void* handle) { return write(handle, static_cast<unsigned char>(value)); }, accept);
}

void AdvancedTabModel::emitGainChanged(int preset) {
    switch (preset) {
    case 0:
        emit presetZeroGainChanged();
        break;
    case 1:
        emit presetOneGainChanged();
        break;
    case 2:
        emit presetTwoGainChanged();
        break;
    default:
        emit presetThreeGainChanged();
        break;
    }
}

void AdvancedTabModel::emitOffsetChanged(int preset) {
    switch (preset) {
    case 0:
        emit presetZeroOffsetChanged();
        break;
    case 1:
        emit presetOneOffsetChanged();
        break;
    case 2:
        emit presetTwoOffsetChanged();
        break;
    default:
        emit presetThreeOffsetChanged();
        break;
    }
}

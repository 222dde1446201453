// The miscellaneous settings: the read guided by the header-mode availabilities, its application,
// the index conversions and the setters, with the header-mode writes paused on the transport in
// use.
#include "AdvancedMiscSettingsModel.h"

#include "KdwCameraModel.h"
#include "TransportWrite.h"

#include "kdw/kdwSDK.h"

namespace {

constexpr unsigned char kHeaderAndImage = 0;
constexpr unsigned char kImageOnly = 2;
constexpr unsigned char kNoHeaderMode = 255;

using Availability = std::uint32_t (*)(void*, bool*);
using HeaderMode = std::uint32_t (*)(void*, unsigned char*);

// The availability of one transport's header mode and, when it is available, the mode.
void ReadHeaderMode(void* handle, Availability availability, HeaderMode mode, tyx::nullable<bool>& available,
                    tyx::nullable<std::uint8_t>& value) {
    available = ReadValue<bool>([&](bool* v) { return availability(handle, v); });
    if (available.value_or(false))
        value = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return mode(handle, v); });
}

// Stores a present value that differs from the held one, then signals it.
template <class Held, class Value, class Changed>
void TakeChanged(Held& held, const tyx::nullable<Value>& value, Changed changed) {
    if (!value.has_value() || Held(value.value()) == held)
        return;
    held = Held(value.value());
    changed();
}

} // namespace

unsigned char ClCxpHeaderModeIndexToEnum(int index) {
    switch (index) {
    case 0:
        return kHeaderAndImage;
    case 1:
        return kImageOnly;
    default:
        return kNoHeaderMode;
    }
}

int ClCxpHeaderModeEnumToIndex(unsigned char mode) {
    switch (mode) {
    case kHeaderAndImage:
        return 0;
    case kImageOnly:
        return 1;
    default:
        return -1;
    }
}

AdvancedMiscSettingsModel::AdvancedMiscSettingsModel(QObject* parent) : SettingsModel(parent) {}

AdvancedMiscSettingsModel::~AdvancedMiscSettingsModel() = default;

AdvancedMiscSettingsModel::MiscSettingsResult AdvancedMiscSettingsModel::Read(void* handle) {
    using Byte = std::uint8_t;
    MiscSettingsResult r;
    r.integrateOutPolarity = ReadValue<Byte>([&](Byte* v) { return kdwGetIntegrateOutPolarity(handle, v); });
    r.irigLatchSource = ReadValue<Byte>([&](Byte* v) { return kdwGetIRIGLatchSource(handle, v); });
    ReadHeaderMode(handle, &kdwGetGigEHeaderModeAvailable, &kdwGetGigEHeaderMode, r.gigeHeaderModeAvailable,
                   r.gigeHeaderMode);
    ReadHeaderMode(handle, &kdwGetCameraLinkHeaderModeAvailable, &kdwGetCameraLinkHeaderMode,
                   r.clHeaderModeAvailable, r.clHeaderMode);
    ReadHeaderMode(handle, &kdwGetCoaXPressHeaderModeAvailable, &kdwGetCoaXPressHeaderMode,
                   r.cxpHeaderModeAvailable, r.cxpHeaderMode);
    return r;
}

void AdvancedMiscSettingsModel::refresh() {
    KdwCameraModel* const camera = cameraModel();
    if (!camera || !camera->cameraCapabilitiesModel()->hasAdvancedMiscSettings())
        return;
    startFullRead(m_read, &AdvancedMiscSettingsModel::Read,
                  [this](const MiscSettingsResult& result) { apply(result); });
}

void AdvancedMiscSettingsModel::apply(const MiscSettingsResult& r) {
    // Polarity and latch are signalled changed or not; the rest only when changed.
    if (r.integrateOutPolarity.has_value()) {
        m_polarity = r.integrateOutPolarity.value();
        emit selectedIntegrateActivePolarityIndexChanged();
    }
    if (r.irigLatchSource.has_value()) {
        m_irigLatch = r.irigLatchSource.value();
        emit selectedIrigLatchIndexChanged();
    }
    TakeChanged(m_gigeAvailable, r.gigeHeaderModeAvailable,
                [this] { emit gigeHeaderModeAvailableChanged(); });
    TakeChanged(m_gigeIndex, r.gigeHeaderMode, [this] { emit gigeHeaderModeIndexChanged(); });
    TakeChanged(m_clAvailable, r.clHeaderModeAvailable, [this] { emit clHeaderModeAvailableChanged(); });
    if (r.clHeaderMode.has_value())
        TakeChanged(m_clIndex, tyx::nullable<int>(ClCxpHeaderModeEnumToIndex(r.clHeaderMode.value())),
                    [this] { emit clHeaderModeIndexChanged(); });
    TakeChanged(m_cxpAvailable, r.cxpHeaderModeAvailable, [this] { emit cxpHeaderModeAvailableChanged(); });
    if (r.cxpHeaderMode.has_value())
        TakeChanged(m_cxpIndex, tyx::nullable<int>(ClCxpHeaderModeEnumToIndex(r.cxpHeaderMode.value())),
                    [this] { emit cxpHeaderModeIndexChanged(); });
}

void AdvancedMiscSettingsModel::setSelectedIntegrateActivePolarityIndex(int index) {
    writeSetting(
        m_polarity, index,
        [](void* handle, int polarity) {
            return kdwSetIntegrateOutPolarity(handle, static_cast<unsigned char>(polarity));
        },
        [this] { emit selectedIntegrateActivePolarityIndexChanged(); });
}

void AdvancedMiscSettingsModel::setSelectedIrigLatchIndex(int index) {
    writeSetting(
        m_irigLatch, index,
        [](void* handle, int source) {
            return kdwSetIRIGLatchSource(handle, static_cast<unsigned char>(source));
        },
        [this] { emit selectedIrigLatchIndexChanged(); });
}

void AdvancedMiscSettingsModel::setGigeHeaderModeIndex(int index) {
    writeHeaderMode(m_gigeIndex, index, static_cast<unsigned char>(index), kTransportGigEVision,
                    &kdwSetGigEHeaderMode, &AdvancedMiscSettingsModel::gigeHeaderModeIndexChanged);
}

void AdvancedMiscSettingsModel::setClHeaderModeIndex(int index) {
    writeHeaderMode(m_clIndex, index, ClCxpHeaderModeIndexToEnum(index), kTransportCameraLink,
                    &kdwSetCameraLinkHeaderMode, &AdvancedMiscSettingsModel::clHeaderModeIndexChanged);
}

void AdvancedMiscSettingsModel::setCxpHeaderModeIndex(int index) {
    writeHeaderMode(m_cxpIndex, index, ClCxpHeaderModeIndexToEnum(index), kTransportCoaXPress,
                    &kdwSetCoaXPressHeaderMode, &AdvancedMiscSettingsModel::cxpHeaderModeIndexChanged);
}

void AdvancedMiscSettingsModel::writeHeaderMode(int& cache, int index, unsigned char mode,
                                                std::uint8_t transport,
                                                std::uint32_t (*write)(void*, unsigned char),
                                                void (AdvancedMiscSettingsModel::*changed)()) {
    if (index == -1 || index == cache)
        return;
    WriteOnTransport(
        controller(), transport, [write, mode](void* handle) { return write(handle, mode); },
        [this, &cache, index, changed] {
            cache = index;
            (this->*changed)();
        });
}

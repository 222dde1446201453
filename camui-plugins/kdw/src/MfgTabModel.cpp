// The manufacturing tab's camera identity: its refresh on the pool and its apply.
#include "MfgTabModel.h"

#include "kdw/kdwSDK.h"

namespace {

// Stores value and signals when it differs from what is held.
template <class T, class Owner, class Signal>
void Assign(T& held, const T& value, Owner* owner, Signal changed) {
    if (held == value)
        return;
    held = value;
    emit(owner->*changed)();
}

} // namespace

MfgTabModel::MfgTabModel(QObject* parent) : PatternTabModel(parent) {}

MfgTabModel::~MfgTabModel() = default;

MfgTabModel::CameraSettingsResult MfgTabModel::Read(void* handle) {
    CameraSettingsResult r;
    r.boardTypeValid = kdwGetBoardType(handle, &r.boardType) == 0;
    r.cameraTypeValid = kdwGetCameraType(handle, &r.cameraType) == 0;
    r.cameraSubTypeValid = kdwGetCameraSubtype(handle, &r.cameraSubType) == 0;
    r.detectorTypeValid = kdwGetDetectorType(handle, &r.detectorType) == 0;
    r.readoutTypeValid = kdwGetReadout(handle, &r.readoutType) == 0;
    r.pleoraBoardTypeValid = kdwGetPleoraBoardType(handle, &r.pleoraBoardType) == 0;
    bool wheel = false;
    r.filterWheelValid = kdwGetFilterWheelPresent(handle, &wheel) == 0;
    r.filterWheel = wheel ? 1 : 0;
    r.variantValid = kdwGetVariant(handle, &r.variant) == 0;
    r.serialValid = kdwGetCameraSN(handle, r.serial, kSerialBufferSize) == 0;
    r.modelValid = kdwGetCameraModel(handle, r.model, kModelBufferSize) == 0;
    // A camera that fills a buffer to the end still gives a terminated text.
    r.serial[kSerialBufferSize - 1] = '\0';
    r.model[kModelBufferSize - 1] = '\0';
    return r;
}

void MfgTabModel::refresh() {
    startFullRead(
        m_read, [](void* handle) { return Read(handle); },
        [this](const CameraSettingsResult& result) { finishedWatcher(result); });
}

void MfgTabModel::finishedWatcher(const CameraSettingsResult& r) {
    // Every value read is signalled, also when it is the same, so that bound views that the user
    // changed meanwhile show the camera's value again.
    const auto take = [this](bool valid, std::uint8_t value, int& held, void (MfgTabModel::*changed)()) {
        if (!valid)
            return;
        held = value;
        emit(this->*changed)();
    };
    take(r.boardTypeValid, r.boardType, m_boardType, &MfgTabModel::boardTypeChanged);
    take(r.cameraTypeValid, r.cameraType, m_cameraType, &MfgTabModel::cameraTypeChanged);
    take(r.cameraSubTypeValid, r.cameraSubType, m_cameraSubType, &MfgTabModel::cameraSubTypeChanged);
    take(r.detectorTypeValid, r.detectorType, m_detector, &MfgTabModel::detectorChanged);
    take(r.readoutTypeValid, r.readoutType, m_readout, &MfgTabModel::readoutChanged);
    take(r.pleoraBoardTypeValid, r.pleoraBoardType, m_pleoraBoardType, &MfgTabModel::pleoraBoardTypeChanged);
    if (r.filterWheelValid) {
        m_filterWheel = r.filterWheel;
        emit filterWheelChanged();
    }
    take(r.variantValid, r.variant, m_variant, &MfgTabModel::variantChanged);
    if (r.serialValid) {
        m_serial = QString::fromUtf8(r.serial);
        emit serialChanged();
    }
    if (r.modelValid) {
        m_model = QString::fromUtf8(r.model);
        emit modelChanged();
    }
}

void MfgTabModel::applyCameraSettings() {
    const tyx::TSharedPtr<tyx::cam::IKDWController> held = controller();
    if (!held)
        return;
    void* handle = held->sdk();
    // The answers are not looked at: the next refresh shows what the camera took.
    kdwSetCameraModel(handle, m_model.toUtf8().constData());
    kdwSetCameraType(handle, static_cast<std::uint8_t>(m_cameraType));
    kdwSetCameraSubtype(handle, static_cast<std::uint8_t>(m_cameraSubType));
    kdwSetPleoraBoardType(handle, static_cast<std::uint8_t>(m_pleoraBoardType));
    kdwSetCameraSN(handle, m_serial.toUtf8().constData());
}

void MfgTabModel::setCameraType(int value) {
    Assign(m_cameraType, value, this, &MfgTabModel::cameraTypeChanged);
}
void MfgTabModel::setCameraSubType(int value) {
    Assign(m_cameraSubType, value, this, &MfgTabModel::cameraSubTypeChanged);
}
void MfgTabModel::setDetector(int value) {
    Assign(m_detector, value, this, &MfgTabModel::detectorChanged);
}
void MfgTabModel::setReadout(int value) {
    Assign(m_readout, value, this, &MfgTabModel::readoutChanged);
}
void MfgTabModel::setPleoraBoardType(int value) {
    Assign(m_pleoraBoardType, value, this, &MfgTabModel::pleoraBoardTypeChanged);
}
void MfgTabModel::setFilterWheel(bool value) {
    Assign(m_filterWheel, std::uint8_t(value ? 1 : 0), this, &MfgTabModel::filterWheelChanged);
}
void MfgTabModel::setVariant(int value) {
    Assign(m_variant, value, this, &MfgTabModel::variantChanged);
}
void MfgTabModel::setSelectedFilteredIndex(int value) {
    Assign(m_selectedFilteredIndex, value, this, &MfgTabModel::selectedFilteredIndexChanged);
}
void MfgTabModel::setSerial(const QString& value) {
    Assign(m_serial, value, this, &MfgTabModel::serialChanged);
}
void MfgTabModel::setModel(const QString& value) {
    Assign(m_model, value, this, &MfgTabModel::modelChanged);
}

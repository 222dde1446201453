// The manufacturing tab's read-out circuit override: the read, the confirmed writes and the
// conversion between clocks and microseconds.
#include "MfgRoicConfigModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"

#include <cmath>
#include <limits>

MfgRoicConfigModel::MfgRoicConfigModel(QObject* parent) : QObject(parent) {
    m_cycle.keepRefreshedWhileReading();
}

MfgRoicConfigModel::~MfgRoicConfigModel() = default;

KdwCameraModel* MfgRoicConfigModel::cameraModel() const {
    return FindKdwCameraModel(this);
}

double MfgRoicConfigModel::ClocksToMicroseconds(std::uint32_t clocks, std::uint32_t clockHz) {
    if (clockHz == 0)
        return 0.0;
    return double(clocks) / (double(clockHz) / 1000000.0);
}

std::uint32_t MfgRoicConfigModel::MicrosecondsToClocks(double microseconds, std::uint32_t clockHz) {
    const double clocks = std::ceil(double(clockHz) / 1000000.0 * microseconds);
    // NaN and times that are not positive give 0; the conversion to an unsigned number is defined
    // only inside its range.
    if (!(clocks > 0.0))
        return 0;
    if (clocks >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(clocks);
}

MfgRoicConfigModel::RoicConfigResult MfgRoicConfigModel::Read(void* handle) {
    RoicConfigResult r;
    r.overrideDefaults = ReadValue<bool>([&](bool* v) { return kdwGetMfgOverrideRoicConfig(handle, v); });
    r.hasExtraLSync = ReadValue<bool>([&](bool* v) { return kdwGetMfgHasExtraLSync(handle, v); });
    r.lineDeadWidth =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetMfgLineDeadWidth(handle, v); });
    r.preIntWidth =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetMfgPreIntDeadWidth(handle, v); });
    r.postIntWidth =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetMfgPostIntDeadWidth(handle, v); });
    r.preDeadRows =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetMfgPreDeadRows(handle, v); });
    r.postDeadRows =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetMfgPostDeadRows(handle, v); });
    const tyx::nullable<std::uint32_t> clock =
        ReadValue<std::uint32_t>([&](std::uint32_t* v) { return kdwGetClockFrequency(handle, v); });
    // A clock of 0 Hz is no clock: the times would divide by it.
    if (clock.has_value() && clock.value() != 0)
        r.clockHz = clock;
    return r;
}

void MfgRoicConfigModel::refresh() {
    StartFullRead(this, m_cycle, m_read, SdkHandleOf(cameraModel()), &MfgRoicConfigModel::Read,
                  [this](const RoicConfigResult& result) { apply(result); });
}

void MfgRoicConfigModel::apply(const RoicConfigResult& r) {
    // The times follow the clock: a new clock re-signals the three widths.
    if (r.clockHz.has_value() && r.clockHz.value() != m_clockHz) {
        m_clockHz = r.clockHz.value();
        emit lineDeadWidthChanged();
        emit preIntWidthChanged();
        emit postIntWidthChanged();
    }
    TakeReadIfChanged(m_overrideDefaults, r.overrideDefaults, [this] { emit overrideDefaultsChanged(); });
    TakeReadIfChanged(m_hasExtraLSync, r.hasExtraLSync, [this] { emit hasExtraLSyncChanged(); });
    TakeReadIfChanged(m_lineDeadWidth, r.lineDeadWidth, [this] { emit lineDeadWidthChanged(); });
    TakeReadIfChanged(m_preIntWidth, r.preIntWidth, [this] { emit preIntWidthChanged(); });
    TakeReadIfChanged(m_postIntWidth, r.postIntWidth, [this] { emit postIntWidthChanged(); });
    TakeReadIfChanged(m_preDeadRows, r.preDeadRows, [this] { emit preDeadRowsChanged(); });
    TakeReadIfChanged(m_postDeadRows, r.postDeadRows, [this] { emit postDeadRowsChanged(); });
}

template <class T, class Write>
void MfgRoicConfigModel::writeConfirmed(T& held, T value, Write write,
                                        void (MfgRoicConfigModel::*changed)()) {
    if (value == held)
        return;
    if (write(SdkHandleOf(cameraModel()), value) == 0)
        held = value;
    (this->*changed)();
}

void MfgRoicConfigModel::setOverrideDefaults(bool on) {
    if (on == m_overrideDefaults)
        return;
    void* const handle = SdkHandleOf(cameraModel());
    if (kdwSetMfgOverrideRoicConfig(handle, on) == 0) {
        // The camera may not take the override as asked: the flag shown is the one it reports. A
        // read-back that fails keeps the value the camera accepted.
        bool readBack = on;
        m_overrideDefaults = kdwGetMfgOverrideRoicConfig(handle, &readBack) == 0 ? readBack : on;
    }
    emit overrideDefaultsChanged();
}

void MfgRoicConfigModel::setHasExtraLSync(bool on) {
    writeConfirmed(m_hasExtraLSync, on, kdwSetMfgHasExtraLSync, &MfgRoicConfigModel::hasExtraLSyncChanged);
}
void MfgRoicConfigModel::setLineDeadWidth(uint clocks) {
    writeConfirmed(m_lineDeadWidth, clocks, kdwSetMfgLineDeadWidth,
                   &MfgRoicConfigModel::lineDeadWidthChanged);
}
void MfgRoicConfigModel::setPreIntWidth(uint clocks) {
    writeConfirmed(m_preIntWidth, clocks, kdwSetMfgPreIntDeadWidth, &MfgRoicConfigModel::preIntWidthChanged);
}
void MfgRoicConfigModel::setPostIntWidth(uint clocks) {
    writeConfirmed(m_postIntWidth, clocks, kdwSetMfgPostIntDeadWidth,
                   &MfgRoicConfigModel::postIntWidthChanged);
}
void MfgRoicConfigModel::setPreDeadRows(uint rows) {
    writeConfirmed(m_preDeadRows, rows, kdwSetMfgPreDeadRows, &MfgRoicConfigModel::preDeadRowsChanged);
}
void MfgRoicConfigModel::setPostDeadRows(uint rows) {
    writeConfirmed(m_postDeadRows, rows, kdwSetMfgPostDeadRows, &MfgRoicConfigModel::postDeadRowsChanged);
}

// A time that comes to the width already held still re-signals it, so the field shows the time
// that the width gives rather than the one typed.
void MfgRoicConfigModel::setLineDeadTime(double microseconds) {
    setTime(m_lineDeadWidth, microseconds, &MfgRoicConfigModel::setLineDeadWidth,
            &MfgRoicConfigModel::lineDeadWidthChanged);
}
void MfgRoicConfigModel::setPreIntTime(double microseconds) {
    setTime(m_preIntWidth, microseconds, &MfgRoicConfigModel::setPreIntWidth,
            &MfgRoicConfigModel::preIntWidthChanged);
}
void MfgRoicConfigModel::setPostIntTime(double microseconds) {
    setTime(m_postIntWidth, microseconds, &MfgRoicConfigModel::setPostIntWidth,
            &MfgRoicConfigModel::postIntWidthChanged);
}

void MfgRoicConfigModel::setTime(uint held, double microseconds, void (MfgRoicConfigModel::*setWidth)(uint),
                                 void (MfgRoicConfigModel::*changed)()) {
    const std::uint32_t clocks = MicrosecondsToClocks(microseconds, m_clockHz);
    if (clocks == held)
        (this->*changed)();
    else
        (this->*setWidth)(clocks);
}

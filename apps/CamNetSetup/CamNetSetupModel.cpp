// The model's state on the GUI thread: the list and selection, the change-only setters with their
// signals, and the start and end of the scan and apply jobs.
#include "CamNetSetupModel.h"

#include "dns/AddressHelpers.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>

namespace {

bool ParseAddress(const QString& text, std::uint32_t& ip) {
    return StringToIP(text.toUtf8().constData(), ip);
}

} // namespace

CamNetSetupModel::CamNetSetupModel(QObject* parent) : QObject(parent) {
    connect(&m_scanWatcher, &QFutureWatcher<QList<SIpSettings>>::finished, this,
            &CamNetSetupModel::doneScanning);
    connect(&m_applyWatcher, &QFutureWatcher<bool>::finished, this, &CamNetSetupModel::doneApplying);
}

// A job still running holds no reference to the model, so it may end after the model is gone;
// its watcher just stops listening.
CamNetSetupModel::~CamNetSetupModel() = default;

QStringList CamNetSetupModel::cameras() const {
    return m_cameraNames;
}

int CamNetSetupModel::selectedCamera() const {
    return m_selectedCamera;
}

bool CamNetSetupModel::hasSelection() const {
    return m_selectedCamera >= 0 && m_selectedCamera < m_settings.size();
}

void CamNetSetupModel::emitSelectionSignals() {
    emit currentIPChanged();
    emit dhcpEnabledChanged();
    emit ipAddressChanged();
    emit subnetMaskChanged();
    emit defaultGatewayChanged();
    emit settingsValidChanged();
}

void CamNetSetupModel::setSelectedCamera(int index) {
    if (index < 0 || index >= m_cameraNames.size() || index == m_selectedCamera)
        return;
    m_selectedCamera = index;
    emit selectedCameraChanged();
    emitSelectionSignals();
}

QString CamNetSetupModel::currentIP() const {
    return hasSelection() ? m_settings[m_selectedCamera].currentIP : QString();
}

bool CamNetSetupModel::dhcpEnabled() const {
    return hasSelection() && m_settings[m_selectedCamera].dhcpEnabled;
}

void CamNetSetupModel::setDhcpEnabled(bool on) {
    if (!hasSelection() || m_settings[m_selectedCamera].dhcpEnabled == on)
        return;
    m_settings[m_selectedCamera].dhcpEnabled = on;
    emit dhcpEnabledChanged();
    emit settingsValidChanged();
}

QString CamNetSetupModel::ipAddress() const {
    return hasSelection() ? m_settings[m_selectedCamera].ipAddress : QString();
}

void CamNetSetupModel::setIpAddress(const QString& text) {
    if (!hasSelection() || m_settings[m_selectedCamera].ipAddress == text)
        return;
    m_settings[m_selectedCamera].ipAddress = text;
    emit ipAddressChanged();
    emit settingsValidChanged();
}

QString CamNetSetupModel::subnetMask() const {
    return hasSelection() ? m_settings[m_selectedCamera].subnetMask : QString();
}

void CamNetSetupModel::setSubnetMask(const QString& text) {
    if (!hasSelection() || m_settings[m_selectedCamera].subnetMask == text)
        return;
    m_settings[m_selectedCamera].subnetMask = text;
    emit subnetMaskChanged();
    emit settingsValidChanged();
}

QString CamNetSetupModel::defaultGateway() const {
    return hasSelection() ? m_settings[m_selectedCamera].defaultGateway : QString();
}

void CamNetSetupModel::setDefaultGateway(const QString& text) {
    if (!hasSelection() || m_settings[m_selectedCamera].defaultGateway == text)
        return;
    m_settings[m_selectedCamera].defaultGateway = text;
    emit defaultGatewayChanged();
    emit settingsValidChanged();
}

bool CamNetSetupModel::scanning() const {
    return m_scanning;
}

bool CamNetSetupModel::applying() const {
    return m_applying;
}

QString CamNetSetupModel::recommendedSubnetMask() const {
    if (!hasSelection())
        return {};
    return QString::fromLatin1(GetSubnetMask(m_settings[m_selectedCamera].ipAddress.toUtf8().constData()));
}

bool CamNetSetupModel::settingsValid() const {
    if (!hasSelection())
        return false;
    const SIpSettings& entry = m_settings[m_selectedCamera];
    std::uint32_t address = 0, mask = 0, gateway = 0;
    if (!ParseAddress(entry.ipAddress, address) || !ParseAddress(entry.subnetMask, mask) ||
        !ParseAddress(entry.defaultGateway, gateway))
        return false;
    return entry.dhcpEnabled || (address != 0 && mask != 0);
}

void CamNetSetupModel::scan() {
    if (m_scanning)
        return;
    m_settings.clear();
    m_cameraNames.clear();
    m_selectedCamera = -1;
    emit camerasChanged();
    emit selectedCameraChanged();
    emitSelectionSignals();
    m_scanning = true;
    emit scanningChanged();
    m_scanWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &CamNetSetupModel::DoScan));
}

void CamNetSetupModel::takeScanResult(const QList<SIpSettings>& settings) {
    m_settings = settings;
    m_cameraNames.clear();
    for (const SIpSettings& entry : m_settings)
        m_cameraNames.append(QString::fromUtf8(entry.camera.identity.c_str()));
    emit camerasChanged();
    if (!m_settings.isEmpty() && m_selectedCamera != 0) {
        m_selectedCamera = 0;
        emit selectedCameraChanged();
        emitSelectionSignals();
    }
}

void CamNetSetupModel::doneScanning() {
    takeScanResult(m_scanWatcher.future().result());
    m_scanning = false;
    emit scanningChanged();
}

void CamNetSetupModel::apply() {
    if (m_applying || !settingsValid())
        return;
    m_applying = true;
    emit applyingChanged();
    m_applyWatcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &CamNetSetupModel::DoApply,
                                               m_settings[m_selectedCamera]));
}

void CamNetSetupModel::doneApplying() {
    m_applying = false;
    emit applyingChanged();
    if (!m_applyWatcher.future().result())
        emit applyFailed();
}

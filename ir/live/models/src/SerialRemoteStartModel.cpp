// The serial remote trigger's QML model: port choice, enabling and readiness.
#include "tyxir/live/SerialRemoteStartModel.h"

#include "SerialRemoteStartModelWorker.h"
#include "tyxir/live/SerialModemLines.h"
#include "tyxir/live/SerialPorts.h"

SerialRemoteStartModel::SerialRemoteStartModel(QObject* parent)
    : SerialRemoteStartModel(EnumSerialPorts(), SystemSerialModemLines(), parent) {}

SerialRemoteStartModel::SerialRemoteStartModel(const QStringList& ports, ISerialModemLines& lines,
                                               QObject* parent)
    : QObject(parent), m_availablePorts(ports), m_worker(new SerialRemoteStartModelWorker(lines, this)) {
    connect(m_worker, &SerialRemoteStartModelWorker::trigger, this, &SerialRemoteStartModel::triggerWorker);
    connect(m_worker, &SerialRemoteStartModelWorker::lost, this, &SerialRemoteStartModel::portLost);
}

SerialRemoteStartModel::~SerialRemoteStartModel() = default;

QStringList SerialRemoteStartModel::availablePorts() const {
    return m_availablePorts;
}

QString SerialRemoteStartModel::port() const {
    return m_port;
}

void SerialRemoteStartModel::setPort(const QString& path) {
    if (path == m_port)
        return;
    m_port = path;
    emit portChanged();
    emit portIndexChanged();
    if (m_enabled)
        SetReady(m_worker->open(m_port));
}

int SerialRemoteStartModel::portIndex() const {
    return m_port.isEmpty() ? -1 : static_cast<int>(m_availablePorts.indexOf(m_port));
}

void SerialRemoteStartModel::setPortIndex(int index) {
    if (index < 0 || index >= m_availablePorts.size() || index == portIndex())
        return;
    setPort(m_availablePorts.at(index));
    emit portIndexChanged();
}

bool SerialRemoteStartModel::enabled() const {
    return m_enabled;
}

void SerialRemoteStartModel::setEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabledChanged();
    if (m_enabled) {
        SetReady(!m_port.isEmpty() && m_worker->open(m_port));
    } else {
        m_worker->close();
        SetReady(false);
    }
}

bool SerialRemoteStartModel::ready() const {
    return m_ready;
}

void SerialRemoteStartModel::simulateTrigger(bool state) {
    emit trigger(state);
}

void SerialRemoteStartModel::triggerWorker(bool state) {
    emit trigger(state);
}

void SerialRemoteStartModel::portLost() {
    SetReady(false);
}

void SerialRemoteStartModel::SetReady(bool ready) {
    if (ready == m_ready)
        return;
    m_ready = ready;
    emit readyChanged();
}

// StandaloneModel: camera-kind selection, the two connect steps on the global thread pool and
// the synchronous disconnect.
#include "tyx/cam/ui/StandaloneModel.h"

#include "Text.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/ControllerModelFactory.h"

#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace tyx::cam::ui {

using DevicePtr = TSharedPtr<IDevice>;

StandaloneModel::StandaloneModel(QObject* parent)
    : QObject(parent), m_cameraFinder(new CameraFinderModel(this)) {
    TArray<CString> names;
    cameras()->GetNames(names);
    for (const CString& name : names) {
        m_controllerNames.append(ToQString(name));
        TSharedPtr<ICamera> kind = cameras()->getByName(name);
        m_controllerDisplayNames.append(kind ? ToQString(kind->displayName) : QString());
    }
    QObject::connect(&m_connectWatcher, &QFutureWatcher<DevicePtr>::finished, this,
                     &StandaloneModel::finishedConnectWatcher);
    QObject::connect(&m_connectWatcher2, &QFutureWatcher<bool>::finished, this,
                     &StandaloneModel::finishedConnectWatcher2);
}

StandaloneModel::~StandaloneModel() {
    m_connectWatcher.disconnect(this);
    m_connectWatcher2.disconnect(this);
    if (m_connecting) {
        // A step may still run, or its result may not have reached its slot: wait for it and
        // undo what it achieved.
        if (m_controllerStepStarted) {
            if (m_controllerStep.result() && m_controller)
                m_controller->Disconnect();
        } else {
            m_device = m_deviceStep.result();
        }
        if (m_device)
            m_device->Close();
        m_device = {};
        m_connecting = false;
    }
    disconnect();
    m_device = {};
    m_controller = {};
}

void StandaloneModel::setControllerName(const QString& name) {
    if (m_connecting)
        return;
    SelectKind(name);
}

bool StandaloneModel::SelectKind(const QString& name) {
    if (name == m_controllerName)
        return true;
    TSharedPtr<ICamera> kind = cameras()->getByName(ToCString(name));
    if (!kind)
        return false;
    delete m_cameraModel;
    m_cameraModel = nullptr;
    m_controllerName = name;
    m_controller = controllerFactory()->Create(kind->controllerName);
    controllerModelFactory()->Create(m_controller, this, m_cameraModel, m_controllerQml);
    emit controllerChanged();
    return true;
}

int StandaloneModel::controllerIndex() const {
    return static_cast<int>(m_controllerNames.indexOf(m_controllerName));
}

void StandaloneModel::setControllerIndex(int index) {
    if (index < 0 || index >= m_controllerNames.size() || index == controllerIndex())
        return;
    setControllerName(m_controllerNames.at(index));
}

void StandaloneModel::setCanSelectController(bool on) {
    if (m_canSelectController == on)
        return;
    m_canSelectController = on;
    emit canSelectControllerChanged();
}

QString StandaloneModel::configDir() const {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .toString();
}

void StandaloneModel::connect(CameraInfo* camera) {
    if (m_connecting || m_disconnecting || !camera)
        return;
    disconnect();
    m_connecting = true;
    emit connectingChanged();
    m_cameraInfo = camera->info();
    m_controllerStepStarted = false;
    const SDeviceInfo comm = m_cameraInfo.comm;
    m_deviceStep = QtConcurrent::run(QThreadPool::globalInstance(), [comm]() -> DevicePtr {
        TSharedPtr<IInterface> transport = interfaces()->getByName(comm.interfaceName);
        if (!transport)
            return {};
        DevicePtr device = transport->CreateDevice();
        if (!device || !device->Open(comm, IDevice::kCommChannel))
            return {};
        return device;
    });
    m_connectWatcher.setFuture(m_deviceStep);
}

void StandaloneModel::FailConnect() {
    if (m_device)
        m_device->Close();
    m_device = {};
    m_connecting = false;
    emit connectingChanged();
}

void StandaloneModel::finishedConnectWatcher() {
    m_device = m_deviceStep.result();
    if (!m_device) {
        FailConnect();
        return;
    }
    // A camera whose kind is not registered cannot be connected: the selected kind's controller
    // is not asked to drive it.
    if (!SelectKind(ToQString(m_cameraInfo.name)) || !m_controller) {
        FailConnect();
        return;
    }
    TSharedPtr<IController> controller = m_controller;
    DevicePtr device = m_device;
    const SCameraInfo info = m_cameraInfo;
    m_controllerStep = QtConcurrent::run(QThreadPool::globalInstance(), [controller, device, info]() {
        const bool ok = controller->Connect(device, info);
        if (!ok)
            device->Close();
        return ok;
    });
    m_controllerStepStarted = true;
    m_connectWatcher2.setFuture(m_controllerStep);
}

void StandaloneModel::finishedConnectWatcher2() {
    const bool ok = m_controllerStep.result();
    if (!ok)
        m_device = {};
    if (m_connected != ok) {
        m_connected = ok;
        emit connectedChanged();
    }
    m_connecting = false;
    emit connectingChanged();
}

void StandaloneModel::disconnect() {
    if (m_connecting || m_disconnecting || !m_connected)
        return;
    m_disconnecting = true;
    emit disconnectingChanged();
    if (m_controller)
        m_controller->Disconnect();
    if (m_device)
        m_device->Close();
    m_device = {};
    m_connected = false;
    emit connectedChanged();
    m_disconnecting = false;
    emit disconnectingChanged();
}

} // namespace tyx::cam::ui

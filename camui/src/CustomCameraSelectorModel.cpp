// CustomCameraSelectorModel: the camera kinds, the device search and its lists, and the
// description rebuilt from every selection.
#include "tyx/cam/ui/CustomCameraSelectorModel.h"

#include "DeviceEntries.h"
#include "Text.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <QJSEngine>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

namespace tyx::cam::ui {

namespace {

bool IsDefaultEntry(const DeviceInfo* device) {
    return device && !device->isFound();
}

DeviceInfo* DeviceAt(const ObjectListModel& list, int index) {
    return static_cast<DeviceInfo*>(list.at(index));
}

} // namespace

struct CustomCameraSelectorModel::SDeviceSelection {
    std::unique_ptr<ObjectListModel> CustomCameraSelectorModel::*list;
    int CustomCameraSelectorModel::*index;
    void (CustomCameraSelectorModel::*changed)();
    bool sameDevice; // the value of useSameDevice under which the setter changes the description
    bool comm;
    bool video;
};

CustomCameraSelectorModel::CustomCameraSelectorModel(QObject* parent)
    : QObject(parent), m_cameras(std::make_unique<ObjectListModel>(true)),
      m_wrappers(std::make_unique<ObjectListModel>(true)),
      m_commDevices(std::make_unique<ObjectListModel>(false)),
      m_videoDevices(std::make_unique<ObjectListModel>(false)),
      m_devices(std::make_unique<ObjectListModel>(false)) {
    CCameras* kinds = tyx::cam::cameras();
    const int count = kinds->count();
    for (int i = 0; i < count; ++i) {
        if (TSharedPtr<ICamera> kind = kinds->getByIndex(i))
            m_cameras->append(new CameraModel(kind, nullptr));
    }
    m_cameras->append(new CameraModel(TSharedPtr<ICamera>(), nullptr));
    QObject::connect(&m_watcher, &QFutureWatcher<Devices>::finished, this,
                     &CustomCameraSelectorModel::doneScanning);
    const char* emulators = std::getenv(kEnableEmulatorsVariable);
    m_enableEmulators = emulators && *emulators;
}

CustomCameraSelectorModel::~CustomCameraSelectorModel() {
    m_watcher.disconnect(this);
    if (m_future.isValid())
        m_future.waitForFinished();
    // Made without parent and kept from the QML engine: nobody else deletes the current one.
    delete m_cameraInfo;
}

void CustomCameraSelectorModel::setEnableEmulators(bool on) {
    if (m_enableEmulators.exchange(on) != on)
        emit enableEmulatorsChanged();
}

CameraModel* CustomCameraSelectorModel::selectedCamera() const {
    return static_cast<CameraModel*>(m_cameras->at(m_selectedCameraIndex));
}

DeviceInfo* CustomCameraSelectorModel::selectedDevice() const {
    return DeviceAt(*m_devices, m_selectedDeviceIndex);
}

DeviceInfo* CustomCameraSelectorModel::selectedCommDevice() const {
    return DeviceAt(*m_commDevices, m_selectedCommDeviceIndex);
}

DeviceInfo* CustomCameraSelectorModel::selectedVideoDevice() const {
    return DeviceAt(*m_videoDevices, m_selectedVideoDeviceIndex);
}

void CustomCameraSelectorModel::scan() {
    if (m_scanning)
        return;
    m_selectedDeviceIndex = -1;
    m_selectedCommDeviceIndex = -1;
    m_selectedVideoDeviceIndex = -1;
    emit selectedDeviceChanged();
    emit selectedCommDeviceChanged();
    emit selectedVideoDeviceChanged();
    if (m_cameraInfo) {
        SCameraInfo info = m_cameraInfo->info();
        info.comm = SDeviceInfo();
        info.video = SDeviceInfo();
        CreateCameraInfo(info);
    }
    m_commDevices->removeAll();
    m_videoDevices->removeAll();
    m_devices->removeAll();
    m_wrappers->removeAll();
    m_scanning = true;
    emit scanningChanged();
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this]() {
        CInterfaces* registry = tyx::cam::interfaces();
        registry->setEnableEmulators(m_enableEmulators);
        Devices found;
        registry->FindDevices(found, kindComm);
        return found;
    });
    m_watcher.setFuture(m_future);
}

void CustomCameraSelectorModel::doneScanning() {
    const QList<DeviceInfo*> list =
        DeviceEntries(m_future.result(), m_enableEmulators, [](const IInterface&) { return true; });
    CInterfaces* registry = tyx::cam::interfaces();
    for (DeviceInfo* device : list) {
        m_wrappers->append(device);
        TSharedPtr<IInterface> transport = registry->getByName(device->info().interfaceName);
        if (!transport)
            continue;
        if (transport->comm)
            m_commDevices->append(device);
        if (transport->video)
            m_videoDevices->append(device);
        if (transport->comm && transport->video)
            m_devices->append(device);
    }
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void CustomCameraSelectorModel::setSelectedCameraIndex(int index) {
    if (index < 0 || index == m_selectedCameraIndex || index >= m_cameras->size())
        return;
    m_selectedCameraIndex = index;
    const SCameraInfo old = CurrentInfo();
    SCameraInfo info;
    TSharedPtr<ICamera> kind = tyx::cam::cameras()->getByName(ToCString(selectedCamera()->name()));
    if (kind)
        info = kind->defaultInfo;
    info.comm = old.comm;
    info.video = m_useSameDevice ? old.comm : old.video;
    if (!kind) {
        info.controller = "Generic";
    } else if (m_useSameDevice) {
        if (!kind->IsSupportedBaseDeviceType(info.comm.interfaceName)) {
            info.comm = SDeviceInfo();
            info.video = SDeviceInfo();
            if (m_selectedDeviceIndex != -1) {
                m_selectedDeviceIndex = -1;
                emit selectedDeviceChanged();
            }
        }
    } else {
        if (!kind->IsSupportedBaseDeviceType(info.comm.interfaceName)) {
            info.comm = SDeviceInfo();
            if (m_selectedCommDeviceIndex != -1) {
                m_selectedCommDeviceIndex = -1;
                emit selectedCommDeviceChanged();
            }
        }
        if (!kind->IsSupportedBaseDeviceType(info.video.interfaceName)) {
            info.video = SDeviceInfo();
            if (m_selectedVideoDeviceIndex != -1) {
                m_selectedVideoDeviceIndex = -1;
                emit selectedVideoDeviceChanged();
            }
        }
    }
    CreateCameraInfo(info);
    emit selectedCameraChanged();
}

void CustomCameraSelectorModel::setSelectedDeviceIndex(int index) {
    using Self = CustomCameraSelectorModel;
    static constexpr SDeviceSelection kSelection{
        &Self::m_devices, &Self::m_selectedDeviceIndex, &Self::selectedDeviceChanged, true, true, true};
    SetDeviceIndex(kSelection, index);
}

void CustomCameraSelectorModel::setSelectedCommDeviceIndex(int index) {
    using Self = CustomCameraSelectorModel;
    static constexpr SDeviceSelection kSelection{&Self::m_commDevices,
                                                 &Self::m_selectedCommDeviceIndex,
                                                 &Self::selectedCommDeviceChanged,
                                                 false,
                                                 true,
                                                 false};
    SetDeviceIndex(kSelection, index);
}

void CustomCameraSelectorModel::setSelectedVideoDeviceIndex(int index) {
    using Self = CustomCameraSelectorModel;
    static constexpr SDeviceSelection kSelection{&Self::m_videoDevices,
                                                 &Self::m_selectedVideoDeviceIndex,
                                                 &Self::selectedVideoDeviceChanged,
                                                 false,
                                                 false,
                                                 true};
    SetDeviceIndex(kSelection, index);
}

void CustomCameraSelectorModel::SetDeviceIndex(const SDeviceSelection& selection, int index) {
    const ObjectListModel& list = *(this->*selection.list);
    int& current = this->*selection.index;
    if (index < -1 || index == current || index >= list.size())
        return;
    current = index;
    if (m_useSameDevice == selection.sameDevice) {
        SCameraInfo info = CurrentInfo();
        const SDeviceInfo device = index >= 0 ? DeviceAt(list, index)->info() : SDeviceInfo();
        if (selection.comm)
            info.comm = device;
        if (selection.video)
            info.video = device;
        CreateCameraInfo(info);
    }
    emit(this->*selection.changed)();
}

void CustomCameraSelectorModel::setUseSameDevice(bool on) {
    if (m_useSameDevice == on)
        return;
    m_useSameDevice = on;
    if (m_cameraInfo) {
        SCameraInfo info = m_cameraInfo->info();
        if (!on) {
            const int comm = IndexOf(*m_commDevices, info.comm.interfaceName, info.comm.deviceName);
            const int video = IndexOf(*m_videoDevices, info.video.interfaceName, info.video.deviceName);
            if (comm != m_selectedCommDeviceIndex) {
                m_selectedCommDeviceIndex = comm;
                emit selectedCommDeviceChanged();
            }
            if (video != m_selectedVideoDeviceIndex) {
                m_selectedVideoDeviceIndex = video;
                emit selectedVideoDeviceChanged();
            }
        } else {
            const int comm = IndexOf(*m_devices, info.comm.interfaceName, info.comm.deviceName);
            const int video = IndexOf(*m_devices, info.video.interfaceName, info.video.deviceName);
            int index = -1;
            if (comm != -1) {
                info.video = info.comm;
                index = comm;
            } else if (video != -1) {
                info.comm = info.video;
                index = video;
            } else {
                info.comm = SDeviceInfo();
                info.video = SDeviceInfo();
            }
            if (index != m_selectedDeviceIndex) {
                m_selectedDeviceIndex = index;
                emit selectedDeviceChanged();
            }
        }
        CreateCameraInfo(info);
    }
    emit useSameDeviceChanged();
}

int CustomCameraSelectorModel::IndexOf(const ObjectListModel& list, const CString& interfaceName,
                                       const CString& deviceName) {
    const int size = list.size();
    for (int i = 0; i < size; ++i) {
        const SDeviceInfo& device = DeviceAt(list, i)->info();
        if (device.interfaceName.compare(interfaceName) == 0 && device.deviceName.compare(deviceName) == 0)
            return i;
    }
    return -1;
}

SCameraInfo CustomCameraSelectorModel::CurrentInfo() const {
    return m_cameraInfo ? m_cameraInfo->info() : SCameraInfo();
}

void CustomCameraSelectorModel::CreateCameraInfo(const SCameraInfo& info) {
    if (m_cameraInfo)
        m_cameraInfo->deleteLater();
    m_cameraInfo = new CameraInfo(info, nullptr);
    QJSEngine::setObjectOwnership(m_cameraInfo, QJSEngine::CppOwnership);
    // A default entry stands for a device entered by hand: its parameters must be editable.
    if (m_useSameDevice) {
        if (IsDefaultEntry(selectedDevice())) {
            m_cameraInfo->comm()->setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
            m_cameraInfo->video()->setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
        }
    } else {
        if (IsDefaultEntry(selectedCommDevice()))
            m_cameraInfo->comm()->setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
        if (IsDefaultEntry(selectedVideoDevice()))
            m_cameraInfo->video()->setEditLevel(DeviceParameter::EDIT_CUSTOM_SELECT);
    }
    emit cameraInfoChanged();
}

} // namespace tyx::cam::ui

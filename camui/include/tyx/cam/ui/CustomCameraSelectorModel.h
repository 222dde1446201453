#pragma once
// tyx::cam::ui::CustomCameraSelectorModel: a camera description assembled by hand for QML. The
// user picks a camera kind (or the custom kind, driven by the "Generic" controller), the device
// that carries control traffic and the one that carries video (or one device for both), and edits
// the parameters; the result is `cameraInfo`, rebuilt on every change.
//
// scan() runs the interface registry's discovery (interfaces with command devices) on Qt's global
// thread pool; when it ends the model lists a default ("not found") entry for every interface,
// emulators only while enableEmulators is set, and every device found, sorted by interface name,
// the default entry first, then by device name. Each entry goes into commDevices, videoDevices
// and devices (both sides) as its interface carries them.
//
// Ownership: every wrapper of a scan lives in one owning store, the three device lists only show
// them, so a wrapper is destroyed once, at the next scan or with the model. The camera list owns
// its kinds. Each CameraInfo is C++-owned without parent; the one current at destruction is
// deleted with the model.
#include "tyx/Array.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/CameraModel.h"
#include "tyx/cam/ui/DeviceInfo.h"
#include "tyx/cam/ui/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <memory>

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT CustomCameraSelectorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tyx::cam::ui::CameraInfo* cameraInfo READ cameraInfo NOTIFY cameraInfoChanged)
    Q_PROPERTY(ObjectListModel* cameras READ cameras CONSTANT)
    Q_PROPERTY(ObjectListModel* commDevices READ commDevices CONSTANT)
    Q_PROPERTY(ObjectListModel* videoDevices READ videoDevices CONSTANT)
    Q_PROPERTY(ObjectListModel* devices READ devices CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(
        bool enableEmulators READ enableEmulators WRITE setEnableEmulators NOTIFY enableEmulatorsChanged)
    Q_PROPERTY(tyx::cam::ui::CameraModel* selectedCamera READ selectedCamera NOTIFY selectedCameraChanged)
    Q_PROPERTY(int selectedCameraIndex READ selectedCameraIndex WRITE setSelectedCameraIndex NOTIFY
                   selectedCameraChanged)
    Q_PROPERTY(DeviceInfo* selectedDevice READ selectedDevice NOTIFY selectedDeviceChanged)
    Q_PROPERTY(int selectedDeviceIndex READ selectedDeviceIndex WRITE setSelectedDeviceIndex NOTIFY
                   selectedDeviceChanged)
    Q_PROPERTY(DeviceInfo* selectedCommDevice READ selectedCommDevice NOTIFY selectedCommDeviceChanged)
    Q_PROPERTY(int selectedCommDeviceIndex READ selectedCommDeviceIndex WRITE setSelectedCommDeviceIndex
                   NOTIFY selectedCommDeviceChanged)
    Q_PROPERTY(DeviceInfo* selectedVideoDevice READ selectedVideoDevice NOTIFY selectedVideoDeviceChanged)
    Q_PROPERTY(int selectedVideoDeviceIndex READ selectedVideoDeviceIndex WRITE setSelectedVideoDeviceIndex
                   NOTIFY selectedVideoDeviceChanged)
    Q_PROPERTY(bool useSameDevice READ useSameDevice WRITE setUseSameDevice NOTIFY useSameDeviceChanged)

public:
    using Devices = tyx::TArray<tyx::cam::SDeviceInfo>;

    // The environment variable whose non-empty value starts the model with emulators enabled.
    static constexpr const char* kEnableEmulatorsVariable = "TYXCAM_ENABLE_EMULATORS";

    explicit CustomCameraSelectorModel(QObject* parent = nullptr);
    // The discovery cannot be cancelled: a search still running is waited for, since its result
    // would otherwise come back into a destroyed model.
    ~CustomCameraSelectorModel() override;

    CameraInfo* cameraInfo() const { return m_cameraInfo; }
    ObjectListModel* cameras() const { return m_cameras.get(); }
    ObjectListModel* commDevices() const { return m_commDevices.get(); }
    ObjectListModel* videoDevices() const { return m_videoDevices.get(); }
    ObjectListModel* devices() const { return m_devices.get(); }
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    bool enableEmulators() const { return m_enableEmulators; }
    // Takes effect at the next scan.
    void setEnableEmulators(bool on);

    // The entry at the selected index, null when the index is negative or past the end.
    CameraModel* selectedCamera() const;
    int selectedCameraIndex() const { return m_selectedCameraIndex; }
    void setSelectedCameraIndex(int index);
    DeviceInfo* selectedDevice() const;
    int selectedDeviceIndex() const { return m_selectedDeviceIndex; }
    // Applies to the description only with useSameDevice (both sides).
    void setSelectedDeviceIndex(int index);
    DeviceInfo* selectedCommDevice() const;
    int selectedCommDeviceIndex() const { return m_selectedCommDeviceIndex; }
    // Applies to the description only without useSameDevice (comm side).
    void setSelectedCommDeviceIndex(int index);
    DeviceInfo* selectedVideoDevice() const;
    int selectedVideoDeviceIndex() const { return m_selectedVideoDeviceIndex; }
    // Applies to the description only without useSameDevice (video side).
    void setSelectedVideoDeviceIndex(int index);
    bool useSameDevice() const { return m_useSameDevice; }
    void setUseSameDevice(bool on);

    // Starts a search unless one is running.
    Q_INVOKABLE void scan();

signals:
    void cameraInfoChanged();
    void scanningChanged();
    void scannedChanged();
    void enableEmulatorsChanged();
    void selectedCameraChanged();
    void selectedDeviceChanged();
    void selectedCommDeviceChanged();
    void selectedVideoDeviceChanged();
    void useSameDeviceChanged();

private slots:
    void doneScanning();

private:
    // Which selection a device setter moves: the list, the index and its signal.
    struct SDeviceSelection;

    void SetDeviceIndex(const SDeviceSelection& selection, int index);
    // The first index in the list whose description has that interface and device name, else -1.
    static int IndexOf(const ObjectListModel& list, const tyx::CString& interfaceName,
                       const tyx::CString& deviceName);
    // A copy of the current description, or the default one.
    tyx::cam::SCameraInfo CurrentInfo() const;
    void CreateCameraInfo(const tyx::cam::SCameraInfo& info);

    QFuture<Devices> m_future;
    QFutureWatcher<Devices> m_watcher;
    CameraInfo* m_cameraInfo = nullptr;
    std::unique_ptr<ObjectListModel> m_cameras;
    // Owns every wrapper of the last scan; the three lists below only show them (and go first
    // when the model is destroyed).
    std::unique_ptr<ObjectListModel> m_wrappers;
    std::unique_ptr<ObjectListModel> m_commDevices;
    std::unique_ptr<ObjectListModel> m_videoDevices;
    std::unique_ptr<ObjectListModel> m_devices;
    bool m_scanning = false;
    bool m_scanned = false;
    std::atomic<bool> m_enableEmulators{false}; // read by the search task when it starts
    int m_selectedCameraIndex = -1;
    int m_selectedDeviceIndex = -1;
    int m_selectedCommDeviceIndex = -1;
    int m_selectedVideoDeviceIndex = -1;
    bool m_useSameDevice = true;
};

} // namespace tyx::cam::ui

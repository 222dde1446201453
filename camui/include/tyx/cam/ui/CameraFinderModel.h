#pragma once
// tyx::cam::ui::CameraFinderModel: a camera search for QML. scan() runs the camera framework's
// blocking search on Qt's global thread pool and fills `cameras` with CameraInfo objects (children
// of the model) on the GUI thread when it ends. The loaders turn a saved description file or an
// XML text into a CameraInfo that QML owns.
//
// Search flags: 1 (interfaces with a command device) while commOnly, else 4 (command and video),
// plus 8 (emulators only) with emulatorsOnly. The task reads the flags when it runs.
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

namespace tyx::cam {
class CCameraFinder;
}

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT CameraFinderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* cameras READ cameras CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(bool enableEmulators READ enableEmulators WRITE setEnableEmulators)
    Q_PROPERTY(bool emulatorsOnly READ emulatorsOnly WRITE setEmulatorsOnly)
    Q_PROPERTY(QStringList supportedCameras READ supportedCameras WRITE setSupportedCameras NOTIFY
                   supportedCamerasChanged)
    Q_PROPERTY(bool commOnly READ commOnly WRITE setCommOnly NOTIFY commOnlyChanged)

public:
    // The environment variable whose non-empty value starts the model with emulators enabled.
    static constexpr const char* kEnableEmulatorsVariable = "TYXCAM_ENABLE_EMULATORS";

    explicit CameraFinderModel(QObject* parent = nullptr);
    // A search still running is cancelled through the finder and waited for: the task uses the
    // finder and the flags of this model.
    ~CameraFinderModel() override;

    ObjectListModel* cameras() const { return m_cameras.get(); }
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    bool enableEmulators() const { return m_enableEmulators; }
    void setEnableEmulators(bool on) { m_enableEmulators = on; }
    bool emulatorsOnly() const { return m_emulatorsOnly; }
    void setEmulatorsOnly(bool on) { m_emulatorsOnly = on; }
    QStringList supportedCameras() const { return m_supportedCameras; }
    void setSupportedCameras(const QStringList& names);
    bool commOnly() const { return m_commOnly; }
    void setCommOnly(bool on);
    // The flags word the next search passes to the camera framework.
    unsigned searchFlags() const;

    // Starts a search unless one is running.
    Q_INVOKABLE void scan();
    // The description in the local file of a "file" URL, without parent; null for any other text
    // and for a file that is not a description.
    Q_INVOKABLE tyx::cam::ui::CameraInfo* loadCameraInfo(const QString& fname) const;
    // The description in a whole XML document as CameraInfo::save writes it; null otherwise.
    Q_INVOKABLE tyx::cam::ui::CameraInfo* loadCameraInfoFromString(const QString& xmlFragment) const;

signals:
    void scanningChanged();
    void scannedChanged();
    void supportedCamerasChanged();
    void commOnlyChanged();

private slots:
    void doneScanning();

private:
    std::unique_ptr<tyx::cam::CCameraFinder> m_finder;
    QFuture<bool> m_future;
    QFutureWatcher<bool> m_watcher;
    std::unique_ptr<ObjectListModel> m_cameras;
    bool m_scanning = false;
    bool m_scanned = false;
    // Read by the search task on its pool thread while QML may write them.
    std::atomic<bool> m_enableEmulators{false};
    std::atomic<bool> m_emulatorsOnly{false};
    std::atomic<bool> m_commOnly{true};
    QStringList m_supportedCameras;
};

} // namespace tyx::cam::ui

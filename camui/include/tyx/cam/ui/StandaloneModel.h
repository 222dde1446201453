#pragma once
// tyx::cam::ui::StandaloneModel: one camera connected without an analysis document, for the
// stand-alone camera application (QML context property `standaloneModel`). It owns the selected
// camera kind's controller, the opened comm device and the camera-family model that a UI plug-in
// made for the controller. A connect runs in two steps on Qt's global thread pool, a device step
// (create and open the comm device) and a controller step (Connect), whose results come back to
// the GUI thread through future watchers.
//
// Every failed connect ends the same way for QML: `connecting` falls to false while `connected`
// stays false, the device closed and released, the controller and camera model kept. Each step
// holds its own references to the controller, the device and the description; a kind change while
// connecting is refused, and the destructor waits for a running step.
#include "tyx/SharedPtr.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/Export.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT StandaloneModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* cameraModel READ cameraModel NOTIFY controllerChanged)
    Q_PROPERTY(QString controllerQml READ controllerQml NOTIFY controllerChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(tyx::cam::ui::CameraFinderModel* cameraFinder READ cameraFinder CONSTANT)
    Q_PROPERTY(QStringList controllerNames READ controllerNames CONSTANT)
    Q_PROPERTY(QStringList controllerDisplayNames READ controllerDisplayNames CONSTANT)
    Q_PROPERTY(QString controllerName READ controllerName WRITE setControllerName NOTIFY controllerChanged)
    Q_PROPERTY(int controllerIndex READ controllerIndex WRITE setControllerIndex NOTIFY controllerChanged)
    Q_PROPERTY(bool canSelectController READ canSelectController WRITE setCanSelectController NOTIFY
                   canSelectControllerChanged)
    Q_PROPERTY(QString configDir READ configDir CONSTANT)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
    Q_PROPERTY(bool disconnecting READ disconnecting NOTIFY disconnectingChanged)

public:
    explicit StandaloneModel(QObject* parent = nullptr);
    ~StandaloneModel() override;

    QObject* cameraModel() const { return m_cameraModel; }
    QString controllerQml() const { return m_controllerQml; }
    bool connected() const { return m_connected; }
    CameraFinderModel* cameraFinder() const { return m_cameraFinder; }
    QStringList controllerNames() const { return m_controllerNames; }
    QStringList controllerDisplayNames() const { return m_controllerDisplayNames; }
    QString controllerName() const { return m_controllerName; }
    // Selects a registered camera kind: a new controller and camera-family model. The current
    // name, a name no kind bears and any change while connecting leave everything as it is.
    void setControllerName(const QString& name);
    // Position of controllerName in controllerNames, -1 when absent.
    int controllerIndex() const;
    void setControllerIndex(int index);
    bool canSelectController() const { return m_canSelectController; }
    void setCanSelectController(bool on);
    // The application-local data location as a "file:" URL.
    QString configDir() const;
    bool connecting() const { return m_connecting; }
    bool disconnecting() const { return m_disconnecting; }
    tyx::TSharedPtr<tyx::cam::IController> controller() const { return m_controller; }
    tyx::TSharedPtr<tyx::cam::IDevice> device() const { return m_device; }
    const tyx::cam::SCameraInfo& cameraInfo() const { return m_cameraInfo; }

    // Ignored while connecting or disconnecting and for a null camera; disconnects first.
    Q_INVOKABLE void connect(tyx::cam::ui::CameraInfo* camera);
    // Synchronous; only when connected and no step runs.
    Q_INVOKABLE void disconnect();

signals:
    void controllerChanged();
    void connectedChanged();
    void canSelectControllerChanged();
    void connectingChanged();
    void disconnectingChanged();

private slots:
    void finishedConnectWatcher();
    void finishedConnectWatcher2();

private:
    // The kind selection itself, also used by a connect under way.
    bool SelectKind(const QString& name);
    // Closes and releases the device and ends the connect attempt.
    void FailConnect();

    CameraFinderModel* m_cameraFinder;
    tyx::TSharedPtr<tyx::cam::IController> m_controller;
    tyx::TSharedPtr<tyx::cam::IDevice> m_device;
    QObject* m_cameraModel = nullptr;
    QString m_controllerQml;
    bool m_connected = false;
    QString m_controllerName;
    QStringList m_controllerNames;
    QStringList m_controllerDisplayNames;
    bool m_canSelectController = false;
    bool m_connecting = false;
    bool m_disconnecting = false;
    tyx::cam::SCameraInfo m_cameraInfo;
    // The device step answers the opened device, empty on failure.
    QFuture<tyx::TSharedPtr<tyx::cam::IDevice>> m_deviceStep;
    QFuture<bool> m_controllerStep;
    bool m_controllerStepStarted = false; // in the connect under way
    QFutureWatcher<tyx::TSharedPtr<tyx::cam::IDevice>> m_connectWatcher;
    QFutureWatcher<bool> m_connectWatcher2;
};

} // namespace tyx::cam::ui

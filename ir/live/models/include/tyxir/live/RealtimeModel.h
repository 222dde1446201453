#pragma once
// RealtimeModel, the QML face of one document's live camera. Every document makes one (file
// documents too); only a live document uses it. It posts connect and disconnect to the
// document's worker and follows the worker's answers, runs the display timer whose ticks ask the
// worker for frame steps, obtains the camera-family model and its QML panel from the camera UI
// host once a camera is connected, holds the snapshot file-name options and the user NUC model,
// and runs the correction and calibration file operations on the worker. The operations whose
// names end in `Then` call their script callback on the GUI thread with the operation's result,
// after the worker has pushed the states the operation changed. While connected it watches the
// camera's link (RealtimeModelLink.cpp): a lost link turns the connection state back to connecting
// with the message "camera lost", and its return to connected with "camera back". GUI thread only.
#include "tyxir/Export.h"

#include "tyx/SharedPtr.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class DocumentModel;
class IDocumentCommands;
class UserCorrectionModel;
Q_MOC_INCLUDE("tyxir/usercal/UserCorrectionModel.h")
Q_MOC_INCLUDE("tyx/cam/ui/CameraInfo.h")

namespace tyx {
class IFileSystem;
}
namespace tyx::cam {
class IController;
}
namespace tyx::ir {
class CRealtime;
}
namespace tyx::cam::ui {
class CameraInfo;
}

// The snapshot file-name options: (QML type, name, Name of the setter, initial value). Each
// setter emits the option's own signal and then snapshotFilenameSettingsChanged.
#define TYXIR_SNAPSHOT_OPTIONS(X)                                                                            \
    X(bool, filenameUsePrefix, FilenameUsePrefix, true)                                                      \
    X(QString, filenamePrefix, FilenamePrefix, QStringLiteral("Snap"))                                       \
    X(bool, filenameUseSuffix, FilenameUseSuffix, false)                                                     \
    X(QString, filenameSuffix, FilenameSuffix, QStringLiteral("IR"))                                         \
    X(bool, filenameUseTime, FilenameUseTime, false)                                                         \
    X(bool, filenameUseCount, FilenameUseCount, true)                                                        \
    X(unsigned int, filenameCountDigits, FilenameCountDigits, 4u)                                            \
    X(bool, filenameUseCameraIdentity, FilenameUseCameraIdentity, false)

#define TYXIR_SNAPSHOT_PROPERTY(type, name, Name, initial)                                                   \
    Q_PROPERTY(type name READ name WRITE set##Name NOTIFY name##Changed)
#define TYXIR_SNAPSHOT_ACCESSORS(type, name, Name, initial)                                                  \
    type name() const {                                                                                      \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void set##Name(type value);
#define TYXIR_SNAPSHOT_SIGNAL(type, name, Name, initial) void name##Changed();
#define TYXIR_SNAPSHOT_MEMBER(type, name, Name, initial) type m_##name = initial;

class TYXIR_EXPORT RealtimeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(float targetDisplayRate READ targetDisplayRate WRITE setTargetDisplayRate NOTIFY
                   targetDisplayRateChanged)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setIsPaused NOTIFY isPausedChanged)
    Q_PROPERTY(QObject* cameraModel READ cameraModel NOTIFY connectedChanged)
    Q_PROPERTY(QString controllerQml READ controllerQml NOTIFY connectedChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(tyx::cam::ui::CameraInfo* cameraInfo READ cameraInfo NOTIFY connectedChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)
    TYXIR_SNAPSHOT_OPTIONS(TYXIR_SNAPSHOT_PROPERTY)
    Q_PROPERTY(UserCorrectionModel* userCorrection READ userCorrection CONSTANT)
    Q_PROPERTY(QString connectionMessage READ connectionMessage NOTIFY connectionMessageChanged)

public:
    // The display timer's interval before any rate is set, and the bounds of a set rate's
    // interval: a rate above 1000 Hz still gives a timer that waits.
    static constexpr int kInitialIntervalMs = 62;
    static constexpr int kMinIntervalMs = 1;
    // How often the camera's link is looked at while connected.
    static constexpr int kLinkPollMs = 250;

    // The document is the parent; its worker's connection answers are followed from here on.
    explicit RealtimeModel(DocumentModel* document);
    ~RealtimeModel() override;

    float targetDisplayRate() const { return m_targetDisplayRate; }
    // A rate that is not a positive number is ignored; see RealtimeModel.cpp.
    void setTargetDisplayRate(float rate);
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused);
    QObject* cameraModel() const { return m_cameraModel; }
    QString controllerQml() const { return m_controllerQml; }
    bool connected() const { return m_connected; }
    tyx::cam::ui::CameraInfo* cameraInfo() const { return m_cameraInfo; }
    bool connecting() const { return m_connecting; }
    // "camera lost" while the connected camera's link is lost, "camera back" once it has returned;
    // empty from each connection and disconnection on.
    QString connectionMessage() const { return m_connectionMessage; }
    TYXIR_SNAPSHOT_OPTIONS(TYXIR_SNAPSHOT_ACCESSORS)
    UserCorrectionModel* userCorrection() const { return m_userCorrection; }
    // The display timer's interval in milliseconds.
    int displayInterval() const { return m_displayTimer.interval(); }

    // The live source's controller; empty while no camera is connected. The live source hands
    // out copies under its own guard, so a connect or disconnect on the worker cannot pull the
    // controller from under the caller.
    tyx::TSharedPtr<tyx::cam::IController> controller() const;

    // A null description changes nothing and emits nothing.
    Q_INVOKABLE void connect(tyx::cam::ui::CameraInfo* info);
    Q_INVOKABLE void disconnect();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // Correction and calibration files (RealtimeFiles.cpp). Each url is a "file:" URL; any other
    // text reaches the operation as an empty path, which fails.
    Q_INVOKABLE void loadCorrectionThen(int preset, QString url, QJSValue callback);
    Q_INVOKABLE void saveCorrectionThen(int preset, QString url, QJSValue callback);
    Q_INVOKABLE void loadCorrectionPackThen(QString url, QJSValue callback);
    Q_INVOKABLE void saveCorrectionPackThen(QString url, QJSValue callback);
    // -1 clears every preset, 0 to 7 one preset, any other value nothing.
    Q_INVOKABLE void clearCorrection(int preset);
    Q_INVOKABLE void loadCalibrationThen(QString url, QJSValue callback);
    Q_INVOKABLE void saveCalibrationThen(QString url, QJSValue callback);
    Q_INVOKABLE void loadCalibrationPackThen(QString url, QJSValue callback);
    Q_INVOKABLE void saveCalibrationPackThen(QString url, QJSValue callback);

signals:
    void targetDisplayRateChanged();
    void isPausedChanged();
    void connectedChanged();
    void connectFailed();
    void connectingChanged();
    TYXIR_SNAPSHOT_OPTIONS(TYXIR_SNAPSHOT_SIGNAL)
    void snapshotFilenameSettingsChanged();
    void connectionMessageChanged();
    // The connected camera's link was lost, and came back.
    void cameraLost();
    void cameraBack();

private slots:
    void connectedWorker();
    void disconnectedWorker();
    void timeoutTimer();
    void connectFailedWorker();
    void timeoutLinkTimer();

private:
    // RealtimeModelLink.cpp: watching the link from a connection to the next disconnection.
    void WatchLink(bool on);
    void SetCameraLost(bool lost);
    void SetConnectionMessage(const QString& message);

    DocumentModel* document() const;
    IDocumentCommands* commands() const;
    // Runs op on the worker as an ordered command, then the pushes (EPush bits, RealtimeFiles.cpp);
    // with a callback, calls it on the GUI thread with op's result.
    using FileOperation = std::function<bool(tyx::ir::CRealtime&, tyx::IFileSystem*)>;
    void RunFileOperation(unsigned int pushes, FileOperation op, const QJSValue* callback);

    QTimer m_displayTimer;
    float m_targetDisplayRate = 16.0f;
    bool m_isPaused = true;
    QObject* m_cameraModel = nullptr;
    QString m_controllerQml;
    bool m_connected = false;
    tyx::cam::ui::CameraInfo* m_cameraInfo = nullptr;
    bool m_connecting = false;
    QTimer m_linkTimer;
    bool m_cameraLost = false;
    QString m_connectionMessage;
    TYXIR_SNAPSHOT_OPTIONS(TYXIR_SNAPSHOT_MEMBER)
    UserCorrectionModel* m_userCorrection = nullptr;
};

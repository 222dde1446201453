// The live camera model's connection, display timer and snapshot options.
#include "tyxir/live/RealtimeModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"

#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/cam/ui/ControllerModelFactory.h"

#include <QUuid>

#include <cmath>
#include <limits>

RealtimeModel::RealtimeModel(DocumentModel* document) : QObject(document) {
    m_displayTimer.setInterval(kInitialIntervalMs);
    QObject::connect(&m_displayTimer, &QTimer::timeout, this, &RealtimeModel::timeoutTimer);
    m_linkTimer.setInterval(kLinkPollMs);
    QObject::connect(&m_linkTimer, &QTimer::timeout, this, &RealtimeModel::timeoutLinkTimer);
    m_userCorrection = new UserCorrectionModel(this);
    // The worker emits on its own thread: these arrive queued on the GUI thread.
    const DocumentModelWorker* w = document->results();
    QObject::connect(w, &DocumentModelWorker::connected, this, &RealtimeModel::connectedWorker);
    QObject::connect(w, &DocumentModelWorker::disconnected, this, &RealtimeModel::disconnectedWorker);
    QObject::connect(w, &DocumentModelWorker::connectFailed, this, &RealtimeModel::connectFailedWorker);
}

RealtimeModel::~RealtimeModel() = default;

DocumentModel* RealtimeModel::document() const {
    return static_cast<DocumentModel*>(parent());
}

IDocumentCommands* RealtimeModel::commands() const {
    return document()->commands();
}

tyx::TSharedPtr<tyx::cam::IController> RealtimeModel::controller() const {
    return commands()->controller();
}

// Display ---------------------------------------------------------------------------------------

void RealtimeModel::setTargetDisplayRate(float rate) {
    // Zero, a negative rate and NaN give no interval at all: the rate and the timer stay.
    if (!(rate > 0.0f) || rate == m_targetDisplayRate)
        return;
    m_targetDisplayRate = rate;
    // Nearest millisecond, halves away from zero; never 0 ms, which would spin the GUI thread,
    // and never beyond what the timer takes.
    const double ms = std::round(double(1000.0f / rate));
    const double limited =
        std::min(std::max(ms, double(kMinIntervalMs)), double(std::numeric_limits<int>::max()));
    m_displayTimer.setInterval(int(limited));
}

void RealtimeModel::setIsPaused(bool paused) {
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    emit isPausedChanged();
    if (paused)
        m_displayTimer.stop();
    else
        m_displayTimer.start();
}

void RealtimeModel::start() {
    setIsPaused(false);
}

void RealtimeModel::stop() {
    setIsPaused(true);
}

void RealtimeModel::timeoutTimer() {
    // The worker keeps at most one tick waiting, so a slow pipeline builds no backlog.
    commands()->QueueTick();
}

// Connection ------------------------------------------------------------------------------------

void RealtimeModel::connect(tyx::cam::ui::CameraInfo* info) {
    if (info == nullptr)
        return;
    if (info != m_cameraInfo) {
        delete m_cameraInfo;
        m_cameraInfo = info->clone(this);
    }
    m_connecting = true;
    emit connectingChanged();
    // The command carries its own copy of the description.
    commands()->Connect(info->info());
    DocumentModel* doc = document();
    const QString identity = m_cameraInfo->identity();
    doc->setUuid(QUuid::createUuidV5(DocumentModel::uuidNamespace, identity.toUtf8()));
    doc->setModuleName(identity);
    emit doc->nameChanged();
    emit snapshotFilenameSettingsChanged();
}

void RealtimeModel::disconnect() {
    // Nothing changes here until the worker answers.
    commands()->Disconnect();
}

void RealtimeModel::connectedWorker() {
    // A successful connection always shows the live image.
    setIsPaused(false);
    {
        tyx::TSharedPtr<tyx::cam::IController> c = controller();
        QObject* model = nullptr;
        QString qml;
        if (tyx::cam::ui::controllerModelFactory()->Create(c, this, model, qml)) {
            // An earlier camera-family model stays a child until this model goes.
            m_cameraModel = model;
            m_controllerQml = qml;
        } else {
            m_cameraModel = nullptr;
            m_controllerQml.clear();
        }
    }
    m_connected = true;
    m_connecting = false;
    WatchLink(true);
    emit connectingChanged();
    emit connectedChanged();
    document()->record()->settings()->load();
    m_userCorrection->load();
}

void RealtimeModel::connectFailedWorker() {
    m_connecting = false;
    emit connectingChanged();
    emit connectFailed();
}

void RealtimeModel::disconnectedWorker() {
    setIsPaused(true);
    WatchLink(false);
    m_connected = false;
    emit connectedChanged();
}

// Snapshot options ------------------------------------------------------------------------------

#define TYXIR_SNAPSHOT_SETTER(type, name, Name, initial)                                                     \
    void RealtimeModel::set##Name(type value) {                                                              \
        if (value == m_##name)                                                                               \
            return;                                                                                          \
        m_##name = value;                                                                                    \
        emit name##Changed();                                                                                \
        emit snapshotFilenameSettingsChanged();                                                              \
    }
TYXIR_SNAPSHOT_OPTIONS(TYXIR_SNAPSHOT_SETTER)
#undef TYXIR_SNAPSHOT_SETTER

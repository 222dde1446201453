// The live camera model's watch over the camera's link. The device reports a lost link from its
// own state (the stream it keeps paused while it mends the link), so the GUI thread asks the live
// source on a timer instead of waiting for frames that do not come. A loss turns the connection
// state back to connecting, as during the first connection; the return turns it to connected.
#include "tyxir/live/RealtimeModel.h"

#include "tyxir/document/DocumentCommands.h"

namespace {

const QString kCameraLost = QStringLiteral("camera lost");
const QString kCameraBack = QStringLiteral("camera back");

} // namespace

void RealtimeModel::WatchLink(bool on) {
    // A connection or a disconnection starts afresh: no loss, no message.
    if (m_cameraLost) {
        m_cameraLost = false;
        m_connecting = false;
        emit connectingChanged();
    }
    SetConnectionMessage(QString());
    if (on)
        m_linkTimer.start();
    else
        m_linkTimer.stop();
}

void RealtimeModel::timeoutLinkTimer() {
    SetCameraLost(commands()->linkLost());
}

void RealtimeModel::SetCameraLost(bool lost) {
    if (lost == m_cameraLost)
        return;
    m_cameraLost = lost;
    m_connected = !lost;
    m_connecting = lost;
    SetConnectionMessage(lost ? kCameraLost : kCameraBack);
    emit connectingChanged();
    emit connectedChanged();
    if (lost)
        emit cameraLost();
    else
        emit cameraBack();
}

void RealtimeModel::SetConnectionMessage(const QString& message) {
    if (message == m_connectionMessage)
        return;
    m_connectionMessage = message;
    emit connectionMessageChanged();
}

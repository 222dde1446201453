// The correction tab of the camera view: `tabModel` is the camera model's correctionTabModel, `selected` is true while
// the tab is the current one. Until its panels are in place it shows the camera's connection.
import QtQuick 2.12
import "controls"

Item {
    id: tab
    property var tabModel: null
    property bool selected: false
    // qmllint disable unqualified
    readonly property bool cameraConnected: typeof cameraModel !== "undefined" && cameraModel !== null && cameraModel.connected
    // qmllint enable unqualified

    NoCameraConnectedRectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !tab.cameraConnected
    }
}

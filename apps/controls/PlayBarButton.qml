// A button of the viewers' playback bars: a tool-bar button with an accent bar along its bottom
// edge while highlighted.
import QtQuick

TopBarButton {
    id: control

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 4
        color: "#1780EC"
        visible: control.highlighted
    }
}

// The window editor over a 640x512 sensor with a centred 320x256 window, in a wide area, so
// that a stretched picture would show.
import QtQuick
import Vurkware.tyxcamui 1.0

Rectangle {
    readonly property bool ready: true
    color: "#202024"

    WindowEditor {
        objectName: "windowEditor"
        anchors.fill: parent
        anchors.margins: 24
        maxSize: Qt.size(640, 512)
        increment: Qt.point(8, 4)
        window: Qt.rect(160, 128, 320, 256)
    }
}

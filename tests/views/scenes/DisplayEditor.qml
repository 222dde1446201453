// The display editor for a 640x512 sensor on a 640x480 output with the active-area lines; the
// argument is the zoom (1 when none is given).
import QtQuick
import Vurkware.tyxcamui 1.0

Rectangle {
    readonly property bool ready: true
    color: "#202024"

    DisplayEditor {
        objectName: "displayEditor"
        anchors.fill: parent
        anchors.margins: 24
        fpaSize: Qt.size(640, 512)
        window: Qt.rect(0, 0, 640, 512)
        displaySize: Qt.size(640, 480)
        zoom: sceneArgument === "" ? 1 : Number(sceneArgument)
        offsetType: DisplayEditor.OFFSET_CENTERED
        showNtscLines: true
    }
}

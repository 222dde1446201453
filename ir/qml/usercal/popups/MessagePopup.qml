// A short message over the editor in an accent colour; it closes by itself after its interval.
import QtQuick
import QtQuick.Controls

Popup {
    id: popup
    property alias text: label.text
    property color accent: "#2a6fdb"
    readonly property alias interval: timer.interval
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 40 : 0
    padding: 12
    closePolicy: Popup.CloseOnPressOutside

    function show(message, color, ms) {
        text = message
        accent = color
        timer.interval = ms
        open()
        timer.restart()
    }

    background: Rectangle {
        color: popup.accent
        radius: 4
    }
    contentItem: Label {
        id: label
        objectName: "messageText"
        color: "white"
        font.pixelSize: 16
    }
    Timer {
        id: timer
        onTriggered: popup.close()
    }
}

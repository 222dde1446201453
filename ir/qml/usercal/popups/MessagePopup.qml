// A short message over the editor in an accent colour; it closes by itself after its interval.
import QtQml
import QtQuick
import QtQuick.Controls

Popup {
    id: popup
    property string text: ""
    property color accent: "#2a6fdb"
    property int interval: 5000
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 40 : 0
    padding: 12
    closePolicy: Popup.CloseOnPressOutside

    function show(message, color, ms) {
        text = message
        accent = color
        interval = ms
        open()
        timer.restart()
    }

    background: Rectangle {
        color: popup.accent
        radius: 4
    }
    contentItem: Label {
        objectName: "messageText"
        text: popup.text
        color: "white"
        font.pixelSize: 16
    }
    Timer {
        id: timer
        interval: popup.interval
        onTriggered: popup.close()
    }
}

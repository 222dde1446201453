// The IP settings tool's window until its full window arrives: the window's title,
// size and colours, one button in the program's style, and the window's size kept in the
// settings store when it closes.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Qt.labs.settings 1.0
import Vurkware.tyxui 1.0

ApplicationWindow {
    id: window
    visible: true
    title: "Cam Net Setup"
    width: 640
    height: 480
    minimumWidth: 640
    minimumHeight: 480
    color: "#3B3B43"

    Settings {
        category: "window"
        property alias width: window.width
        property alias height: window.height
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 40
        color: "#22222B"
    }

    Button {
        anchors.centerIn: parent
        text: "Cam Net Setup"
    }
}

// The launcher's window: one button per tool found, then "App Folder", "Terminal" and "About",
// in two columns, every button as wide as the widest seen so far; the window's size is fixed to
// its content.
import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15
import Vurkware 1.0
import "."

ApplicationWindow {
    id: window

    // The largest implicit width any button has had; every button prefers it.
    property real buttonWidth: 0
    // What the last click could not start, and why; empty after a click that started its tool.
    property string startError: ""

    function takeButtonWidth(width) {
        if (width > buttonWidth)
            buttonWidth = width
    }

    visible: true
    title: "VURK %1 Launcher".arg(backend.launcherName)
    width: layout.implicitWidth + 16
    height: layout.implicitHeight + 16
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    Backend {
        id: backend
        onStartFailed: message => {
            console.warn(message)
            window.startError = message
        }
    }

    FontLoader {
        source: "qrc:/fonts/fontawesome-webfont.ttf"
    }

    GridLayout {
        id: layout
        x: 8
        y: 8
        columns: 2

        Repeater {
            model: backend.applications
            AppButton {
                iconText: modelData.icon
                title: modelData.name
                desc: modelData.desc
                Layout.preferredWidth: window.buttonWidth
                onImplicitWidthChanged: window.takeButtonWidth(implicitWidth)
                Component.onCompleted: window.takeButtonWidth(implicitWidth)
                onClicked: {
                    window.startError = ""
                    backend.openApplication(modelData.executable)
                }
            }
        }
        AppButton {
            iconText: "\uf07b"
            title: "App Folder"
            desc: "Browse the application folder"
            Layout.preferredWidth: window.buttonWidth
            onImplicitWidthChanged: window.takeButtonWidth(implicitWidth)
            Component.onCompleted: window.takeButtonWidth(implicitWidth)
            onClicked: {
                window.startError = ""
                backend.openDir()
            }
        }
        AppButton {
            iconText: "\uf120"
            title: "Terminal"
            desc: "Terminal for command line applications"
            Layout.preferredWidth: window.buttonWidth
            onImplicitWidthChanged: window.takeButtonWidth(implicitWidth)
            Component.onCompleted: window.takeButtonWidth(implicitWidth)
            onClicked: {
                window.startError = ""
                backend.openTerminal()
            }
        }
        AppButton {
            iconText: "\uf05a"
            title: "About"
            desc: "About VURK %1 Launcher".arg(backend.launcherName)
            Layout.preferredWidth: window.buttonWidth
            onImplicitWidthChanged: window.takeButtonWidth(implicitWidth)
            Component.onCompleted: window.takeButtonWidth(implicitWidth)
            onClicked: {
                window.startError = ""
                about.open()
            }
        }
        // Below the buttons, across both columns, while there is something to tell.
        Label {
            id: startErrorText
            objectName: "startErrorText"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.preferredWidth: 2 * window.buttonWidth
            Layout.topMargin: 4
            visible: window.startError !== ""
            text: window.startError
            wrapMode: Text.Wrap
            color: "#B00020"
        }
    }

    Dialog {
        id: about
        title: "About"
        anchors.centerIn: Overlay.overlay
        modal: true
        standardButtons: Dialog.Ok

        GridLayout {
            columns: 2
            Label {
                text: "Version:"
            }
            Label {
                text: backend.version
            }
            Label {
                text: "Export Classification:"
            }
            Label {
                text: "EAR99"
            }
        }
    }
}

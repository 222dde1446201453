// The camera panel's window: the panel of the selected camera kind's UI plug-in, loaded from the
// plug-in's resources, with the stand-alone model published by the program. Before a camera is
// connected the panel is named by its resource path; while the family model reports a connection
// it is named relative to this file ("../" + the path), the same file at the resource root.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Qt.labs.platform 1.0 as Labs

ApplicationWindow {
    id: app
    visible: true
    width: 640
    height: 480
    title: "Cam Panel"

    // Hosted panels read and write the folder of their last file dialog here.
    property string lastDirectoryOpened: Labs.StandardPaths.writableLocation(Labs.StandardPaths.DocumentsLocation)

    FontLoader {
        source: "qrc:/fonts/fontawesome-webfont.ttf"
    }
    FontLoader {
        source: "qrc:/fonts/MaterialIcons-Regular.ttf"
    }

    Loader {
        id: panel
        anchors.fill: parent
        readonly property bool cameraConnected: standaloneModel.cameraModel !== null
                                                && standaloneModel.cameraModel.connected === true
        property QtObject cameraModel: standaloneModel.cameraModel
        source: standaloneModel.controllerQml

        Binding {
            target: panel
            property: "cameraModel"
            value: standaloneModel.cameraModel
            when: panel.cameraConnected
        }
        Binding {
            target: panel
            property: "source"
            value: "../" + standaloneModel.controllerQml
            when: panel.cameraConnected
        }
    }
}

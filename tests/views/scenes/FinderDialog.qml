// The camera finder dialog after its search over the emulated cameras; with the argument "empty"
// over a camera kind no device has, so that the dialog shows its empty state.
import QtQuick
import QtQuick.Controls
import Vurkware.tyxcamui 1.0

Item {
    id: scene
    readonly property var dialog: loader.item
    readonly property bool ready: dialog !== null && dialog.opened && dialog.cameraFinder.scanned
                                  && !dialog.cameraFinder.scanning

    Loader {
        id: loader
        source: "qrc:/tyxcamui/dialogs/CameraFinderDialog.qml"
        onLoaded: {
            item.parent = scene
            item.cameraFinder.enableEmulators = true
            item.cameraFinder.emulatorsOnly = true
            if (sceneArgument === "empty")
                item.cameraFinder.supportedCameras = ["NoSuchCamera"]
        }
    }
    function start() {
        dialog.open()
    }
}

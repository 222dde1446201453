// The custom camera selector dialog after its search, with the first camera kind and device
// chosen; with the argument "custom" the custom kind (the last), which shows its own parameters.
import QtQuick
import QtQuick.Controls
import Vurkware.tyxcamui 1.0

Item {
    id: scene
    readonly property var dialog: loader.item
    readonly property bool ready: dialog !== null && dialog.opened && dialog.selector.scanned && !dialog.scanning
                                  && dialog.cameraInfo !== null
    // Once the search has listed the kinds, the first is chosen as a user's click would.
    Connections {
        target: dialog ? dialog.selector : null
        function onScannedChanged() {
            const kinds = dialog.selector.cameras.count
            if (kinds > 0)
                dialog.selector.selectedCameraIndex = sceneArgument === "custom" ? kinds - 1 : 0
            if (dialog.selector.devices.count > 0)
                dialog.selector.selectedDeviceIndex = 0
        }
    }

    Loader {
        id: loader
        source: "qrc:/tyxcamui/dialogs/CustomCameraSelectorDialog.qml"
        onLoaded: {
            item.parent = scene
        }
    }
    function start() {
        dialog.open()
    }
}

// The custom camera selector dialog after its search, with the first camera kind and device chosen.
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
            if (dialog.selector.cameras.count > 0)
                dialog.selector.selectedCameraIndex = 0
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

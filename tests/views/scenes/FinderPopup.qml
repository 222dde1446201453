// The camera finder popup under a top bar, over the emulated cameras, after its first search.
import QtQuick
import Vurkware.tyxcamui 1.0

Item {
    id: scene
    readonly property bool ready: loader.item !== null && loader.item.opened && finder.scanned && !finder.scanning

    CameraFinderModel {
        id: finder
        enableEmulators: true
        emulatorsOnly: true
    }
    Loader {
        id: loader
        source: "qrc:/tyxcamui/controls/CameraFinderPopup.qml"
        onLoaded: {
            item.parent = scene
            item.x = 8
            item.y = 48
            item.cameraFinder = finder
            item.configDir = scratchFolder
        }
    }
    function start() {
        loader.item.open()
    }
}

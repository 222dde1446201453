import QtQuick
import QtQuick.Controls
import QtTest
import Vurkware.tyxcamui 1.0

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: emulatorFinder
        CameraFinderModel { enableEmulators: true; emulatorsOnly: true; supportedCameras: ["TestEmuCamera"] }
    }
    Component {
        id: lockedFinder
        CameraFinderModel { enableEmulators: true; emulatorsOnly: true; supportedCameras: ["TestLockedCamera"] }
    }
    Component {
        id: emptyFinder
        CameraFinderModel { supportedCameras: ["TestAccept"] }
    }

    TestCase {
        name: "CameraFinderPopup"
        when: windowShown

        function createPopup(properties) {
            var component = Qt.createComponent("qrc:/tyxcamui/controls/CameraFinderPopup.qml")
            compare(component.status, Component.Ready, component.errorString())
            var popup = createTemporaryObject(component, root, properties)
            verify(popup)
            return popup
        }

        function statusOf(popup) {
            var status = findChild(popup.contentItem, "statusText")
            verify(status)
            return status.visible ? status.text : ""
        }

        function test_withoutAFinder() {
            verify(pluginsReady)
            var popup = createPopup({})
            compare(popup.lastCamera, null)
            popup.open()
            compare(statusOf(popup), "Click refresh to scan.")
            verify(!findChild(popup.contentItem, "refreshButton").enabled)
        }

        function test_showingScansAndLists() {
            var finder = createTemporaryObject(emulatorFinder, root)
            var popup = createPopup({cameraFinder: finder, configDir: scratchUrl + "/fresh"})
            verify(!finder.scanned)
            popup.open()
            compare(statusOf(popup), "Scanning...")
            verify(!findChild(popup.contentItem, "refreshButton").enabled)
            tryCompare(finder, "scanning", false, 10000)
            compare(finder.cameras.count, 1)
            compare(statusOf(popup), "")
            verify(findChild(popup.contentItem, "refreshButton").enabled)
            compare(popup.height, 40 + findChild(popup.contentItem, "refreshButton").height + 8 + 40)
        }

        function test_searchThatFindsNothing() {
            var finder = createTemporaryObject(emptyFinder, root)
            var popup = createPopup({cameraFinder: finder, configDir: scratchUrl + "/empty"})
            popup.open()
            tryCompare(finder, "scanned", true, 10000)
            compare(statusOf(popup), "No cameras found.")
        }

        function test_clickSavesAndReloadsTheLastCamera() {
            var finder = createTemporaryObject(emulatorFinder, root)
            var popup = createPopup({cameraFinder: finder, configDir: scratchUrl})
            compare(popup.lastCamera, null)
            var connected = createTemporaryObject(signalSpyComponent, root, {target: popup, signalName: "connect"})
            popup.open()
            tryCompare(finder, "scanning", false, 10000)
            var row = findChild(popup.contentItem, "cameraRow")
            verify(row)
            waitForRendering(popup.contentItem)
            mouseClick(row)
            compare(connected.count, 1)
            compare(connected.signalArguments[0][0].identity, "Emu0")
            verify(!popup.visible)
            verify(popup.lastCamera)
            compare(popup.lastCamera.identity, "Emu0")
            // A new popup over the same folder starts with that camera, and shows without a search.
            var again = createPopup({cameraFinder: createTemporaryObject(emulatorFinder, root), configDir: scratchUrl})
            verify(again.lastCamera)
            compare(again.lastCamera.identity, "Emu0")
            again.open()
            verify(!again.cameraFinder.scanning)
            verify(findChild(again.contentItem, "lastCameraRow").visible)
            compare(statusOf(again), "Click refresh to scan.")
        }

        // The folder may be given as a plain path: the camera is saved there and read back, and
        // the same folder as a "file:" URL finds it too.
        function test_plainPathFolderKeepsTheLastCamera() {
            var finder = createTemporaryObject(emulatorFinder, root)
            var popup = createPopup({cameraFinder: finder, configDir: plainFolder})
            compare(popup.lastCamera, null)
            popup.open()
            tryCompare(finder, "scanning", false, 10000)
            var row = findChild(popup.contentItem, "cameraRow")
            verify(row)
            waitForRendering(popup.contentItem)
            mouseClick(row)
            verify(popup.lastCamera)
            compare(popup.lastCamera.identity, "Emu0")
            var again = createPopup({cameraFinder: createTemporaryObject(emulatorFinder, root), configDir: plainFolder})
            verify(again.lastCamera)
            compare(again.lastCamera.identity, "Emu0")
            var asUrl = createPopup({cameraFinder: createTemporaryObject(emulatorFinder, root),
                                     configDir: "file://" + plainFolder.split("/").map(encodeURIComponent).join("/")})
            verify(asUrl.lastCamera)
            compare(asUrl.lastCamera.identity, "Emu0")
        }

        function test_noFolderKeepsNoLastCamera() {
            var finder = createTemporaryObject(emulatorFinder, root)
            for (var folder of ["", "relative/folder"]) {
                var popup = createPopup({cameraFinder: finder, configDir: folder})
                compare(popup.lastCameraFname, "")
                compare(popup.lastCamera, null)
            }
        }

        function test_clickOnACameraThatCannotBeConnected() {
            var finder = createTemporaryObject(lockedFinder, root)
            var popup = createPopup({cameraFinder: finder, configDir: scratchUrl + "/locked"})
            var connected = createTemporaryObject(signalSpyComponent, root, {target: popup, signalName: "connect"})
            popup.open()
            tryCompare(finder, "scanning", false, 10000)
            compare(finder.cameras.count, 1)
            var row = findChild(popup.contentItem, "cameraRow")
            verify(row)
            waitForRendering(popup.contentItem)
            mouseClick(row)
            compare(connected.count, 0)
            verify(!popup.visible)
            compare(popup.errorMessage, "The camera is locked by another program.")
            compare(popup.lastCamera, null)
            var dialog = findChild(popup, "cantConnectDialog")
            verify(dialog)
            tryCompare(dialog, "visible", true)
            compare(dialog.title, "Can't Connect")
            dialog.close()
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }
    }

    TestCase {
        name: "CameraFinderDialog"
        when: windowShown

        function createDialog() {
            var component = Qt.createComponent("qrc:/tyxcamui/dialogs/CameraFinderDialog.qml")
            compare(component.status, Component.Ready, component.errorString())
            var dialog = createTemporaryObject(component, root)
            verify(dialog)
            return dialog
        }

        function test_scansWhenShownAndSelects() {
            var dialog = createDialog()
            dialog.cameraFinder.enableEmulators = true
            dialog.cameraFinder.emulatorsOnly = true
            dialog.cameraFinder.supportedCameras = ["TestEmuCamera"]
            dialog.open()
            verify(dialog.cameraFinder.scanning)
            var status = findChild(dialog.contentItem, "listStatus")
            compare(status.text, "Scanning...")
            verify(status.visible)
            compare(dialog.camera, null)
            tryCompare(dialog.cameraFinder, "scanning", false, 10000)
            verify(!status.visible)
            verify(!findChild(dialog.contentItem, "listHint").visible)
            verify(dialog.camera)
            compare(dialog.camera.identity, "Emu0")
            verify(findChild(dialog.contentItem, "connectButton").enabled)
        }

        function test_searchThatFindsNothing() {
            var dialog = createDialog()
            dialog.cameraFinder.supportedCameras = ["TestAccept"]
            dialog.open()
            tryCompare(dialog.cameraFinder, "scanning", false, 10000)
            var status = findChild(dialog.contentItem, "listStatus")
            verify(status.visible)
            compare(status.text, "No cameras found")
            // The empty state says what to try next, under the dialog's title and column headers.
            verify(findChild(dialog.contentItem, "listHint").visible)
            compare(dialog.title, "Find Camera")
            compare(findChild(dialog.contentItem, "camerasHeader").text, "Found Cameras")
            compare(findChild(dialog.contentItem, "parametersHeader").text, "Parameters")
            compare(dialog.camera, null)
            compare(findChild(dialog.contentItem, "parameterStatus").text, "No camera selected")
            verify(!findChild(dialog.contentItem, "connectButton").enabled)
        }
    }
}

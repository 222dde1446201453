import QtQuick
import QtQuick.Controls
import QtTest
import Vurkware.tyxcamui 1.0

Item {
    id: root
    width: 1200
    height: 900

    TestCase {
        name: "CustomCameraSelectorDialog"
        when: windowShown

        function createDialog() {
            var component = Qt.createComponent("qrc:/tyxcamui/dialogs/CustomCameraSelectorDialog.qml")
            compare(component.status, Component.Ready, component.errorString())
            var dialog = createTemporaryObject(component, root)
            verify(dialog)
            return dialog
        }

        function item(dialog, name) {
            var found = findChild(dialog.contentItem, name)
            verify(found, name)
            return found
        }

        function openScanned(dialog) {
            dialog.open()
            tryCompare(dialog.selector, "scanning", false, 10000)
            tryCompare(dialog, "opened", true)
        }

        // The device list's row for a device, once the list has made it: the list makes its rows
        // as it is laid out, which a busy machine does some frames after the scan has ended.
        function deviceRow(list, name) {
            tryVerify(function () { return findChild(list, "device:" + name) !== null }, 10000, name)
            return findChild(list, "device:" + name)
        }

        function kindIndex(dialog, name) {
            for (var i = 0; i < dialog.selector.cameras.count; ++i) {
                if (dialog.selector.cameras.at(i).name === name)
                    return i
            }
            return -1
        }

        function test_scanningWhileShown() {
            verify(pluginsReady)
            var dialog = createDialog()
            compare(dialog.title, "Custom Camera Selector")
            gate.hold(true)
            dialog.open()
            verify(dialog.selector.scanning)
            var status = item(dialog, "scanStatus")
            verify(status.visible)
            compare(status.text, "Scanning...")
            verify(!item(dialog, "scanButton").enabled)
            tryVerify(function () { return gate.waiting() }, 10000)
            gate.hold(false)
            tryCompare(dialog.selector, "scanning", false, 10000)
            verify(!status.visible)
            verify(item(dialog, "scanButton").enabled)
            compare(dialog.selector.devices.count, 6)
        }

        function test_placeholders() {
            var dialog = createDialog()
            openScanned(dialog)
            var camera = item(dialog, "cameraPlaceholder")
            verify(camera.visible)
            compare(camera.text, "No camera selected")
            mouseClick(item(dialog, "kind:KindWide"))
            compare(dialog.selector.selectedCamera.name, "KindWide")
            verify(!camera.visible)
            var comm = item(dialog, "commParameters")
            var placeholder = findChild(comm, "parameterPlaceholder")
            verify(placeholder.visible)
            compare(placeholder.text, "No Device Selected")
            // A device with parameters shows them; the default entry of "wait" has none.
            dialog.selector.selectedDeviceIndex = 1
            verify(!placeholder.visible)
            mouseClick(item(dialog, "sameDeviceBox"))
            verify(!dialog.selector.useSameDevice)
            dialog.selector.selectedCameraIndex = dialog.selector.cameras.count - 1
            var wait = -1
            for (var i = 0; i < dialog.selector.commDevices.count; ++i) {
                if (dialog.selector.commDevices.at(i).interfaceName === "wait")
                    wait = i
            }
            verify(wait >= 0)
            dialog.selector.selectedCommDeviceIndex = wait
            comm = item(dialog, "commParameters")
            placeholder = findChild(comm, "parameterPlaceholder")
            verify(placeholder.visible)
            compare(placeholder.text, "No Parameters")
            // The video side kept the device found again when the sides were separated.
            var video = findChild(item(dialog, "videoParameters"), "parameterPlaceholder")
            compare(dialog.selector.selectedVideoDevice.deviceName, "able")
            verify(!video.visible)
            dialog.selector.selectedVideoDeviceIndex = -1
            verify(video.visible)
            compare(video.text, "No Device Selected")
            // The custom kind shows the camera parameters.
            verify(item(dialog, "cameraParameters").visible)
        }

        function test_enabledDevices_data() {
            return [
                {tag: "KindAlpha", enabled: {"alpha:Custom": true, "alpha:able": true, "beta:zulu": false, "beta:Custom": false}},
                {tag: "KindWide", enabled: {"alpha:able": true, "beta:zulu": true, "beta:Custom": true}},
                {tag: "KindNone", enabled: {"alpha:able": false, "beta:Custom": false}},
                {tag: "Custom", enabled: {"alpha:able": true, "beta:zulu": true}},
            ]
        }

        function test_enabledDevices(data) {
            var dialog = createDialog()
            openScanned(dialog)
            dialog.selector.selectedCameraIndex = kindIndex(dialog, data.tag)
            compare(dialog.selector.selectedCamera.name, data.tag)
            var list = item(dialog, "deviceList")
            for (var name in data.enabled)
                compare(deviceRow(list, name).enabled, data.enabled[name], name)
        }

        function test_rowTexts() {
            var dialog = createDialog()
            openScanned(dialog)
            var list = item(dialog, "deviceList")
            compare(findChild(deviceRow(list, "alpha:able"), "deviceText").text, "alpha : able")
            compare(findChild(deviceRow(list, "beta:Custom"), "deviceText").text,
                    "beta shown : Custom\nbeta described")
        }

        function test_connect() {
            var dialog = createDialog()
            openScanned(dialog)
            var accepted = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            dialog.selector.selectedCameraIndex = kindIndex(dialog, "KindWide")
            mouseClick(deviceRow(item(dialog, "deviceList"), "beta:zulu"))
            compare(dialog.selector.selectedDevice.deviceName, "zulu")
            var info = dialog.selector.cameraInfo
            compare(dialog.cameraInfo, info)
            compare(info.comm.deviceName, "zulu")
            var connect = item(dialog, "connectButton")
            verify(connect.enabled)
            mouseClick(connect)
            compare(accepted.count, 1)
            compare(dialog.cameraInfo, info)
            tryCompare(dialog, "visible", false)
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }
    }
}

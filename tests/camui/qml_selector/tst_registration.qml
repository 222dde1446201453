import QtQuick
import QtTest
import Vurkware.tyxcamui 1.0

Item {
    id: root
    width: 400
    height: 300

    TestCase {
        name: "Registration"

        // The first error of QML text that fails to load, "" when it loads.
        function loadError(type) {
            try {
                var object = Qt.createQmlObject("import Vurkware.tyxcamui 1.0\n" + type + " {}", root, "inline")
                object.destroy()
                return ""
            } catch (e) {
                return e.qmlErrors.length > 0 ? e.qmlErrors[0].message : String(e)
            }
        }

        function test_result() {
            verify(pluginsReady)
            compare(initResult, uiResult)
            verify(initResult)
        }

        function test_uncreatable_data() {
            return [
                {tag: "CameraInfo", refusal: "Can only create CameraInfo from CameraFinderModel"},
                {tag: "DeviceInfo", refusal: "Can only get DeviceInfo from DeviceFinderModel, CameraInfo or CustomCameraSelectorModel"},
                {tag: "CameraModel", refusal: "Can only get CameraModel from CustomCameraSelectorModel"},
            ]
        }

        function test_uncreatable(data) {
            var error = loadError(data.tag)
            verify(error.indexOf(data.refusal) >= 0, error)
        }

        function test_creatable_data() {
            return [
                {tag: "StandaloneModel", check: function (o) { return o.cameraFinder !== null && !o.connected }},
                {tag: "CameraFinderModel", check: function (o) { return o.cameras !== null && !o.scanned }},
                {tag: "DeviceFinderModel", check: function (o) { return o.devices.count === 0 && !o.scanning }},
                {tag: "CustomCameraSelectorModel", check: function (o) {
                    return o.cameras.count > 0 && o.cameras.at(o.cameras.count - 1).isCustom && o.cameraInfo === null
                }},
                {tag: "WindowEditor", check: function (o) { o.hFlip = true; return o.hFlip }},
                {tag: "DisplayEditor", check: function (o) { o.vFlip = true; return o.vFlip }},
            ]
        }

        function test_creatable(data) {
            var object = Qt.createQmlObject("import Vurkware.tyxcamui 1.0\n" + data.tag + " {}", root, "inline")
            verify(object)
            verify(data.check(object))
            object.destroy()
        }

        function test_selectorWorks() {
            var selector = Qt.createQmlObject("import Vurkware.tyxcamui 1.0\nCustomCameraSelectorModel {}", root, "inline")
            selector.scan()
            tryCompare(selector, "scanning", false, 10000)
            compare(selector.devices.at(0).interfaceName, "alpha")
            selector.selectedDeviceIndex = 1
            compare(selector.selectedDevice.deviceName, "able")
            compare(selector.cameraInfo.comm.deviceName, "able")
            selector.destroy()
        }

        function test_qmlFiles_data() {
            return [
                {tag: "qrc:/tyxcamui/controls/CameraFinderPopup.qml"},
                {tag: "qrc:/tyxcamui/dialogs/CameraFinderDialog.qml"},
                {tag: "qrc:/tyxcamui/dialogs/CustomCameraSelectorDialog.qml"},
            ]
        }

        function test_qmlFiles(data) {
            var component = Qt.createComponent(data.tag)
            compare(component.status, Component.Ready, component.errorString())
        }

        function test_pictures_data() {
            var names = ["Ethernet", "USB", "Serial", "CameraLink", "CoaXPress", "FrameGrabber", "Emulator"]
            var rows = [{tag: "qrc:/tyxcamui/images/wspreview.png"}]
            for (var i = 0; i < names.length; ++i)
                rows.push({tag: "qrc:/data/images/" + names[i] + ".png"})
            return rows
        }

        function test_pictures(data) {
            var image = Qt.createQmlObject("import QtQuick\nImage { asynchronous: false }", root, "inline")
            image.source = data.tag
            compare(image.status, Image.Ready)
            verify(image.sourceSize.width > 0)
            image.destroy()
        }

        function test_noPictureForTheCustomKind() {
            var image = Qt.createQmlObject("import QtQuick\nImage { asynchronous: false }", root, "inline")
            ignoreWarning(new RegExp("Custom\\.png"))
            image.source = "qrc:/data/images/Custom.png"
            compare(image.status, Image.Error)
            image.destroy()
        }
    }
}

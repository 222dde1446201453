import QtQuick 2.12
import QtTest 1.12

Item {
    id: root

    TestCase {
        name: "KdwPlugin"

        function loadError(type) {
            try {
                var object = Qt.createQmlObject("import Vurkware.tyx.cam.ui.kdw 1.0\n" + type + " {}", root, "inline")
                object.destroy()
                return ""
            } catch (e) {
                return e.qmlErrors.length > 0 ? e.qmlErrors[0].message : String(e)
            }
        }

        readonly property var types: [
            {name: "KdwCameraPresetModel", refusal: "Can only get through KdwCameraModel"},
            {name: "KdwCameraModel", refusal: "Can only get through controller plugin"},
            {name: "SetupGeneralModel", refusal: "Can only get through controller plugin"},
            {name: "NucInfoModel", refusal: "Can only get through NucListModel"},
            {name: "NucProcessModel", refusal: "Can only get through KdwCameraModel"},
            {name: "VideoTabModel", refusal: "Can only get through KdwCameraModel"},
            {name: "SsdTabModel", refusal: "Can only get through KdwCameraModel"},
            {name: "FPASizeIntValidator", refusal: ""},
            {name: "KdwModelTable", refusal: ""},
            {name: "SyncSettingsModel", refusal: "Can only get through controller plugin"},
            {name: "MfgRoicConfigModel", refusal: "Can only get through controller plugin"},
            {name: "BatchDownloadModel", refusal: "Can only get from parent"},
            {name: "BatchDownloadEntry", refusal: "Can only get from parent"},
            {name: "SsdMovieFileInfoModel", refusal: "Can only get from parent"}
        ]

        function test_0_loaded() {
            verify(pluginLoaded)
            verify(kdwModel !== null)
            compare(mainQml, "kdw/kdwmain.qml")
        }

        function test_types_data() {
            var rows = []
            for (var i = 0; i < types.length; ++i)
                rows.push({tag: types[i].name, refusal: types[i].refusal})
            return rows
        }
        function test_types(data) {
            var error = loadError(data.tag)
            if (data.refusal === "")
                compare(error, "")
            else
                verify(error.indexOf(data.refusal) >= 0, error)
        }

        function test_registrationOrder() {
            var previous = -1
            for (var i = 0; i < types.length; ++i) {
                var id = probe.typeId(types[i].name)
                verify(id > previous, types[i].name)
                previous = id
            }
        }

        function test_validatorWorksFromQml() {
            var validator = Qt.createQmlObject("import Vurkware.tyx.cam.ui.kdw 1.0\nFPASizeIntValidator { minSize: 16; maxSize: 640 }", root, "inline")
            var field = Qt.createQmlObject("import QtQuick 2.12\nTextInput {}", root, "inline")
            field.validator = validator
            field.text = "640"
            verify(field.acceptableInput)
            field.text = "642"
            verify(!field.acceptableInput)
            field.destroy()
            validator.destroy()
        }

        function test_integerAliases() {
            compare(probe.wrongAliases(), [])
            probe.u32 = 4000000000
            compare(probe.u32, 4000000000)
            probe.i16 = -5
            compare(probe.i16, -5)
            probe.u16 = 65535
            compare(probe.u16, 65535)
            probe.i64 = -9000000000
            verify(probe.i64 == -9000000000)
        }

        function test_cameraModel() {
            compare(kdwModel.model, "Model 3-000-0")
            compare(kdwModel.serial, "SN-0042")
            verify(kdwModel.connected)
            verify(!kdwModel.isEmulator)
            compare(kdwModel.testPattern, 0)
            compare(kdwModel.hasNucMask, 0)
            verify(kdwModel.cameraCapabilitiesModel !== null)
            compare(kdwModel.cameraCapabilitiesModel.hasSsd, false)
            verify(kdwModel.mfgToolsModel === kdwModel.ornavoModel)
            verify(kdwModel.setupGeneralModel !== null)
            tryCompare(kdwModel.setupGeneralModel, "hasRefreshed", true, 10000)
            compare(kdwModel.integrateModifiersIntoKey(0x06000000, 0x01000021), 0x06000000)
        }

        function test_mainView() {
            var component = Qt.createComponent("qrc:/" + mainQml)
            compare(component.status, Component.Ready, component.errorString())
            var view = component.createObject(root)
            verify(view !== null)
            view.destroy()
        }
    }
}

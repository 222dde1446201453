import QtQuick
import QtTest

Item {
    id: root
    width: 640
    height: 480

    // Stands in for the camera panel program's stand-alone model.
    QtObject {
        id: fakeStandalone
        property bool connected: false
        property var cameraFinder: null
        property string configDir: ""
        property bool canSelectController: true
        property var controllerDisplayNames: ["Kdw", "Corvath"]
        property int controllerIndex: 1
        function connect(camera) {}
        function disconnect() {}
    }

    Loader {
        id: panel
        width: 400
        property var cameraModel: null
        property var standaloneModel: null
    }

    TestCase {
        name: "FamilyPanels"
        when: windowShown

        function load(qml, model, standalone) {
            panel.source = ""
            panel.cameraModel = model
            panel.standaloneModel = standalone ? fakeStandalone : null
            panel.source = "qrc:/" + qml
            tryCompare(panel, "status", Loader.Ready)
            return panel.item
        }
        function child(name) {
            var item = findChild(panel.item, name)
            verify(item !== null, name)
            return item
        }

        function init() {
            corvathScript.setSupported(true)
            corvathScript.setDigitalLines(0, 0)
        }

        function test_paths() {
            compare(corvathQml, "corvath/corvathmain.qml")
            compare(vexlQml, "vexl/vexlmain.qml")
        }

        function test_corvathToolBar_data() {
            return [
                {tag: "hosted, no digital lines", standalone: false, inputs: 0, outputs: 0, shown: false},
                {tag: "hosted, an input", standalone: false, inputs: 1, outputs: 0, shown: true},
                {tag: "hosted, an output", standalone: false, inputs: 0, outputs: 2, shown: true},
                {tag: "stand-alone", standalone: true, inputs: 0, outputs: 0, shown: true}
            ]
        }
        function test_corvathToolBar(data) {
            corvathScript.setDigitalLines(data.inputs, data.outputs)
            load(corvathQml, corvathModel, data.standalone)
            compare(child("toolBar").visible, data.shown)
            compare(child("digitalIoTab").visible, data.inputs + data.outputs > 0)
            compare(child("connectButton").visible, data.standalone)
            compare(child("kindButton").visible, data.standalone)
            verify(panel.item.height <= 321)
        }

        function test_corvathDigitalIoTab() {
            corvathScript.setDigitalLines(2, 1)
            load(corvathQml, corvathModel, false)
            var tab = child("digitalIoTab")
            compare(tab.text, "Digital I/O")
            compare(tab.width, child("tabBar").width / 2)
        }

        function test_corvathRowsBySupport_data() {
            return [{tag: "supported", supported: true}, {tag: "not supported", supported: false}]
        }
        function test_corvathRowsBySupport(data) {
            corvathScript.setSupported(data.supported)
            load(corvathQml, corvathModel, false)
            compare(child("focusRow").visible, data.supported)
            compare(child("fovRow").visible, data.supported)
            compare(child("imageSizeRow").visible, data.supported)
            compare(child("vbqRow").visible, data.supported)
            compare(child("macroModeBox").visible, data.supported)
            // The frame-rate box takes typed rates only when the camera sets custom rates.
            compare(child("frameRateBox").editable, data.supported)
        }

        function test_corvathFrameRateTexts() {
            load(corvathQml, corvathModel, false)
            var box = child("frameRateBox")
            compare(box.count, 2)
            compare(box.currentIndex, 1)
            compare(box.displayText, corvathModel.safeConvertFloatToLocaleString(60, 2))
        }

        // The preset model stays with its camera model after QML let go of it and collected.
        function test_corvathPresetModelSurvivesCollection() {
            var preset = corvathModel.ps(0)
            compare(preset.frameRate, 60)
            preset = null
            gc()
            wait(0)
            gc()
            verify(corvathModel.ps(0) !== null)
            compare(corvathModel.ps(0).frameRate, 60)
            compare(corvathModel.ps(1), null)
        }

        function test_vexlToolBar_data() {
            return [{tag: "hosted", standalone: false}, {tag: "stand-alone", standalone: true}]
        }
        function test_vexlToolBar(data) {
            load(vexlQml, vexlModel, data.standalone)
            compare(child("toolBar").visible, data.standalone)
            // Without a camera the sync modes are still listed.
            compare(child("syncModeBox").count, 4)
            verify(panel.item.height <= 321)
        }
    }
}

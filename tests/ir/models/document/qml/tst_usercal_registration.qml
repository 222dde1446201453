import QtQuick
import QtTest
import Vurkware.tyxir 1.0

TestCase {
    id: testCase
    name: "UserCalibrationRegistration"

    Component {
        id: editorComponent
        UserCalibrationModel {}
    }
    Component {
        id: documentComponent
        DocumentModel {}
    }

    function test_theEditorIsCreatableWithItsSubModels() {
        var editor = createTemporaryObject(editorComponent, testCase)
        verify(editor !== null)
        compare(editor.numPages, 0)
        compare(editor.nucs.count, 8)
        compare(editor.roiIndex, -1)
        compare(editor.fileType, UserCalibrationModel.Cal)
        compare(editor.fileTypeString, "Calibration File")
        editor.numPages = 4
        compare(editor.pages.count, 4)
        compare(editor.tags.add("A", "1"), 0)
        compare(editor.tags.valueByName("A"), "1")
        verify(editor.dirty)
        verify(editor.hasCal)
        compare(editor.defaultReflectedRadiance.type, UserCalibrationReflectedRadianceModel.None)
        compare(editor.calcReflectedRadiance(22.0, 0.9, 1.0), 0)
    }

    function test_theEditorTakesADocument() {
        var editor = createTemporaryObject(editorComponent, testCase)
        var doc = createTemporaryObject(documentComponent, testCase)
        editor.document = doc
        compare(editor.document, doc)
        compare(editor.rois.count, 0)
        compare(editor.fovCalculatorModel.docModel, doc)
        editor.document = null
        compare(editor.fovCalculatorModel.docModel, null)
    }

    function test_subModelsAreMadeByTheirParent_data() {
        return [{tag: "tag list", type: "UserCalibrationTagListModel", reason: "Must create through parent model."},
                {tag: "reflected radiance", type: "UserCalibrationReflectedRadianceModel",
                 reason: "Must create through parent model."},
                {tag: "page", type: "UserCalibrationPageModel", reason: "Must create through parent model."},
                {tag: "graph item", type: "UserCalibrationGraphItem", reason: "Must create through parent model."},
                {tag: "row", type: "UserCalibrationRowModel", reason: "Must create through parent model."},
                {tag: "measurement", type: "UserCalibrationMeasurementModel", reason: "Must create through parent model."},
                {tag: "background correction", type: "UserCalibrationBackgroundCorrectionModel",
                 reason: "Muset get through parent model."}]
    }
    function test_subModelsAreMadeByTheirParent(data) {
        var message = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxir 1.0\n" + data.type + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors.length > 0 ? error.qmlErrors[0].message : String(error)
        }
        verify(message.indexOf(data.reason) >= 0, message)
    }

    function test_theNucSlotIsGotThroughTheEditor() {
        var message = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxir 1.0\nUserCalibrationNucModel {}", testCase)
        } catch (error) {
            message = error.qmlErrors.length > 0 ? error.qmlErrors[0].message : String(error)
        }
        // The reason text ends without a full stop.
        verify(/Must get through parent model$/.test(message), message)
        var editor = createTemporaryObject(editorComponent, testCase)
        editor.numPages = 1
        var slot = editor.nucs.at(0)
        compare(slot.preset, 0)
        verify(slot.available)
        verify(!editor.nucs.at(1).available)
        verify(!slot.loaded)
        verify(!slot.load("file:///nonexistent/slot.nuc"))
        verify(!slot.saveAs("file:///nonexistent/saved.nuc"))
        slot.unload()
        verify(!slot.loaded)
    }

    Component {
        id: graphComponent
        UserCalibrationGraph {}
    }

    function test_aGraphIsCreatableAndOffersTheEditorsCurves() {
        var editor = createTemporaryObject(editorComponent, testCase)
        var graph = createTemporaryObject(graphComponent, testCase)
        compare(graph.xAxisType, UserCalibrationGraphItem.AXIS_UNDEFINED)
        verify(!graph.canAddPlanckItem)
        graph.cal = editor
        verify(graph.canAddPlanckItem)
        compare(graph.availableItems.count, 4)
        graph.addItemPlanck(false, 30, 1)
        compare(graph.items.count, 1)
        var item = graph.items.at(0)
        compare(item.name, "Planck (30.0C 1.00)")
        compare(item.type, UserCalibrationGraphItem.TYPE_PLANCK)
        compare(item.yAxisType, UserCalibrationGraphItem.AXIS_RADIANCE)
        verify(item.xAxisData.size > 0)
        compare(graph.xAxisTypeString, "Wavelength  (Microns)")
    }

    function test_aPageAnswersQmlWithoutThrowing() {
        var editor = createTemporaryObject(editorComponent, testCase)
        editor.numPages = 1
        var page = editor.pages.at(0)
        compare(page.index, 0)
        compare(page.backgroundType, UserCalibrationPageModel.None)
        page.order = 5
        compare(page.order, 1)
        page.checkCounts = 100
        compare(page.checkCounts, 100)
        compare(page.backgroundCorrection.temperature, 22)
        compare(page.backgroundCorrection.reference, UserCalibrationBackgroundCorrectionModel.NewValue)
        // No override coefficients yet: refused with false, not an exception.
        verify(!page.backgroundCorrection.apply())
        verify(!page.loadBackgroundFile("file:///nonexistent/background.zdq"))
    }

    Component {
        id: cameraPickerComponent
        CameraBadPixelPickerModel {}
    }

    function test_theCameraPickerIsCreatableAndIdleOnADocumentWithoutCamera() {
        var picker = createTemporaryObject(cameraPickerComponent, testCase)
        verify(picker !== null)
        compare(picker.applyInRealTime, true)
        compare(picker.useFactoryBpl, false)
        compare(picker.busy, false)
        picker.documentModel = createTemporaryObject(documentComponent, testCase)
        compare(picker.supported, false)
        compare(picker.factoryBplSupported, false)
        picker.enabled = true
        compare(picker.enabled, false)
        compare(picker.busy, false)
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Vurkware.tyxir 1.0

Item {
    id: host
    width: 600
    height: 600

    Component {
        id: calcComponent
        FovCalculatorModel {}
    }
    Component {
        id: editorComponent
        UserCalibrationModel {}
    }
    Component {
        id: documentComponent
        DocumentModel {}
    }

    function makeItem(testCase, calc) {
        var component = Qt.createComponent("qrc:/FovCalculatorItem.qml")
        testCase.verify(component.status === Component.Ready, component.errorString())
        var item = testCase.createTemporaryObject(component, host, {calcModel: calc})
        testCase.verify(item !== null)
        return item
    }

    TestCase {
        id: itemCase
        name: "FovCalculatorItem"
        when: windowShown

        function test_theItemLoadsWithItsDesignedSize() {
            var calc = createTemporaryObject(calcComponent, itemCase)
            var item = makeItem(itemCase, calc)
            compare(item.implicitWidth, 480)
            compare(item.implicitHeight, 430)
            compare(findChild(item, "resultIh").text, item.notAvailableTranslatableText)
            calc.calculateResults()
            compare(findChild(item, "resultIh").text, Number(1000).toLocaleString(Qt.locale(), 'f', 4))
            verify(findChild(item, "manualRows").visible)
            verify(!findChild(item, "fovRows").visible)
        }

        function test_lineAndCameraMethodsOnlyForADocumentsCalibration_data() {
            return [{tag: "not set", destination: FovCalculatorModel.CALC_DEST_NOT_SET, offered: false},
                    {tag: "no document", destination: FovCalculatorModel.RCAL_USER_CAL_FOV, offered: false},
                    {tag: "a document", destination: FovCalculatorModel.QMT_USER_CAL_FOV, offered: true}]
        }
        function test_lineAndCameraMethodsOnlyForADocumentsCalibration(data) {
            var calc = createTemporaryObject(calcComponent, itemCase)
            calc.calcDestination = data.destination
            var item = makeItem(itemCase, calc)
            var combo = findChild(item, "methodCombo")
            combo.popup.open()
            tryVerify(function() { return combo.popup.opened })
            var list = combo.popup.contentItem
            for (var i = 0; i < 5; ++i) {
                var entry = list.itemAtIndex(i)
                verify(entry !== null, "entry " + i)
                var shown = i < 3 || data.offered
                compare(entry.height > 0, shown, "entry " + i)
                compare(entry.visible, shown, "entry " + i)
            }
            combo.popup.close()
        }

        function test_theEmptyLineListWarns() {
            var calc = createTemporaryObject(calcComponent, itemCase)
            var item = makeItem(itemCase, calc)
            calc.selectedMethodIndex = FovCalculatorModel.SCM_MEASURE_FROM_ROI
            verify(findChild(item, "roiRows").visible)
            var warning = findChild(item, "noLineRoisWarning")
            verify(warning.visible)
            compare(warning.text, "The source does not contain any Line ROIs.")
            verify(!findChild(item, "lineRoiCombo").enabled)
            verify(!findChild(item, "lineLengthField").enabled)
            verify(findChild(item, "distanceField").enabled)
        }

        function test_choicesValidToSavePerMethod_data() {
            return [{tag: "FOV", method: 0, fields: ["fpaWidthField", "horizontalFovField"], bad: ["0", "400"]},
                    {tag: "focal length", method: 1, fields: ["pitchField", "focalLengthField"], bad: ["", "0.5"]},
                    {tag: "manual", method: 2, fields: ["manualIhField", "manualIvField"], bad: ["-1", ""]},
                    {tag: "line", method: 3, fields: ["distanceField", "lineLengthField"], bad: ["0", "-2"]},
                    {tag: "unknown method", method: 7, fields: ["manualIhField", "manualIvField"], bad: ["x", ""]}]
        }
        function test_choicesValidToSavePerMethod(data) {
            var calc = createTemporaryObject(calcComponent, itemCase)
            var item = makeItem(itemCase, calc)
            calc.selectedMethodIndex = data.method
            verify(item.choicesValidToSave(), "the defaults are acceptable")
            for (var i = 0; i < data.fields.length; ++i) {
                var field = findChild(item, data.fields[i])
                var good = field.text
                field.text = data.bad[i]
                verify(!item.choicesValidToSave(), data.fields[i] + " = " + data.bad[i])
                field.text = good
                verify(item.choicesValidToSave(), data.fields[i] + " restored")
            }
        }

        function test_theCameraMethodNeedsTheCamerasOwnFov() {
            var calc = createTemporaryObject(calcComponent, itemCase)
            var item = makeItem(itemCase, calc)
            calc.calcDestination = FovCalculatorModel.QMT_USER_CAL_FOV
            calc.selectedMethodIndex = FovCalculatorModel.SCM_AUTO_READ_FROM_CAMERA
            verify(!item.choicesValidToSave(), "no document")
            compare(item.autoIhFov, 0.0)
            compare(findChild(item, "cameraText").text,
                    "There is no automatic calibration for this camera.\n Please select a different method.")
            var doc = createTemporaryObject(documentComponent, itemCase)
            calc.docModel = doc
            verify(!item.choicesValidToSave(), "no camera FOV")
            verify(setup.pushAutoFov(doc, 0.0012, 0.0011))
            verify(item.choicesValidToSave())
            compare(findChild(item, "cameraText").text,
                    "The calibration has been set by the camera.\n To override, select another method.")
            compare(item.autoIhFov, 0.0012)
        }

        function test_editsMarkTheCalculatorChanged() {
            var calc = createTemporaryObject(calcComponent, itemCase)
            var item = makeItem(itemCase, calc)
            var field = findChild(item, "manualIhField")
            verify(!calc.userMadeChanges)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_2)
            verify(calc.userMadeChanges, "a typed key marks at once")
            keyClick(Qt.Key_Return)
            compare(calc.manualIhFov, 2.0)
        }
    }

    TestCase {
        id: localeCase
        name: "FovCalculatorLocale"
        when: windowShown

        // Four decimals in the user's locale, read back in it (run under de_DE as well).
        function test_realFieldsFollowTheUsersLocale() {
            var calc = createTemporaryObject(calcComponent, localeCase)
            var item = makeItem(localeCase, calc)
            var field = findChild(item, "manualIvField")
            compare(field.text, Number(1).toLocaleString(Qt.locale(), 'f', 4))
            field.forceActiveFocus()
            field.selectAll()
            keyClick("2")
            keyClick(Qt.locale().decimalPoint)
            keyClick("5")
            verify(field.acceptableInput, field.text)
            keyClick(Qt.Key_Return)
            compare(calc.manualIvFov, 2.5)
            compare(field.text, Number(2.5).toLocaleString(Qt.locale(), 'f', 4))
            var fpa = findChild(item, "fpaWidthField")
            fpa.text = "640"
            fpa.editingFinished()
            compare(calc.fpaWidthInPixels, 640)
        }
    }

    TestCase {
        id: dialogCase
        name: "CalcFovDialog"
        when: windowShown

        SignalSpy { id: acceptedSpy; signalName: "accepted" }
        SignalSpy { id: rejectedSpy; signalName: "rejected" }
        SignalSpy { id: methodSpy; signalName: "selectedMethodIndexChanged" }
        SignalSpy { id: resultsSpy; signalName: "resultsChanged" }
        SignalSpy { id: editedSpy; signalName: "userMadeChangesChanged" }

        function makeDialog() {
            var component = Qt.createComponent("qrc:/usercal/dialogs/CalcFovDialog.qml")
            verify(component.status === Component.Ready, component.errorString())
            var editor = createTemporaryObject(editorComponent, dialogCase)
            var dialog = createTemporaryObject(component, host, {userCalibrationModel: editor})
            verify(dialog !== null)
            var calc = editor.fovCalculatorModel
            for (var spy of [methodSpy, resultsSpy, editedSpy]) {
                spy.clear()
                spy.target = calc
            }
            for (var spy2 of [acceptedSpy, rejectedSpy]) {
                spy2.clear()
                spy2.target = dialog
            }
            dialog.open()
            tryVerify(function() { return dialog.opened })
            return {dialog: dialog, calc: calc}
        }

        function test_theDialogShowsTheEditorsCalculator() {
            var made = makeDialog()
            compare(made.dialog.title, "Calculate IFOV")
            compare(made.dialog.width, 480)
            compare(made.dialog.height, 500)
            verify(made.dialog.modal)
            compare(made.dialog.closePolicy, Popup.NoAutoClose)
            compare(made.dialog.calculatorItem.calcModel, made.calc)
            made.dialog.close()
        }

        function test_buttonsCloseAndCallNothing_data() {
            return [{tag: "Save", button: "saveButton", accepted: 1, rejected: 0},
                    {tag: "Cancel", button: "cancelButton", accepted: 0, rejected: 1}]
        }
        function test_buttonsCloseAndCallNothing(data) {
            var made = makeDialog()
            var button = findChild(made.dialog.footer, data.button)
            verify(button !== null)
            verify(button.enabled)
            button.clicked()
            compare(acceptedSpy.count, data.accepted)
            compare(rejectedSpy.count, data.rejected)
            compare(methodSpy.count, 0, "no restore, no recompute")
            compare(resultsSpy.count, 0)
            compare(editedSpy.count, 0)
            tryVerify(function() { return !made.dialog.visible })
        }

        function test_saveFollowsTheChoices() {
            var made = makeDialog()
            var save = findChild(made.dialog.footer, "saveButton")
            verify(save.enabled)
            findChild(made.dialog.calculatorItem, "manualIhField").text = "-3"
            verify(!save.enabled)
            made.dialog.close()
        }
    }
}

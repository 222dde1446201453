// The field-of-view calculator of the calibration editor as a modal dialog. The form binds the
// calculator (destination and document) before opening it and copies the results when the
// dialog is accepted; the buttons only close it and call nothing on the calculator. It takes the
// editor's dialog frame: centred on the window, over the window's own palette rather than the
// editor's light text.
import QtQuick
import QtQuick.Controls
import "../.."
import "../controls"

EditorDialog {
    id: dialog
    objectName: "calcFovDialog"
    title: qsTr("Calculate IFOV")
    wantedWidth: 480
    wantedHeight: 500

    // The calibration editor whose calculator is shown.
    property var userCalibrationModel: null
    readonly property alias calculatorItem: calculator

    FovCalculatorItem {
        id: calculator
        anchors.fill: parent
        calcModel: dialog.userCalibrationModel ? dialog.userCalibrationModel.fovCalculatorModel : null
    }

    footer: DialogButtonBox {
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            enabled: calculator.choicesValidToSave()
            onClicked: dialog.accept()
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
}

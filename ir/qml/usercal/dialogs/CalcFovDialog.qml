// The field-of-view calculator of the calibration editor as a modal dialog. The form binds the
// calculator (destination and document) before opening it and copies the results when the
// dialog is accepted; the buttons only close it and call nothing on the calculator.
import QtQuick
import QtQuick.Controls
import "../.."

Dialog {
    id: dialog
    objectName: "calcFovDialog"
    title: qsTr("Calculate IFOV")
    modal: true
    width: 480
    height: 500
    closePolicy: Popup.NoAutoClose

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

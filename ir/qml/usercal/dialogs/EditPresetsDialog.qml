// The number of presets of the calibration.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    title: qsTr("Edit Number of Presets")
    wantedHeight: 240
    onOpened: count.value = model ? model.numPages : 4
    ColumnLayout {
        Label {
            text: qsTr("Number of presets supported by this calibration:")
        }
        SpinBox {
            id: count
            objectName: "presetCount"
            from: 1
            to: 8
        }
        Label {
            visible: dialog.model !== null && count.value < dialog.model.numPages
            color: "orange"
            text: qsTr("Warning: Reducing the number of presets will result in those calibrations being lost.")
        }
    }
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAccepted: model.numPages = count.value
}

// The non-uniformity corrections: one row per available preset slot with loading, export and
// unloading.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

ColumnLayout {
    id: form
    objectName: "nucForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    property var slot: null

    Row {
        Layout.margins: 8
        spacing: 8
        Repeater {
            model: [qsTr("Preset"), qsTr("Correction Loaded"), qsTr("Actions")]
            delegate: Label {
                required property string modelData
                width: 160
                color: "white"
                font.bold: true
                text: modelData
            }
        }
    }
    Repeater {
        model: form.model ? form.model.nucs : null
        delegate: Row {
            id: slotRow
            required property var modelData
            visible: modelData.available
            x: 8
            spacing: 8
            Label {
                width: 160
                color: "white"
                text: slotRow.modelData.preset + 1
            }
            Label {
                width: 160
                color: "white"
                text: slotRow.modelData.loaded ? qsTr("Yes") : qsTr("No")
            }
            Button {
                text: qsTr("Load")
                onClicked: {
                    form.slot = slotRow.modelData
                    loadChooser.open()
                }
            }
            Button {
                text: qsTr("Export")
                enabled: slotRow.modelData.loaded
                onClicked: {
                    form.slot = slotRow.modelData
                    exportChooser.open()
                }
            }
            Button {
                text: qsTr("Unload")
                enabled: slotRow.modelData.loaded
                onClicked: slotRow.modelData.unload()
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
    FileChooser {
        id: loadChooser
        editor: form.editor
        title: qsTr("Load NUC File")
        nameFilters: [qsTr("NUC Files") + " (*.xnuc *.sco *.scg *.sbp)", qsTr("All Files") + " (*)"]
        onChosen: url => {
            var ok = form.slot.load(url)
            form.editor.showMessage(ok ? qsTr("Load successful") : qsTr("Load failed"), ok)
        }
    }
    FileChooser {
        id: exportChooser
        editor: form.editor
        selectExisting: false
        title: qsTr("Export NUC File")
        nameFilters: [qsTr("NUC Files") + " (*.xnuc *.sco *.scg *.sbp)"]
        onChosen: url => {
            var ok = form.slot.saveAs(url)
            form.editor.showMessage(ok ? qsTr("Export successful") : qsTr("Export failed"), ok)
        }
    }
}

// The calibration-wide values with their switches, the tag tables of all presets and of each
// preset, and the SAF file import and export.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../dialogs"

ScrollView {
    id: form
    objectName: "safTagsForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    property bool clearBeforeImport: true
    clip: true

    component Caption: Label {
        color: "white"
        // As tall as the fields beside it, so that a wrapped row keeps captions level with them.
        height: Math.max(implicitHeight, 32)
        verticalAlignment: Text.AlignVCenter
    }

    contentWidth: availableWidth

    ColumnLayout {
        width: form.availableWidth - 16
        x: 8
        RowLayout {
            ValueSwitch {
                objectName: "tpFactSwitch"
                text: qsTr("Transmission Path Factor")
                checked: form.model ? form.model.commonTPFactValid : false
                onToggled: form.model.commonTPFactValid = checked
            }
            NumberField {
                objectName: "tpFactField"
                decimals: 6
                enabled: form.model !== null && form.model.commonTPFactValid
                value: form.model ? form.model.commonTPFact : 0
                onEdited: number => form.model.commonTPFact = number
            }
        }
        RowLayout {
            ValueSwitch {
                objectName: "slantRangeSwitch"
                text: qsTr("Slant Range in meters")
                checked: form.model ? form.model.slantRangeValid : false
                onToggled: form.model.slantRangeValid = checked
            }
            NumberField {
                objectName: "slantRangeField"
                decimals: 2
                lowest: 0
                enabled: form.model !== null && form.model.slantRangeValid
                value: form.model ? form.model.slantRange : 0
                onEdited: number => form.model.slantRange = number
            }
        }
        // The two long rows wrap on a narrow page rather than run past it.
        Flow {
            Layout.fillWidth: true
            spacing: 6
            ValueSwitch {
                objectName: "fovSwitch"
                text: qsTr("Instantaneous Field Of View (microradians)")
                checked: form.model ? form.model.fovValid : false
                onToggled: form.model.fovValid = checked
            }
            Caption {
                text: qsTr("Horizontal")
            }
            NumberField {
                decimals: 4
                enabled: form.model !== null && form.model.fovValid
                value: form.model ? form.model.fovHorz : 0
                onEdited: number => form.model.fovHorz = number
            }
            Caption {
                text: qsTr("Vertical")
            }
            NumberField {
                decimals: 4
                enabled: form.model !== null && form.model.fovValid
                value: form.model ? form.model.fovVert : 0
                onEdited: number => form.model.fovVert = number
            }
            Button {
                objectName: "calculateFovButton"
                text: qsTr("Calculate")
                onClicked: fovDialog.open()
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            ValueSwitch {
                objectName: "bandpassSwitch"
                text: qsTr("Bandpass (microns)")
                checked: form.model ? form.model.bandpassOverride : false
                onToggled: form.model.bandpassOverride = checked
            }
            Caption {
                text: qsTr("Lower Wavelength")
            }
            NumberField {
                decimals: 3
                enabled: form.model !== null && form.model.bandpassOverride
                value: form.model ? form.model.bandpassOverrideLow : 0
                onEdited: number => form.model.bandpassOverrideLow = number
            }
            Caption {
                text: qsTr("Upper Wavelength")
            }
            NumberField {
                decimals: 3
                enabled: form.model !== null && form.model.bandpassOverride
                value: form.model ? form.model.bandpassOverrideHigh : 0
                onEdited: number => form.model.bandpassOverrideHigh = number
            }
        }
        RowLayout {
            Button {
                id: importButton
                objectName: "importSafButton"
                text: qsTr("Import")
                onClicked: importMenu.open()
                Menu {
                    id: importMenu
                    y: importButton.height
                    MenuItem {
                        text: qsTr("Clear Tags Before Importing")
                        onTriggered: {
                            form.clearBeforeImport = true
                            importChooser.open()
                        }
                    }
                    MenuItem {
                        text: qsTr("Append and Overwrite Matching Tags")
                        onTriggered: {
                            form.clearBeforeImport = false
                            importChooser.open()
                        }
                    }
                }
            }
            Button {
                objectName: "exportSafButton"
                text: qsTr("Export")
                onClicked: exportChooser.open()
            }
            Button {
                objectName: "removeAllTagsButton"
                text: qsTr("Remove All Additional Tags")
                onClicked: removeAllDialog.open()
            }
        }
        TagTable {
            objectName: "allPresetsTags"
            Layout.fillWidth: true
            title: qsTr("All Presets")
            tags: form.model ? form.model.tags : null
            onAddRequested: tagDialog.openFor(tags, -1, title)
            onEditRequested: index => tagDialog.openFor(tags, -1, title, index)
        }
        Repeater {
            model: form.model ? form.model.pages : null
            delegate: TagTable {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                title: qsTr("Preset %1").arg(index + 1)
                tags: modelData.tags
                onAddRequested: tagDialog.openFor(tags, index, title)
                onEditRequested: row => tagDialog.openFor(tags, index, title, row)
            }
        }
    }
    CalcFovDialog {
        id: fovDialog
        userCalibrationModel: form.model
    }
    TagDialog {
        id: tagDialog
        objectName: "tagDialog"
        model: form.model
    }
    EditorDialog {
        id: removeAllDialog
        objectName: "removeAllTagsDialog"
        wantedHeight: 180
        title: qsTr("Confirm")
        Label {
            text: qsTr("Are you sure you want to remove all additional SAF Tags?")
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Remove All")
                onClicked: removeAllDialog.accept()
            }
            Button {
                text: qsTr("Don't Remove")
                onClicked: removeAllDialog.reject()
            }
        }
        onAccepted: form.model.removeAllAdditionalSafTags()
    }
    FileChooser {
        id: importChooser
        editor: form.editor
        title: qsTr("Import SAF File")
        nameFilters: [qsTr("Include Files") + " (*.inc)", qsTr("All Files") + " (*)"]
        onChosen: url => {
            var ok = form.model.importSafFile(form.editor.toLocalPath(url), form.clearBeforeImport)
            form.editor.showMessage(ok ? qsTr("Import successful") : qsTr("Import failed"), ok)
        }
    }
    FileChooser {
        id: exportChooser
        editor: form.editor
        selectExisting: false
        title: qsTr("Export SAF File")
        nameFilters: [qsTr("Include Files") + " (*.inc)"]
        onChosen: url => {
            var ok = form.model.exportSafFile(form.editor.toLocalPath(url))
            form.editor.showMessage(ok ? qsTr("Export successful") : qsTr("Export failed"), ok)
        }
    }
}

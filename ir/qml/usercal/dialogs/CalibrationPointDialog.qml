// Adds or edits one calibration point on a copy of its row: new rows from createRow(), edited
// ones from clone(). Opening starts live measurement for the copy (unless only the reflected
// radiance is edited); every way out stops it, and only "Add"/"Save" touch the table.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxir 1.0
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    property var editor: null
    property var original: null
    property var copy: null
    property bool reflectedOnly: false
    readonly property bool editing: original !== null
    readonly property bool presetChosen: {
        if (!copy)
            return false
        for (var i = 0; i < copy.measurements.count; ++i)
            if (copy.measurements.at(i).enabled)
                return true
        return false
    }
    readonly property bool inputAcceptable: temperatureField.valueAcceptable && emissivityField.valueAcceptable
                                            && constantField.valueAcceptable && presetChosen
    title: reflectedOnly ? qsTr("Edit Reflected Radiance") : (editing ? qsTr("Edit Calibration Point") : qsTr("Add Calibration Point"))
    wantedWidth: 700
    wantedHeight: 640

    function openFor(row, onlyReflected) {
        original = row
        reflectedOnly = onlyReflected
        copy = row ? row.clone() : model.createRow()
        open()
        if (!reflectedOnly) {
            if (editor && editor.document && (model.roiIndex < 0 || model.roiIndex >= model.roiNames.length))
                model.roiIndex = model.roiNames.length > 0 ? 0 : -1
            model.startGrabbingDataForRow(copy, editing)
        }
    }
    function finish(keep) {
        if (model.dataIsBeingGrabbedForARow)
            model.stopGrabbingData()
        if (keep) {
            if (editing)
                original.assign(copy)
            else
                model.addRow(copy)
            model.defaultEmissivity = copy.emissivity
            model.defaultReflectedRadiance = copy.reflectedRadiance
        }
        close()
    }

    ScrollView {
        anchors.fill: parent
        clip: true
        GridLayout {
            columns: 2
            Label {
                text: qsTr("Temperature °C:")
            }
            NumberField {
                id: temperatureField
                objectName: "temperatureField"
                decimals: 1
                lowest: -273.15
                highest: 1000000
                enabled: !dialog.reflectedOnly
                value: dialog.copy ? dialog.copy.temperature : 0
                onEdited: number => dialog.copy.temperature = number
            }
            Label {
                text: qsTr("Emissivity:")
            }
            NumberField {
                id: emissivityField
                objectName: "emissivityField"
                decimals: 2
                lowest: 0.01
                highest: 1.0
                enabled: !dialog.reflectedOnly
                value: dialog.copy ? dialog.copy.emissivity : 1
                onEdited: number => dialog.copy.emissivity = number
            }
            Label {
                text: qsTr("Measurement ROI for Counts:")
            }
            ComboBox {
                model: dialog.model ? dialog.model.roiNames : []
                // Without a ROI in the image the box says so rather than stay blank.
                displayText: count > 0 ? currentText : qsTr("No ROIs")
                currentIndex: dialog.model ? dialog.model.roiIndex : -1
                onActivated: index => dialog.model.roiIndex = index
            }
            Switch {
                objectName: "realtimeSwitch"
                text: qsTr("Real-time update")
                Layout.columnSpan: 2
                checked: dialog.model ? dialog.model.dataIsBeingGrabbedForARow : false
                onToggled: {
                    if (checked)
                        dialog.model.startGrabbingDataForRow(dialog.copy, dialog.editing)
                    else
                        dialog.model.stopGrabbingData()
                }
            }
            Label {
                text: qsTr("Counts Correlated to Temperature:")
                Layout.columnSpan: 2
            }
            Repeater {
                model: dialog.copy ? dialog.copy.measurements : null
                delegate: RowLayout {
                    id: measurementRow
                    required property var modelData
                    required property int index
                    Layout.columnSpan: 2
                    CheckBox {
                        text: qsTr("Preset %1").arg(measurementRow.index + 1)
                        checked: measurementRow.modelData.enabled
                        onToggled: measurementRow.modelData.enabled = checked
                    }
                    NumberField {
                        decimals: 2
                        allowEmpty: true
                        value: measurementRow.modelData.value
                        onEdited: number => {
                            measurementRow.modelData.value = number
                            measurementRow.modelData.exists = true
                        }
                    }
                }
            }
            Label {
                visible: dialog.model !== null && dialog.model.dataIsBeingGrabbedForARow
                text: qsTr("Counts are updated in real-time from the ROI")
                Layout.columnSpan: 2
            }
            Label {
                text: qsTr("Reflected Radiance:")
                font.bold: true
                Layout.columnSpan: 2
            }
            Label {
                text: qsTr("Type:")
            }
            ComboBox {
                model: [qsTr("None"), qsTr("Constant"), qsTr("Calculated")]
                readonly property var types: [UserCalibrationReflectedRadianceModel.None,
                    UserCalibrationReflectedRadianceModel.Constant, UserCalibrationReflectedRadianceModel.Calculate]
                currentIndex: dialog.copy ? types.indexOf(dialog.copy.reflectedRadiance.type) : 0
                onActivated: index => dialog.copy.reflectedRadiance.type = types[index]
            }
            Label {
                text: qsTr("Constant Value:")
            }
            NumberField {
                id: constantField
                decimals: 6
                lowest: -100000
                highest: 100000
                value: dialog.copy ? dialog.copy.reflectedRadiance.constant : 0
                onEdited: number => dialog.copy.reflectedRadiance.constant = number
            }
            Label {
                text: qsTr("Ambient Temperature (°C):")
            }
            NumberField {
                decimals: 1
                lowest: -273.15
                highest: 1000000
                value: dialog.copy ? dialog.copy.reflectedRadiance.temperature : 0
                onEdited: number => dialog.copy.reflectedRadiance.temperature = number
            }
            Label {
                text: qsTr("Ambient Emissivity:")
            }
            NumberField {
                decimals: 2
                lowest: 0.01
                highest: 1.0
                value: dialog.copy ? dialog.copy.reflectedRadiance.emissivity : 1
                onEdited: number => dialog.copy.reflectedRadiance.emissivity = number
            }
            Label {
                text: qsTr("Result:")
            }
            Label {
                text: dialog.copy ? Number(dialog.copy.reflectedRadiance.radiance).toLocaleString(Qt.locale(), 'f', 6) : ""
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "keepButton"
            text: dialog.editing ? qsTr("Save") : qsTr("Add")
            enabled: dialog.inputAcceptable
            onClicked: dialog.finish(true)
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.finish(false)
        }
    }
}

// Calculates a page's background correction from custom values, a file or a calibration point.
// ROIs can be measured only while the document shows counts.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    property var page: null
    readonly property var correction: page ? page.backgroundCorrection : null
    readonly property var document: model ? model.document : null
    readonly property bool countsUnit: document !== null && document.unitIsCounts === true
    title: qsTr("Calculate Background Correction")
    wantedWidth: 700
    wantedHeight: 560
    GridLayout {
        columns: 2
        Label {
            text: qsTr("Type")
        }
        ComboBox {
            model: [qsTr("Absolute"), qsTr("Contrast")]
        }
        Label {
            text: qsTr("This correction will also modify Coefficient C0.")
            Layout.columnSpan: 2
        }
        Label {
            text: qsTr("Reference")
        }
        ComboBox {
            model: [qsTr("Use Custom Values"), qsTr("Import from File"), qsTr("Use a Calibration Point")]
        }
        Label {
            text: qsTr("Measurement ROI:")
        }
        ComboBox {
            enabled: dialog.countsUnit
            model: dialog.model ? dialog.model.roiNames : []
        }
        Label {
            text: qsTr("Average Counts in ROI:")
        }
        Button {
            text: qsTr("Copy Counts from ROI")
            enabled: dialog.countsUnit
        }
        Label {
            visible: !dialog.countsUnit
            text: qsTr("To use ROIs, the source's units must be in Counts.")
        }
        Button {
            visible: !dialog.countsUnit
            enabled: dialog.document !== null
            text: qsTr("Set Units to Counts")
            onClicked: dialog.document.setUnitToCounts()
        }
        Label {
            text: qsTr("File:")
        }
        Label {
            text: ""
        }
        Label {
            text: qsTr("Average Counts:")
        }
        NumberField {
            decimals: 2
            allowEmpty: true
        }
        Label {
            text: qsTr("Average Temperature °C:")
        }
        NumberField {
            decimals: 1
            lowest: -273.15
            highest: 1000000
        }
        Label {
            text: qsTr("Emissivity:")
        }
        NumberField {
            decimals: 2
            lowest: 0.01
            highest: 1.0
            value: 1
        }
        Label {
            text: qsTr("Calibration Point Temperature:")
        }
        ComboBox {
            model: dialog.model ? dialog.model.rows : null
        }
    }
    standardButtons: Dialog.Save | Dialog.Cancel
}

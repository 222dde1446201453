// Calculates a page's background correction from custom values, a file or a calibration point:
// the fields edit the page's calculator, and "Save" runs it. ROIs can be measured only while the
// document shows counts.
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
    property var page: null
    readonly property var correction: page ? page.backgroundCorrection : null
    readonly property var document: model ? model.document : null
    readonly property bool countsUnit: document !== null && document !== undefined
                                       && document.unit === DocumentModel.COUNTS
    readonly property var roi: model && model.roiIndex >= 0 ? model.rois.at(model.roiIndex) : null
    readonly property var points: page ? page.points : null
    title: qsTr("Calculate Background Correction")
    wantedWidth: 700
    wantedHeight: 560
    // The calculator starts from the page's first point when the page has points.
    onAboutToShow: {
        if (correction && correction.point === null && points && points.count > 0)
            correction.point = points.at(0)
    }

    GridLayout {
        columns: 2
        Label {
            text: qsTr("Type")
        }
        ComboBox {
            objectName: "backgroundType"
            model: [qsTr("Absolute"), qsTr("Contrast")]
            currentIndex: dialog.correction ? dialog.correction.type : 0
            onActivated: index => dialog.correction.type = index
        }
        Label {
            text: qsTr("This correction will also modify Coefficient C0.")
            Layout.columnSpan: 2
        }
        Label {
            text: qsTr("Reference")
        }
        ComboBox {
            objectName: "backgroundReference"
            model: [qsTr("Use Custom Values"), qsTr("Import from File"), qsTr("Use a Calibration Point")]
            currentIndex: dialog.correction ? dialog.correction.reference : 0
            onActivated: index => dialog.correction.reference = index
        }
        Label {
            text: qsTr("Measurement ROI:")
        }
        ComboBox {
            enabled: dialog.countsUnit
            model: dialog.model ? dialog.model.roiNames : []
            // Without a ROI in the image the box says so rather than stay blank.
            displayText: count > 0 ? currentText : qsTr("No ROIs")
            currentIndex: dialog.model ? dialog.model.roiIndex : -1
            onActivated: index => dialog.model.roiIndex = index
        }
        Label {
            text: qsTr("Average Counts in ROI:")
        }
        RowLayout {
            Label {
                text: dialog.countsUnit && dialog.roi ? Number(dialog.roi.mean).toLocaleString(Qt.locale(), 'f', 2)
                                                      : qsTr("N/A")
            }
            Button {
                objectName: "copyCountsButton"
                text: qsTr("Copy Counts from ROI")
                enabled: dialog.countsUnit && dialog.roi !== null
                onClicked: dialog.correction.counts = dialog.roi.mean
            }
        }
        Label {
            visible: !dialog.countsUnit
            text: qsTr("To use ROIs, the source's units must be in Counts.")
        }
        Button {
            objectName: "setUnitsToCountsButton"
            visible: !dialog.countsUnit
            enabled: dialog.document !== null && dialog.document !== undefined
            text: qsTr("Set Units to Counts")
            onClicked: dialog.document.unit = DocumentModel.COUNTS
        }
        Label {
            text: qsTr("File:")
        }
        RowLayout {
            Label {
                objectName: "backgroundFileLabel"
                Layout.fillWidth: true
                elide: Text.ElideMiddle
                text: dialog.correction && dialog.editor ? dialog.editor.toLocalPath(dialog.correction.fileUrl) : ""
            }
            Button {
                text: qsTr("Load")
                onClicked: fileChooser.open()
            }
        }
        Label {
            text: qsTr("Average Counts:")
        }
        NumberField {
            objectName: "backgroundCounts"
            decimals: 2
            allowEmpty: true
            value: dialog.correction ? dialog.correction.counts : 0
            onEdited: number => dialog.correction.counts = number
        }
        Label {
            text: qsTr("Average Temperature °C:")
        }
        NumberField {
            objectName: "backgroundTemperature"
            decimals: 1
            lowest: -273.15
            highest: 1000000
            value: dialog.correction ? dialog.correction.temperature : 22
            onEdited: number => dialog.correction.temperature = number
        }
        Label {
            text: qsTr("Emissivity:")
        }
        NumberField {
            objectName: "backgroundEmissivity"
            decimals: 2
            lowest: 0.01
            highest: 1.0
            value: dialog.correction ? dialog.correction.emissivity : 1
            onEdited: number => dialog.correction.emissivity = number
        }
        Label {
            text: qsTr("Calibration Point Temperature:")
        }
        ComboBox {
            objectName: "backgroundPoint"
            model: dialog.points
            currentIndex: dialog.points && dialog.correction ? dialog.points.indexOf(dialog.correction.point) : -1
            displayText: currentIndex >= 0 ? dialog.pointText(dialog.points.at(currentIndex)) : ""
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: ListView.view.width
                text: dialog.pointText(modelData)
            }
            onActivated: index => dialog.correction.point = dialog.points.at(index)
        }
    }
    // A point reads as the temperature of its row.
    function pointText(point) {
        return point && point.row ? Number(point.row.temperature).toLocaleString(Qt.locale(), 'f', 1) : ""
    }

    FileChooser {
        id: fileChooser
        editor: dialog.editor
        title: qsTr("Open Background Correction File")
        nameFilters: [qsTr("Supported Files") + " (*.qfmov *.qfimg *.abmov *.abimg *.zdq *.zjv *.seq *.img *.fts *.ptw)",
            qsTr("All Files") + " (*)"]
        onChosen: url => dialog.correction.fileUrl = url
    }

    // "Save" runs the calculation and closes only when it succeeded; a file that cannot be read
    // keeps the dialog open with the calibration unchanged.
    footer: DialogButtonBox {
        Button {
            objectName: "backgroundSaveButton"
            text: qsTr("Save")
            enabled: dialog.correction !== null
            onClicked: {
                if (dialog.correction.apply())
                    dialog.accept()
            }
        }
        Button {
            objectName: "backgroundCancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
}

// The coefficients: one section per preset with its fit, background correction, look-up table,
// check and range. Missing values read "N/A".
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../dialogs"

ColumnLayout {
    id: form
    objectName: "coefficientsForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null

    RowLayout {
        Layout.margins: 8
        Button {
            objectName: "expandAllButton"
            text: qsTr("Expand All")
            onClicked: sections.expandAll(true)
        }
        Button {
            objectName: "collapseAllButton"
            text: qsTr("Collapse All")
            onClicked: sections.expandAll(false)
        }
    }
    ScrollView {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        ColumnLayout {
            id: sections
            width: scroller.availableWidth
            spacing: 6
            function expandAll(open) {
                for (var i = 0; i < pageRepeater.count; ++i)
                    pageRepeater.itemAt(i).expanded = open
            }
            Repeater {
                id: pageRepeater
                model: form.model ? form.model.pages : null
                delegate: PageSection {
                    Layout.fillWidth: true
                    required property var modelData
                    required property int index
                    objectName: "pageSection" + index
                    page: modelData
                    title: qsTr("Preset %1").arg(index + 1)
                    editor: form.editor
                    onCalculationFailed: failedDialog.open()
                    onBackgroundRequested: {
                        backgroundDialog.page = modelData
                        backgroundDialog.open()
                    }
                }
            }
        }
    }
    EditorDialog {
        id: failedDialog
        objectName: "calculationFailedDialog"
        title: qsTr("Calculation Failed")
        wantedHeight: 180
        standardButtons: Dialog.Ok
        Label {
            text: qsTr("There are not enough calibration points for the current order setting.")
        }
    }
    BackgroundCorrectionDialog {
        id: backgroundDialog
        objectName: "backgroundDialog"
        model: form.model
        editor: form.editor
    }
}

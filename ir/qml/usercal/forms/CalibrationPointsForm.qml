// The calibration points: the graph selector with its graph, and the table of rows with one
// counts column per preset, each row with its edit and remove buttons.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../dialogs"

ColumnLayout {
    id: form
    objectName: "calibrationPointsForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    readonly property int pages: model ? model.numPages : 0
    // Reads the list's count so that the choice follows rows added, replaced and taken out.
    readonly property var currentGraph: model && graphSelector.currentIndex >= 0
                                        && graphSelector.currentIndex < model.graphs.count
                                        ? model.graphs.at(graphSelector.currentIndex) : null

    RowLayout {
        Layout.margins: 8
        ComboBox {
            id: graphSelector
            objectName: "graphSelector"
            Layout.preferredWidth: 260
            model: form.model ? form.model.graphs : null
            textRole: "name"
        }
        Button {
            objectName: "addGraphButton"
            text: qsTr("Add Graph")
            onClicked: {
                graphDialog.editing = false
                graphDialog.original = null
                graphDialog.graph = form.model.createGraph()
                graphDialog.open()
            }
        }
        Button {
            objectName: "editGraphButton"
            text: qsTr("Edit Graph")
            enabled: form.currentGraph !== null
            onClicked: {
                graphDialog.editing = true
                graphDialog.original = form.currentGraph
                graphDialog.graph = form.currentGraph.clone()
                graphDialog.open()
            }
        }
        Button {
            id: exportGraphButton
            objectName: "exportGraphButton"
            text: qsTr("Export Graph")
            enabled: form.currentGraph !== null
            onClicked: exportMenu.open()
            Menu {
                id: exportMenu
                y: exportGraphButton.height
                MenuItem {
                    text: qsTr("Export measurements to CSV")
                    onTriggered: csvChooser.open()
                }
                MenuItem {
                    text: qsTr("Export image to PNG")
                    onTriggered: pngChooser.open()
                }
            }
        }
        Button {
            objectName: "removeGraphButton"
            text: qsTr("Remove Graph")
            enabled: form.currentGraph !== null
            onClicked: form.model.graphs.remove(form.currentGraph)
        }
    }
    ResponseGraph {
        id: pointGraph
        objectName: "pointsGraph"
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        graph: form.currentGraph
        placeholder: form.currentGraph === null ? qsTr("No graphs available") : ""
        hint: qsTr("Press Add Graph to draw the calibration points, their fit or the look-up table.")
    }
    RowLayout {
        Layout.margins: 8
        Button {
            objectName: "addPointButton"
            text: qsTr("Add Point")
            onClicked: pointDialog.openFor(null, false)
        }
        Button {
            objectName: "removeAllPointsButton"
            text: qsTr("Remove All Points")
            enabled: rowList.count > 0
            onClicked: form.model.removeAllRows()
        }
    }
    // The column titles move with the rows when the table is scrolled sideways.
    Item {
        Layout.fillWidth: true
        implicitHeight: titleRow.implicitHeight
        clip: true
        Row {
            id: titleRow
            x: 8 - rowList.contentX
            spacing: 4
            Repeater {
                model: [qsTr("Temperature"), qsTr("Emissivity"), qsTr("Reflected Radiance"), qsTr("Radiance")]
                delegate: Label {
                    required property string modelData
                    width: 120
                    color: "white"
                    text: modelData
                }
            }
            Repeater {
                model: form.pages
                delegate: Label {
                    required property int index
                    width: 90
                    color: "white"
                    text: qsTr("Preset %1").arg(index + 1)
                }
            }
        }
    }
    ListView {
        id: rowList
        objectName: "rowList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        // A row wider than the page (many presets, a narrow window) scrolls sideways.
        contentWidth: contentItem.childrenRect.width + 8
        flickableDirection: Flickable.AutoFlickIfNeeded
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        model: form.model ? form.model.rows : null
        delegate: Row {
            id: rowDelegate
            required property var modelData
            spacing: 4
            x: 8
            Label {
                width: 120
                color: "white"
                text: Number(rowDelegate.modelData.temperature).toLocaleString(Qt.locale(), 'f', 1)
            }
            Label {
                width: 120
                color: "white"
                text: Number(rowDelegate.modelData.emissivity).toLocaleString(Qt.locale(), 'f', 2)
            }
            Label {
                width: 120
                color: "white"
                text: Number(rowDelegate.modelData.reflectedRadiance.radiance).toLocaleString(Qt.locale(), 'f', 6)
            }
            Label {
                width: 120
                color: "white"
                text: Number(rowDelegate.modelData.radiance).toLocaleString(Qt.locale(), 'f', 6)
            }
            Repeater {
                model: rowDelegate.modelData.measurements
                delegate: Label {
                    required property var modelData
                    width: 90
                    color: "white"
                    text: modelData.exists ? Number(modelData.value).toLocaleString(Qt.locale(), 'f', 2) : qsTr("N/A")
                }
            }
            Button {
                text: qsTr("Edit")
                ToolTip.text: qsTr("Edit Calibration Point")
                ToolTip.visible: hovered
                onClicked: pointDialog.openFor(rowDelegate.modelData, false)
            }
            Button {
                text: qsTr("Reflected")
                ToolTip.text: qsTr("Edit Reflected Radiance")
                ToolTip.visible: hovered
                onClicked: pointDialog.openFor(rowDelegate.modelData, true)
            }
            Button {
                text: qsTr("Remove")
                ToolTip.text: qsTr("Remove Calibration Point")
                ToolTip.visible: hovered
                onClicked: form.model.removeRow(rowDelegate.modelData)
            }
        }
        Label {
            anchors.centerIn: parent
            visible: rowList.count === 0
            color: "white"
            text: qsTr("There are no points in this calibration.")
        }
    }
    CalibrationPointDialog {
        id: pointDialog
        objectName: "pointDialog"
        model: form.model
        editor: form.editor
    }
    CalibrationGraphDialog {
        id: graphDialog
        objectName: "graphDialog"
        onAccepted: {
            if (editing) {
                // The edited copy takes the original's row; the list disposes of the original.
                var at = form.model.graphs.indexOf(original)
                form.model.graphs.insert(at, graph)
                form.model.graphs.remove(original)
                graphSelector.currentIndex = at
            } else {
                form.model.graphs.append(graph)
                graphSelector.currentIndex = form.model.graphs.count - 1
            }
        }
    }
    FileChooser {
        id: csvChooser
        editor: form.editor
        selectExisting: false
        title: qsTr("Export to CSV File")
        nameFilters: [qsTr("CSV Files") + " (*.csv)"]
        onChosen: url => form.currentGraph.exportToCsv(url)
    }
    FileChooser {
        id: pngChooser
        editor: form.editor
        selectExisting: false
        title: qsTr("Export to PNG File")
        nameFilters: [qsTr("PNG Files") + " (*.png)"]
        onChosen: url => pointGraph.grabToImage(result => result.saveToFile(form.editor.toLocalPath(url)))
    }
}

// Adds or edits a calibration graph: its name, the available and displayed items, their order,
// the axes and a preview.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var graph: null
    property var original: null
    property bool editing: false
    title: editing ? qsTr("Edit Calibration Graph") : qsTr("Add Calibration Graph")
    wantedWidth: 1100
    wantedHeight: 800
    onOpened: preview.configure()
    // A selection colour that white text reads on (4.5:1 and more).
    palette.highlight: "#1f5f99"

    RowLayout {
        anchors.fill: parent
        // The lists keep their width; the preview takes the rest of the dialog.
        ColumnLayout {
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.fillHeight: true
            Label {
                text: qsTr("Name")
            }
            TextField {
                text: dialog.graph ? dialog.graph.name : ""
                onEditingFinished: dialog.graph.name = text
            }
            Label {
                text: qsTr("Available")
            }
            ListView {
                id: available
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.graph ? dialog.graph.availableItems : null
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.name
                    highlighted: ListView.isCurrentItem
                    onClicked: available.currentIndex = index
                }
            }
            Button {
                text: qsTr("Move")
                enabled: available.currentIndex >= 0
                onClicked: dialog.graph.addItem(dialog.graph.availableItems.at(available.currentIndex))
            }
            Label {
                text: qsTr("Displayed") + " (" + (displayed.count === 1 ? qsTr("1 item") : qsTr("%1 items").arg(displayed.count)) + ")"
            }
            ListView {
                id: displayed
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.graph ? dialog.graph.items : null
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.name
                    highlighted: ListView.isCurrentItem
                    onClicked: displayed.currentIndex = index
                }
            }
            RowLayout {
                Button {
                    text: qsTr("Reorder Items")
                    enabled: displayed.currentIndex >= 0
                    onClicked: dialog.graph.moveItemUp(dialog.graph.items.at(displayed.currentIndex))
                }
                Button {
                    text: qsTr("Remove All")
                    onClicked: dialog.graph.removeAllItems()
                }
            }
            RowLayout {
                Button {
                    text: qsTr("Swap Y Axis Units")
                    onClicked: dialog.graph.swapYAxis()
                }
                Button {
                    text: qsTr("Reset Graph View")
                    onClicked: preview.resetView()
                }
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("Left Y Axis") + ": " + (dialog.graph ? dialog.graph.yAxisLeftTypeString : "")
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("X Axis") + ": " + (dialog.graph ? dialog.graph.xAxisTypeString : "")
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("Right Y Axis") + ": " + (dialog.graph ? dialog.graph.yAxisRightTypeString : "")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                text: qsTr("Preview")
            }
            ResponseGraph {
                id: preview
                Layout.fillWidth: true
                Layout.fillHeight: true
                graph: dialog.graph
                placeholder: displayed.count === 0 ? qsTr("No items graphed") : ""
            }
        }
    }
    standardButtons: Dialog.Save | Dialog.Cancel
}

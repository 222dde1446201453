// The body of the manufacturing tab's "Mollox Filter Settings" section: the slot table of a fixed
// filter wheel. `sectionModel` is the camera model's mfgMolloxFilterSettingsModel; each row is one
// of its FilterWheelItemModel items. Editing a row's id (the field or the name list) changes the
// row only; "Apply Filter IDs" writes the table to the camera. "Select" moves the wheel to a slot.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null
    property color accentColor: "#18aae2"
    readonly property bool loading: !!sectionModel && sectionModel.refreshing
    readonly property bool moving: !!sectionModel && sectionModel.filterSelectionInProgress

    implicitWidth: column.implicitWidth
    implicitHeight: 280
    visible: !!sectionModel && sectionModel.visible
    enabled: !!sectionModel && sectionModel.hasRefreshed

    component SlotRow: ColumnLayout {
        id: row
        required property int index
        required property var modelData
        // The column the rows lie in holds the section.
        readonly property var holder: parent
        readonly property var owner: holder ? holder.owner : null
        readonly property var wheel: owner ? owner.sectionModel : null
        readonly property bool moving: !!owner && owner.moving
        readonly property bool chosen: !!wheel && wheel.selectedFilterIndex === index
        objectName: "slotRow" + index
        spacing: 0

        RowLayout {
            Layout.preferredHeight: 40
            spacing: 10
            Rectangle {
                objectName: "selectionMark"
                Layout.preferredWidth: 10
                Layout.preferredHeight: 24
                color: row.chosen && row.owner ? row.owner.accentColor : "transparent"
            }
            Label {
                objectName: "slotLabel"
                Layout.preferredWidth: 60
                text: row.modelData ? String(row.modelData.slotID) : ""
            }
            TextField {
                objectName: "filterIdField"
                Layout.preferredWidth: 90
                selectByMouse: true
                validator: IntValidator { bottom: 0; top: 63 }
                text: row.modelData ? String(row.modelData.filterID) : ""
                onTextChanged: {
                    if (acceptableInput && row.modelData)
                        row.modelData.filterID = parseInt(text, 10)
                }
            }
            ComboBox {
                objectName: "filterNameCombo"
                Layout.preferredWidth: 210
                model: row.wheel ? row.wheel.filterIDNameStringListModel : []
                currentIndex: row.modelData ? row.modelData.filterID : -1
                onActivated: (index) => row.modelData.filterID = index
            }
            Item {
                Layout.preferredWidth: 140
                Layout.preferredHeight: 36
                Button {
                    objectName: "selectButton"
                    anchors.centerIn: parent
                    visible: !row.chosen
                    text: qsTr("Select")
                    onClicked: row.wheel.selectFilter(row.index)
                }
                Label {
                    objectName: "selectedLabel"
                    anchors.centerIn: parent
                    visible: row.chosen && !row.moving
                    text: qsTr("Selected")
                }
                BusyIndicator {
                    objectName: "selectionBusy"
                    anchors.centerIn: parent
                    implicitWidth: 28
                    implicitHeight: 28
                    visible: row.chosen && row.moving
                    running: visible
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#555555"
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        RowLayout {
            spacing: 10
            Item { Layout.preferredWidth: 10 }
            Label {
                Layout.preferredWidth: 60
                text: qsTr("Slot")
                font.bold: true
            }
            Label {
                Layout.preferredWidth: 90
                text: qsTr("Filter ID")
                font.bold: true
            }
            Label {
                Layout.preferredWidth: 210
                text: qsTr("Filter Name")
                font.bold: true
            }
            Label {
                Layout.preferredWidth: 140
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Actions")
                font.bold: true
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 2
            color: "#555555"
        }
        Rectangle {
            objectName: "loadingBox"
            visible: section.loading
            Layout.fillWidth: true
            implicitHeight: 130
            color: "transparent"
            border.color: "#555555"
            border.width: 1
            ColumnLayout {
                anchors.centerIn: parent
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Loading Filters...")
                    font.pixelSize: 14
                }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: section.loading
                }
            }
        }
        ColumnLayout {
            objectName: "slotRows"
            readonly property var owner: section
            visible: !section.loading
            spacing: 6
            Repeater {
                model: section.sectionModel ? section.sectionModel.filterListModel : null
                delegate: SlotRow {}
            }
        }
        Button {
            objectName: "applyFilterIdsButton"
            Layout.preferredWidth: 260
            text: qsTr("Apply Filter IDs")
            onClicked: section.sectionModel.applyFilterIDs()
        }
    }
}

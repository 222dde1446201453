// The filter names' dialog: the camera's name of every filter id, each editable and resettable to
// the built-in name. "Save" writes the edited names once every name passes the check; "Cancel"
// leaves the camera as it is. Opening reads the names and marks the model shown.
import QtQuick 2.15
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog
    // The camera model's EditFilterNamesModel.
    property var model: null
    readonly property bool refreshing: model !== null && model.refreshing

    title: qsTr("Edit Filter Names")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 550
    height: 475

    onOpened: {
        if (model !== null) {
            model.refresh()
            model.visible = true
        }
    }
    onClosed: {
        if (model !== null)
            model.visible = false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Label { Layout.preferredWidth: 40; font.bold: true; text: qsTr("ID") }
            Label { Layout.fillWidth: true; font.bold: true; text: qsTr("Name") }
            Label { Layout.preferredWidth: 140; font.bold: true; text: qsTr("Actions") }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#666666"
        }
        BusyIndicator {
            objectName: "refreshIndicator"
            Layout.alignment: Qt.AlignHCenter
            running: dialog.refreshing
            visible: running
        }
        ListView {
            id: list
            objectName: "filterList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: !dialog.refreshing && dialog.model !== null && dialog.model.hasRefreshed
            model: dialog.model !== null ? dialog.model.filterListModel : null
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                objectName: "filterRow" + index
                width: ListView.view.width
                Label {
                    Layout.preferredWidth: 40
                    text: row.modelData.filterID
                }
                TextField {
                    id: nameField
                    objectName: "nameField"
                    Layout.fillWidth: true
                    text: row.modelData.name
                    validator: RegularExpressionValidator { regularExpression: /.{1,199}$/ }
                    onTextChanged: row.modelData.name = text
                    // A reset shows also after edits, which may have replaced the text's binding.
                    Connections {
                        target: row.modelData
                        function onNameChanged() {
                            if (nameField.text !== row.modelData.name)
                                nameField.text = row.modelData.name
                        }
                    }
                }
                Button {
                    objectName: "resetButton"
                    Layout.preferredWidth: 140
                    text: qsTr("Reset to Default")
                    enabled: !row.modelData.isDefault
                    onClicked: row.modelData.useDefault()
                }
            }
        }
    }

    // The buttons right-aligned in the foot bar, in this order.
    footer: Rectangle {
        implicitHeight: 48
        color: "transparent"
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: !dialog.refreshing
                onClicked: {
                    if (dialog.model.validateAll()) {
                        dialog.model.saveAllModified()
                        dialog.close()
                    } else {
                        invalidDialog.open()
                    }
                }
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                enabled: !dialog.refreshing
                onClicked: dialog.close()
            }
        }
    }

    InformationDialog {
        id: invalidDialog
        objectName: "invalidDialog"
        title: qsTr("Invalid Filter Name(s)")
        text: qsTr("At least one name is invalid. Please check and try again.")
    }
}

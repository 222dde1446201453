// The description of one stored NUC as name and value rows, with a busy indicator while the
// model reads the camera and the failure text when the read gave nothing; Save writes the rows to
// a text file.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0

Dialog {
    id: dialog
    property var model: null
    // Set for a dialog made for one showing.
    property bool destroyOnClose: false
    onClosed: {
        if (destroyOnClose)
            destroy()
    }
    readonly property bool finished: model !== null && !model.refreshing
    readonly property bool described: finished && model.status
    title: qsTr("NUC Information")
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 512
    height: parent ? parent.height - 64 : 480

    ColumnLayout {
        anchors.fill: parent
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignRight
                font.bold: true
                text: qsTr("Name")
            }
            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                font.bold: true
                text: qsTr("Value")
            }
        }
        ListView {
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.model
            delegate: Rectangle {
                id: line
                required property int index
                required property string name
                required property string value
                width: ListView.view ? ListView.view.width : 0
                height: 24
                color: line.index % 2 === 0 ? "#3B3B43" : "#2F2F37"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideLeft
                        text: line.name
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        elide: Text.ElideRight
                        text: line.value
                    }
                }
            }
            BusyIndicator {
                objectName: "busy"
                anchors.centerIn: parent
                running: dialog.model !== null && dialog.model.refreshing
                visible: running
            }
            Label {
                objectName: "failedText"
                anchors.centerIn: parent
                visible: dialog.finished && !dialog.model.status
                text: qsTr("Failed to query information")
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: dialog.described
                onClicked: saveDialog.open()
            }
            Button {
                objectName: "doneButton"
                text: qsTr("Done")
                onClicked: dialog.close()
            }
        }
    }

    WidgetFileDialog {
        id: saveDialog
        title: qsTr("Select text File")
        // The standard folders, as a plain object.
        readonly property var folders: shortcuts
        folder: folders.documents
        selectExisting: false
        nameFilters: [qsTr("Text files") + " (*.txt)", qsTr("All files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: {
            if (dialog.model !== null)
                dialog.model.save(fileUrl)
        }
    }
}

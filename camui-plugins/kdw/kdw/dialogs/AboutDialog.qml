// The camera's About box: what the camera says about itself as name and value rows, which "Save..."
// writes into a text file. Every opening gathers the rows again.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
import Vurkware.tyxui 1.0

Dialog {
    id: dialog
    // The camera model's AboutModel.
    property var aboutModel: null
    // The camera's model name: the value of the first row, which every refresh gives.
    readonly property var firstRow: aboutModel !== null && aboutModel.nameValueListModel !== null
                                    ? aboutModel.nameValueListModel.at(0) : null
    readonly property string modelName: firstRow !== null ? firstRow.value : ""

    title: qsTr("About")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 500
    height: Math.max((parent ? parent.height : 464) - 64, 400)

    onOpened: {
        if (aboutModel !== null)
            aboutModel.refresh()
    }
    onVisibleChanged: {
        if (visible)
            resizer.pushMinSize(Qt.size(width + 64, height + 64))
        else
            resizer.popMinSize()
    }

    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.centerIn: parent
        running: dialog.aboutModel !== null && dialog.aboutModel.refreshing
        visible: running
    }

    ColumnLayout {
        objectName: "content"
        anchors.fill: parent
        spacing: 6
        visible: dialog.aboutModel !== null && dialog.aboutModel.hasRefreshed

        Label {
            objectName: "heading"
            Layout.fillWidth: true
            font.pixelSize: 24
            text: qsTr("%1 Cam Panel").arg(dialog.modelName)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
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
            id: list
            objectName: "aboutList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.aboutModel !== null ? dialog.aboutModel.nameValueListModel : null
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "aboutRow" + index
                width: ListView.view.width
                implicitHeight: Math.max(nameLabel.implicitHeight, valueLabel.implicitHeight) + 6
                color: Qt.darker("#666666", row.index % 2 === 0 ? 1.2 : 1.3)
                Label {
                    id: nameLabel
                    objectName: "nameLabel"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width / 2 - 5
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: row.modelData.name
                }
                Label {
                    id: valueLabel
                    objectName: "valueLabel"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width / 2 - 5
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: row.modelData.value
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
                text: qsTr("Save...")
                onClicked: saveFileDialog.open()
            }
            Button {
                objectName: "closeButton"
                text: qsTr("Close")
                onClicked: dialog.close()
            }
        }
    }

    WidgetFileDialog {
        id: saveFileDialog
        objectName: "saveFileDialog"
        title: qsTr("Select File")
        folder: dialog.aboutModel !== null ? dialog.aboutModel.lastDirectory : ""
        selectExisting: false
        nameFilters: [qsTr("Text Files") + " (*.txt)", qsTr("All Files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: {
            dialog.aboutModel.lastDirectory = folder
            dialog.aboutModel.saveTextFile(fileUrl.toString())
        }
    }
}

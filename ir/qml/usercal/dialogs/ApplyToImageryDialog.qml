// The batch apply of the calibration to a queue of imagery files.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    property var editor: null
    readonly property var batch: model ? model.batchApply : null
    readonly property bool applying: batch !== null && batch.applying === true
    title: qsTr("Apply Calibration To Imagery Files")
    wantedWidth: 900
    wantedHeight: 600
    ColumnLayout {
        anchors.fill: parent
        Label {
            text: qsTr("Queue")
            font.bold: true
        }
        ListView {
            id: queue
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.batch ? dialog.batch.entries : null
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: ListView.view.width
                text: (dialog.editor ? dialog.editor.toLocalPath(modelData.url) : modelData.url) + "  " + modelData.status
                highlighted: ListView.isCurrentItem
                onClicked: queue.currentIndex = index
            }
            Label {
                anchors.centerIn: parent
                visible: queue.count === 0
                text: qsTr("No files in the queue")
            }
        }
        RowLayout {
            Button {
                text: qsTr("Add Files")
                enabled: !dialog.applying
                onClicked: filesChooser.open()
            }
            Button {
                text: qsTr("Remove")
                enabled: !dialog.applying && queue.currentIndex >= 0
                onClicked: dialog.batch.remove(queue.currentIndex)
            }
            Button {
                text: qsTr("Remove All")
                enabled: !dialog.applying
                onClicked: dialog.batch.removeAll()
            }
            Label {
                text: dialog.batch ? dialog.batch.succeeded + "  " + qsTr("%1 failed").arg(dialog.batch.failed) : ""
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Apply To Files")
            visible: !dialog.applying
            onClicked: dialog.batch.start()
        }
        Button {
            text: qsTr("Stop")
            visible: dialog.applying
            onClicked: dialog.batch.cancel()
        }
        Button {
            text: qsTr("Close")
            enabled: !dialog.applying
            onClicked: dialog.close()
        }
    }
    FileChooser {
        id: filesChooser
        editor: dialog.editor
        selectMultiple: true
        title: qsTr("Select Files To Receive Calibration")
        nameFilters: [qsTr("Imagery Files") + " (*.qfmov *.qfimg *.zdq *.seq)", qsTr("All Files") + " (*)"]
        onAccepted: dialog.batch.addMultiple(fileUrls)
    }
}

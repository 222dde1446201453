// How a batch download ended: the entries that succeeded, failed and did not start, each with its
// count and status icon, dimmed when there are none.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

Dialog {
    id: dialog
    // The BatchDownloadModel whose counts are shown.
    property var model: null
    title: qsTr("Batch Download Results")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 320

    component CountRow: RowLayout {
        id: countRow
        property int status: 0
        property string label
        property int count: 0
        Layout.fillWidth: true
        opacity: countRow.count === 0 ? 0.4 : 1.0
        BatchDownloadStatusIcon {
            status: countRow.status
        }
        Label {
            Layout.fillWidth: true
            text: countRow.label
        }
        Label {
            objectName: "count"
            text: countRow.count
        }
    }

    ColumnLayout {
        anchors.fill: parent
        CountRow {
            objectName: "succeeded"
            status: 7
            label: qsTr("Succeeded")
            count: dialog.model !== null ? dialog.model.itemsSucceeded : 0
        }
        CountRow {
            objectName: "failed"
            status: 6
            label: qsTr("Failed")
            count: dialog.model !== null ? dialog.model.itemsFailed : 0
        }
        CountRow {
            objectName: "notStarted"
            status: 0
            label: qsTr("Not Started")
            count: dialog.model !== null ? dialog.model.itemsNotStarted : 0
        }
    }

    footer: Rectangle {
        implicitHeight: 40
        color: "#22222b"
        Button {
            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            onClicked: dialog.accept()
        }
    }
}

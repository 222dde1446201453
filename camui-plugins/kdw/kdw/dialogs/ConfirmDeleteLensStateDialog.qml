// Asks before the selected lens state (`currentName`) is deleted; on accept the model deletes it.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog

    property var tabModel: null
    property var scrollParent: null
    property string currentName: ""

    title: qsTr("Confirm")
    width: 300
    modal: true
    closePolicy: Popup.CloseOnEscape

    onAccepted: {
        if (tabModel)
            tabModel.deleteLensState(currentName)
    }

    ColumnLayout {
        anchors.fill: parent
        Label { text: qsTr("Delete this lens state?") }
        Label {
            objectName: "nameLabel"
            text: dialog.currentName
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.topMargin: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "deleteButton"
                text: qsTr("Delete")
                onClicked: dialog.accept()
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
        }
    }
}

// A message with one button, which accepts the dialog (emits accepted()).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog

    property string text: ""
    property string closeButtonText: qsTr("OK")

    width: 400
    modal: true
    closePolicy: Popup.CloseOnEscape

    ColumnLayout {
        anchors.fill: parent
        Label {
            objectName: "textLabel"
            text: dialog.text
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.topMargin: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "closeButton"
                text: dialog.closeButtonText
                onClicked: dialog.accept()
            }
        }
    }
}

// A message dialog titled "Error" with one "OK" button.
import QtQuick
import QtQuick.Controls
import "../controls"

EditorDialog {
    id: dialog
    property alias text: message.text
    title: qsTr("Error")
    wantedHeight: 180
    Label {
        id: message
        objectName: "errorText"
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("OK")
            onClicked: dialog.accept()
        }
    }
}

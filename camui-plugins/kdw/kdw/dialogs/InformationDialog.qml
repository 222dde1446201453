// A message with one closing button; the user sets the title, the text and, where it wants
// another than "Close", the button's text. The button accepts.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property alias text: message.text
    property alias closeButtonText: closeButton.text
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 400
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 100 }
    }

    Label {
        id: message
        objectName: "message"
        width: parent.width
        padding: 5
        color: "white"
        font.pixelSize: 13
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }

    footer: Rectangle {
        implicitHeight: 40
        color: "#22222b"
        Button {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 10
            rightPadding: 10
            font.pixelSize: 13
            text: qsTr("Close")
            onClicked: dialog.accept()
        }
    }
}

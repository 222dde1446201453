// A question with a confirming and a denying button, whose texts the user sets (there are no
// defaults); confirming accepts, denying rejects.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property alias text: message.text
    property alias confirmButtonText: confirmButton.text
    property alias denyButtonText: denyButton.text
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
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            rightPadding: 8
            Button {
                id: confirmButton
                objectName: "confirmButton"
                leftPadding: 10
                rightPadding: 10
                font.pixelSize: 13
                onClicked: dialog.accept()
            }
            Button {
                id: denyButton
                objectName: "denyButton"
                leftPadding: 10
                rightPadding: 10
                font.pixelSize: 13
                onClicked: dialog.reject()
            }
        }
    }
}

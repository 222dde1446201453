// A notice with the button "OK", titled with the suite's name unless the user sets another
// title; it also closes on Escape and on a click outside it. The button accepts.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property alias text: message.text
    title: "Vurk Quorvel"
    modal: true
    dim: true
    anchors.centerIn: parent
    width: 300
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 150 }
    }

    Label {
        id: message
        objectName: "message"
        width: parent.width
        padding: 5
        color: "white"
        font.pixelSize: 14
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }

    footer: Rectangle {
        implicitHeight: 40
        color: "#22222b"
        Button {
            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 10
            rightPadding: 10
            font.pixelSize: 14
            text: qsTr("OK")
            onClicked: dialog.accept()
        }
    }
}

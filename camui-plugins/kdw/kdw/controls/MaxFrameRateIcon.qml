// The maximum-frame-rate icon: an upward arrow under a bar, in a thin frame.
import QtQuick 2.12

Item {
    id: icon

    property color innerIconColor: "#5b5b5b"
    property color outerBorderColor: "#5b5b5b"
    // The host's icon font.
    // qmllint disable unqualified
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified

    implicitWidth: 28
    implicitHeight: 32
    width: 28
    height: 32

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: icon.outerBorderColor
    }
    Rectangle {
        x: 5
        y: 5
        width: icon.width - 10
        height: 3
        color: icon.innerIconColor
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 9
        text: "\uf062"
        font.family: icon.iconFamily
        font.pixelSize: 18
        color: icon.innerIconColor
    }
}

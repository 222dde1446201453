// The strip a tab shows while no camera is connected.
import QtQuick 2.12
import QtQuick.Controls 2.12

Rectangle {
    color: "#ff6a00"
    border.width: 1
    radius: 6
    implicitHeight: 40
    implicitWidth: 240

    Label {
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: qsTr("No camera connected")
        font.pixelSize: 16
        color: "black"
    }
}

// The title of a group inside a panel, underlined across the layout's width.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Label {
    font.pixelSize: 14
    Layout.fillWidth: true
    Layout.topMargin: 5
    Layout.bottomMargin: 5
    Layout.preferredHeight: 20
    verticalAlignment: Text.AlignVCenter

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "grey"
    }
}

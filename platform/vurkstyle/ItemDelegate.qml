// A row of a list: the highlighted row on the bars' colour with the accent bar at its left and
// its text in the highlighted blue; a pressed row on the lighter panel colour.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ItemDelegate {
    id: control

    palette.highlightedText: "#5AABFF"

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        visible: control.down || control.highlighted || control.visualFocus
        color: control.down ? "#48484F" : "#22222B"

        HighlightBar {
            visible: control.highlighted
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 4
        }
    }
}

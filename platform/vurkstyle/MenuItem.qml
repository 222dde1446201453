// An entry of a menu: highlighted on the bars' colour with the accent bar at its left and its
// text in the highlighted blue.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.MenuItem {
    id: control

    palette.windowText: control.highlighted ? "#5AABFF" : "#FAFAFA"

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        x: 1
        y: 1
        width: control.width - 2
        height: control.height - 2
        color: control.down ? "#48484F" : control.highlighted ? "#22222B" : "transparent"

        HighlightBar {
            visible: control.highlighted
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 4
        }
    }
}

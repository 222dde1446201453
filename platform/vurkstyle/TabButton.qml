// A tab: on the bars' colour, the current one on the popups' colour with the accent bar along
// its bottom and its text in the highlighted blue.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.TabButton {
    id: control

    palette.windowText: "#5AABFF"
    palette.brightText: "#FAFAFA"

    background: Rectangle {
        implicitHeight: 40
        color: control.down ? "#48484F" : control.checked ? "#2F2F37" : "#22222B"

        HighlightBar {
            visible: control.checked
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
        }
    }
}

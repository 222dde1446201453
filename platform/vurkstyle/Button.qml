// The button of the "vurkstyle" style: the Basic button on a panel colour of its own ("#48484F",
// darker while pressed), with the window's light text, so that a program's screenshot tells the
// two styles apart.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Button {
    id: control

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        visible: !control.flat || control.down || control.checked || control.highlighted
        radius: 3
        color: control.down ? "#2F2F37" : "#48484F"
        border.color: control.palette.highlight
        border.width: control.visualFocus ? 2 : 0
    }
}

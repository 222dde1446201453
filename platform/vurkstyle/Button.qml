// The button of the "vurkstyle" Qt Quick Controls style: the Basic button with a background of
// its own colour (blue-grey, darker while pressed), so that a program's screenshot tells the
// two styles apart. Everything else of the style is Basic's.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Button {
    id: control

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        visible: !control.flat || control.down || control.checked || control.highlighted
        radius: 3
        color: control.down ? "#5E8FB8" : "#8DB5D8"
        border.color: control.palette.highlight
        border.width: control.visualFocus ? 2 : 0
    }
}

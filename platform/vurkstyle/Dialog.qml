// A dialog on the popups' colour; its title and buttons' bars take the window's panel colour.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Dialog {
    background: Rectangle {
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

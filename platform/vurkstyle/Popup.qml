// A popup on the popups' colour.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Popup {
    background: Rectangle {
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

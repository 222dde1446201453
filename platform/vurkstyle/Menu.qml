// A menu on the popups' colour.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Menu {
    id: control

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

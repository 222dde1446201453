// A tab bar on the bars' colour, its tabs side by side without gaps (tabs sized to share the
// bar's width fill it exactly).
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.TabBar {
    spacing: 0
    background: Rectangle {
        color: "#22222B"
    }
}

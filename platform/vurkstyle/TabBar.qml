// A tab bar on the bars' colour.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.TabBar {
    background: Rectangle {
        color: "#22222B"
    }
}

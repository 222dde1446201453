// A tool tip on the popups' colour with the window's light text (the programs' attached tool
// tips are made outside any window's palette, so the colours are the style's own here).
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ToolTip {
    id: control

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: "#FAFAFA"
    }

    background: Rectangle {
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

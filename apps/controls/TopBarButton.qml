// A square button of the viewers' tool bar: dark, lighter while hovered, darkest while pressed;
// the label (a glyph or a short text) turns blue while highlighted.
import QtQuick
import QtQuick.Controls

Button {
    id: control
    font.pixelSize: 14
    hoverEnabled: true
    opacity: enabled ? 1.0 : 0.5

    contentItem: Label {
        text: control.text
        font: control.font
        color: control.highlighted ? "#5AABFF" : "#FAFAFA"
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: control.down ? "#171720" : control.hovered ? "#2F2F37" : "#22222B"
    }
}

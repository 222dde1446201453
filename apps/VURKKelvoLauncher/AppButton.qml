// A launcher button: a white square with a Font Awesome glyph (or, without a glyph, the small
// logo), the title above the description, on a light ground that lightens while hovered and
// darkens while pressed. The terminal glyph is shown inverted, white on black.
import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15

Button {
    id: control

    property string iconText: "\uf121"
    property string title
    property string desc
    readonly property bool invertColors: iconText === "\uf120"

    hoverEnabled: true

    contentItem: RowLayout {
        spacing: 8

        Rectangle {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 4
            color: control.invertColors ? "black" : "white"

            Text {
                anchors.centerIn: parent
                visible: control.iconText !== ""
                text: control.iconText
                font.family: "FontAwesome"
                font.pixelSize: 24
                color: control.invertColors ? "white" : "black"
            }
            Image {
                anchors.centerIn: parent
                visible: control.iconText === ""
                source: "images/vurk_24x24.png"
            }
        }
        ColumnLayout {
            spacing: 2
            Label {
                text: control.title
                font.bold: true
            }
            Label {
                text: control.desc
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }

    background: Rectangle {
        radius: 4
        color: control.down ? "#CFCFCF" : control.hovered ? "#F0F0F0" : "#E0E0E0"
    }
}

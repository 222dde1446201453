// A straight arrow pointing left, drawn in `color` within its designed size.
import QtQuick 2.12

Item {
    id: arrow
    property real designedWidth: 40
    property real designedHeight: 12
    property color color: "white"
    readonly property real headLength: Math.min(designedHeight, designedWidth / 2)

    implicitWidth: designedWidth
    implicitHeight: designedHeight

    Rectangle {
        x: arrow.headLength / 2
        anchors.verticalCenter: parent.verticalCenter
        width: arrow.designedWidth - x
        height: Math.max(1, arrow.designedHeight / 6)
        color: arrow.color
    }
    Canvas {
        id: head
        width: arrow.headLength
        height: arrow.designedHeight
        onPaint: {
            var context = getContext("2d")
            context.reset()
            context.fillStyle = arrow.color
            context.beginPath()
            context.moveTo(width, 0)
            context.lineTo(0, height / 2)
            context.lineTo(width, height)
            context.closePath()
            context.fill()
        }
        Connections {
            target: arrow
            function onColorChanged() { head.requestPaint() }
        }
    }
}

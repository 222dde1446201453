// A straight arrow pointing right, drawn in `color` within its designed size.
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
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: arrow.designedWidth - arrow.headLength / 2
        height: Math.max(1, arrow.designedHeight / 6)
        color: arrow.color
    }
    Canvas {
        id: head
        x: arrow.designedWidth - arrow.headLength
        width: arrow.headLength
        height: arrow.designedHeight
        onPaint: {
            var context = getContext("2d")
            context.reset()
            context.fillStyle = arrow.color
            context.beginPath()
            context.moveTo(0, 0)
            context.lineTo(width, height / 2)
            context.lineTo(0, height)
            context.closePath()
            context.fill()
        }
        Connections {
            target: arrow
            function onColorChanged() { head.requestPaint() }
        }
    }
}

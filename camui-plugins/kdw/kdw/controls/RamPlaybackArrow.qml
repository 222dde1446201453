// The recorder diagram's playback arrow, from the middle of the RAM icon over the detector to the
// application: a bar along the top, a stem down the full height at the left end, and at the right
// end a short stem with a downward head. Its size follows the diagram: three icons and two
// arrows 60 pixels wide with four gaps of 14 between them. A canvas draws it in `color` and
// draws it again when the colour changes.
import QtQuick 2.12

Item {
    id: arrow
    property color color: "#333333"

    width: 356
    height: 28
    implicitWidth: 356
    implicitHeight: 28

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            var context = getContext("2d")
            context.reset()
            context.fillStyle = arrow.color
            // The bar from x 30 to 328 and the left stem, 3 pixels thick.
            context.fillRect(30, 0, 298, 3)
            context.fillRect(30, 0, 3, height)
            // The right stem down to 13, centred on 328, and the head below it.
            context.fillRect(327, 0, 3, 13)
            context.beginPath()
            context.moveTo(319, 13)
            context.lineTo(337, 13)
            context.lineTo(328, 30)
            context.closePath()
            context.fill()
        }
        Connections {
            target: arrow
            function onColorChanged() { canvas.requestPaint() }
        }
    }
}

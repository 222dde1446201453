// The jog control: held, its position follows the mouse from -1 (left end) to 1 (right end) and
// springs back to 0 when released. `value` keeps the sign of the position and grows with it
// exponentially, so small moves give fine steps; a dead band around the centre gives exactly 0.
import QtQuick 2.12

MouseArea {
    id: slider

    property real visualPosition: 0
    // 10^0.01: powers below this count as the centre.
    readonly property real deadBand: Math.pow(10, 0.01)
    readonly property real value: valueAt(visualPosition)
    readonly property string imageSource: imageFor(value)

    implicitWidth: 200
    implicitHeight: 24
    width: 200
    height: 24
    opacity: enabled ? 1.0 : 0.5

    function positionAt(mouseX) {
        var span = width - 24
        if (span <= 0)
            return 0
        var position = ((mouseX - 12) / span) * 2 - 1
        return Math.max(-1, Math.min(1, position))
    }
    function valueAt(position) {
        var power = Math.pow(10, Math.abs(position))
        if (power < deadBand)
            return 0
        var magnitude = ((power - deadBand) / (10 - deadBand)) * 0.99 + 0.01
        return position < 0 ? -magnitude : magnitude
    }
    function imageFor(v) {
        var magnitude = Math.abs(v)
        if (magnitude === 0)
            return "qrc:///kdw/images/stop.png"
        if (magnitude < 0.25)
            return "qrc:///kdw/images/play1.png"
        if (magnitude < 0.75)
            return "qrc:///kdw/images/play2.png"
        return "qrc:///kdw/images/play3.png"
    }

    onPressed: function(mouse) { visualPosition = positionAt(mouse.x) }
    onPositionChanged: function(mouse) {
        if (pressed)
            visualPosition = positionAt(mouse.x)
    }
    onReleased: visualPosition = 0
    onCanceled: visualPosition = 0

    Rectangle {
        id: track
        x: 8
        width: slider.width - 16
        height: 8
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: "#48484F"
    }
    Rectangle {
        objectName: "bar"
        readonly property real centre: slider.width / 2
        readonly property real thumbCentre: 12 + (slider.visualPosition + 1) / 2 * (slider.width - 24)
        x: Math.min(centre, thumbCentre)
        width: Math.abs(thumbCentre - centre)
        height: 8
        anchors.verticalCenter: parent.verticalCenter
        color: "#1780EC"
    }
    Rectangle {
        id: thumb
        objectName: "thumb"
        x: (slider.visualPosition + 1) / 2 * (slider.width - 24)
        width: 24
        height: 24
        radius: 12
        color: slider.pressed ? "#E2E2E1" : "#F6F6F5"

        Image {
            id: thumbImage
            objectName: "thumbImage"
            anchors.centerIn: parent
            width: 16
            height: 16
            visible: slider.enabled
            source: slider.imageSource
            mirror: slider.value < 0
        }
    }
}

// A read-only bar that shows where `value` lies between `from` and `to` (either may be larger),
// with ten tick marks.
import QtQuick 2.12

Item {
    id: indicator

    property real value: 0
    property real from: 0
    property real to: 1
    readonly property real minValue: Math.min(from, to)
    readonly property real maxValue: Math.max(from, to)
    // Clamped to 0..1; 0 when the range is empty.
    readonly property real fraction: maxValue > minValue
                                     ? Math.max(0, Math.min(1, (value - minValue) / (maxValue - minValue))) : 0

    implicitWidth: 200
    implicitHeight: 24

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 8
        radius: 4
        color: "#48484F"
    }
    Repeater {
        model: 10
        Rectangle {
            id: tick
            required property int index
            width: 2
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            color: "#606060"
            // The ends, then eight marks over the middle nine tenths.
            readonly property real span: tick.parent ? tick.parent.width : 0
            x: tick.index === 0 ? 0
                                : (tick.index === 9 ? span - tick.width
                                                    : span * 0.05 + (tick.index - 0.5) * span * 0.9 / 8 - tick.width / 2)
        }
    }
    Image {
        id: thumb
        objectName: "thumb"
        source: "qrc:///kdw/images/focusIndicator.png"
        anchors.verticalCenter: parent.verticalCenter
        x: indicator.fraction * (indicator.width - width)
    }
}

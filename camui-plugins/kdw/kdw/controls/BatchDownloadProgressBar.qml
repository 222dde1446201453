// A thin progress bar across a batch row: 6 pixels high on a transparent background; when the
// progress is not known a block a tenth of the width moves to and fro.
import QtQuick 2.12

Item {
    id: bar
    // 0 to 1
    property real value: 0
    property bool indeterminate: false
    property real blockPosition: 0
    property real blockStep: 0.02
    implicitHeight: 6

    Rectangle {
        objectName: "bar"
        height: parent.height
        radius: 4
        color: "#1780EC"
        x: bar.indeterminate ? bar.blockPosition * bar.width : 0
        width: bar.indeterminate ? bar.width / 10 : Math.max(0, Math.min(1, bar.value)) * bar.width
    }
    Timer {
        interval: 50
        repeat: true
        running: bar.indeterminate && bar.visible
        onTriggered: {
            var next = bar.blockPosition + bar.blockStep
            if (next >= 0.9 || next <= 0) {
                next = Math.max(0, Math.min(0.9, next))
                bar.blockStep = -bar.blockStep
            }
            bar.blockPosition = next
        }
    }
}

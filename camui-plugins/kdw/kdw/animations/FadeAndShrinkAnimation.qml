// The fade-out of a removed row: its opacity and then its height fall to zero. Set `target`.
import QtQuick 2.12

SequentialAnimation {
    id: animation
    property Item target: null
    property int fadeDuration: 250
    property int shrinkDuration: 200

    NumberAnimation {
        target: animation.target
        property: "opacity"
        to: 0
        duration: animation.fadeDuration
    }
    NumberAnimation {
        target: animation.target
        property: "height"
        to: 0
        duration: animation.shrinkDuration
        easing.type: Easing.InOutQuad
    }
}

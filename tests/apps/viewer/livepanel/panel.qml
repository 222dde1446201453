// The camera-family panel of the live viewer's test: a fixed implicit size and the family model
// it read from the loader that hosts it.
import QtQuick

Rectangle {
    implicitWidth: 210
    implicitHeight: 130
    color: "#C4D9F1"
    readonly property var familyModel: cameraModel
}

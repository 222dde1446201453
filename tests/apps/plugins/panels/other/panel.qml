// The other panel of the camera panel's tests: the family's name and connection, one button per
// camera kind of the stand-alone model (the kind choice) and a button that searches and connects
// the first camera found. It logs where it was loaded from and each change of the connection.
import QtQuick
import QtQuick.Controls

Rectangle {
    id: root
    implicitWidth: 400
    implicitHeight: 200
    color: "#F1D9C4"
    readonly property var host: typeof standaloneModel === "undefined" ? null : standaloneModel
    readonly property var familyModel: cameraModel
    readonly property string loadedFrom: parent && parent.source ? parent.source.toString() : ""

    // Dark on the panel's own light ground, whatever the programs' style draws its texts in.
    Label {
        x: 10
        y: 10
        height: 20
        color: "#202020"
        text: "Test panel other" + (root.familyModel && root.familyModel.connected ? ", connected" : "")
    }
    Repeater {
        model: root.host && root.host.canSelectController ? root.host.controllerDisplayNames : []
        Button {
            x: 10 + index * 160
            y: 40
            width: 150
            height: 40
            text: modelData
            highlighted: index === root.host.controllerIndex
            onClicked: root.host.controllerIndex = index
        }
    }
    Button {
        x: 10
        y: 90
        width: 150
        height: 40
        text: "Connect"
        enabled: root.host !== null && !root.host.connected
        onClicked: root.host.cameraFinder.scan()
    }
    Connections {
        target: root.host ? root.host.cameraFinder : null
        function onScanningChanged() {
            if (!root.host.cameraFinder.scanning && root.host.cameraFinder.cameras.size > 0)
                root.host.connect(root.host.cameraFinder.cameras.at(0))
        }
    }
    Connections {
        target: root.familyModel
        function onConnectedChanged() {
            console.log("test panel other connected " + root.familyModel.connected + " from " + root.loadedFrom)
        }
    }
    Component.onCompleted: console.log("test panel other loaded from " + loadedFrom + " standalone " + (host !== null))
}

// The Kdw camera view. The hosting view gives it the camera's model as `cameraModel`. Until the
// tabs are in place it names the connected camera.
import QtQuick 2.12
import QtQuick.Controls 2.12

Item {
    id: root
    implicitWidth: 480
    implicitHeight: 320

    Label {
        anchors.centerIn: parent
        text: cameraModel && cameraModel.connected ? cameraModel.model + " " + cameraModel.serial : qsTr("No camera connected")
    }
}

// The running minimum or maximum starts again from the next frame.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    Button {
        objectName: "resetButton"
        Layout.fillWidth: true
        text: qsTr("Reset")
        onClicked: filterModel.reset()
    }
}

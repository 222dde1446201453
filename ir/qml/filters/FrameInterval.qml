// The number of frames of the minimum or maximum interval, 2 to 16, and its restart.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

GridLayout {
    columns: 2
    Label {
        text: qsTr("Depth")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "depthBox"
        Layout.fillWidth: true
        model: ["2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
        currentIndex: filterModel.depth - 2
        onActivated: index => filterModel.depth = index + 2
    }
    Button {
        objectName: "resetButton"
        Layout.fillWidth: true
        Layout.columnSpan: 2
        text: qsTr("Reset")
        onClicked: filterModel.reset()
    }
}

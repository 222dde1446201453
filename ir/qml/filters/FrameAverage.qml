// The number of frames averaged, 2 to 16.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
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
}

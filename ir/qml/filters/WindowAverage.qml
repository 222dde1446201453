// The kernel size of the WindowAverage filter: 3x3 or 5x5.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    Label {
        text: qsTr("Kernel Size")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "kernelSizeBox"
        Layout.fillWidth: true
        model: [qsTr("3x3"), qsTr("5x5")]
        currentIndex: filterModel.kernelSize === 3 ? 0 : 1
        onActivated: index => filterModel.kernelSize = index === 0 ? 3 : 5
    }
}

// The number of previous frames whose scaled mean is subtracted, the scale factor and the
// restart.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

GridLayout {
    columns: 2
    Label {
        text: qsTr("Time")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "depthBox"
        Layout.fillWidth: true
        model: ["2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
        currentIndex: filterModel.depth - 2
        onActivated: index => filterModel.depth = index + 2
    }
    Label {
        text: qsTr("Scale Factor")
        Layout.minimumWidth: 96
    }
    Slider {
        objectName: "scaleFactorSlider"
        Layout.fillWidth: true
        from: 0.5
        to: 1.0
        value: filterModel.scaleFactor
        onMoved: filterModel.scaleFactor = value
    }
    Button {
        objectName: "resetButton"
        Layout.fillWidth: true
        Layout.columnSpan: 2
        text: qsTr("Reset")
        onClicked: filterModel.reset()
    }
}

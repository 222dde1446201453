// The delay in frames of the subtracted frame, 1 to 16, and the method.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

GridLayout {
    columns: 2
    Label {
        text: qsTr("Delay")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "delayBox"
        Layout.fillWidth: true
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
        currentIndex: filterModel.delay - 1
        onActivated: index => filterModel.delay = index + 1
    }
    Label {
        text: qsTr("Method")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "methodBox"
        Layout.fillWidth: true
        Layout.columnSpan: 1
        model: [qsTr("Relative"), qsTr("Absolute")]
        currentIndex: filterModel.isAbsolute ? 1 : 0
        onActivated: index => filterModel.isAbsolute = index === 1
    }
}

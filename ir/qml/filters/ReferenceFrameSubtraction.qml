// Grabbing the reference frame (the frame the filter last processed, so only for a filter in
// the chain) and the method.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

GridLayout {
    columns: 2
    Button {
        objectName: "grabButton"
        Layout.fillWidth: true
        Layout.columnSpan: 2
        Layout.preferredHeight: 40
        text: qsTr("Grab Reference")
        enabled: !filterModel.isDetached
        onClicked: filterModel.grabReference()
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

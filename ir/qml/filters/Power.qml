// The exponent of the power filter: -5 to 5 without 0 and 1, so index 5 is the exponent 2.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    Label {
        text: qsTr("Exponent")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "exponentBox"
        Layout.fillWidth: true
        model: ["-5", "-4", "-3", "-2", "-1", "2", "3", "4", "5"]
        currentIndex: filterModel.exponent < 0 ? filterModel.exponent + 5 : filterModel.exponent + 3
        onActivated: index => filterModel.exponent = index < 5 ? index - 5 : index - 3
    }
}

// The Gain setting: the value in the user's locale with two decimals, read back in the
// application's locale when editing finishes.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    Label {
        text: qsTr("Gain")
        Layout.minimumWidth: 96
    }
    TextField {
        objectName: "gainField"
        Layout.fillWidth: true
        text: filterModel.safeConvertFloatToLocaleString(filterModel.gain, 2)
        validator: DoubleValidator {}
        onEditingFinished: filterModel.gain = Number.fromLocaleString(Qt.locale(), text)
    }
}

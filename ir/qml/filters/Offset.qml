// The Offset setting: the value in the user's locale with two decimals, read back in the
// application's locale when editing finishes.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    Label {
        text: qsTr("Offset")
        Layout.minimumWidth: 96
    }
    TextField {
        objectName: "offsetField"
        Layout.fillWidth: true
        text: filterModel.safeConvertFloatToLocaleString(filterModel.offset, 2)
        validator: DoubleValidator {}
        onEditingFinished: filterModel.offset = Number.fromLocaleString(Qt.locale(), text)
    }
}

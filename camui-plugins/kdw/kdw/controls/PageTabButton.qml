// A tab of the main view's tab bar; its text turns blue while it is the current tab.
import QtQuick 2.12
import QtQuick.Controls 2.12

TabButton {
    id: control

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.checked ? "#5AABFF" : "#FAFAFA"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        elide: Text.ElideNone
    }
}

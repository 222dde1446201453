// The button that sets the maximum frame rate; it shows the maximum-frame-rate icon.
import QtQuick 2.12
import QtQuick.Controls 2.12

Button {
    id: button

    property color accentColor: "#18aae2"

    implicitWidth: 28
    implicitHeight: 32
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: qsTr("Set to Maximum Frame Rate")

    contentItem: MaxFrameRateIcon {
        innerIconColor: button.highlighted ? button.accentColor : "#cccccc"
        outerBorderColor: button.highlighted || button.hovered ? button.accentColor : "#cccccc"
    }
    background: Item {}
}

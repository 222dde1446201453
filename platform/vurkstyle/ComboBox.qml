// A combo box whose pop-up list lies on the popups' colour, its rows the style's item delegates
// (the current entry highlighted on the bars' colour, readable).
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ComboBox {
    id: control

    delegate: ItemDelegate {
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }

    popup.background: Rectangle {
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

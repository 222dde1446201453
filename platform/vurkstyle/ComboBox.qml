// A combo box whose pop-up list lies on the popups' colour, its rows the style's item delegates
// (the current entry highlighted on the bars' colour, readable). A choice too long for the box
// ends in an ellipsis, inside the box, rather than running past its edge; the list shows it whole.
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T

Basic.ComboBox {
    id: control

    contentItem: T.TextField {
        leftPadding: !control.mirrored ? 12 : control.editable && activeFocus ? 3 : 1
        rightPadding: control.mirrored ? 12 : control.editable && activeFocus ? 3 : 1
        topPadding: 6 - control.padding
        bottomPadding: 6 - control.padding

        // Only an editable box edits its text here; the choice of any other shows in the label,
        // whose whole width the box asks for.
        text: control.editable ? control.editText : ""
        implicitWidth: leftPadding + rightPadding + (control.editable ? contentWidth : choice.implicitWidth)
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse

        color: control.palette.text
        selectionColor: control.palette.highlight
        selectedTextColor: control.palette.highlightedText
        verticalAlignment: Text.AlignVCenter

        background: Rectangle {
            visible: control.enabled && control.editable && !control.flat
            border.width: parent && parent.activeFocus ? 2 : 1
            border.color: parent && parent.activeFocus ? control.palette.highlight : control.palette.button
            color: control.palette.base
        }
    }

    delegate: ItemDelegate {
        id: row
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled

        // An entry longer than the list is wide goes on over further lines of its row.
        contentItem: Text {
            text: row.text
            font: row.font
            color: row.highlighted ? row.palette.highlightedText : row.palette.text
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The choice of a box that is not editable, over the content's place; its own child, so that it
    // is as enabled as the box.
    Text {
        id: choice
        // The ellipsis is the box's way of saying that the list holds more of the choice.
        property bool elidesOnPurpose: true

        x: control.mirrored ? control.leftPadding + 1 : control.leftPadding + 12
        y: control.topPadding
        width: control.availableWidth - 13
        height: control.availableHeight
        visible: !control.editable
        text: control.displayText
        font: control.font
        color: control.palette.buttonText
        opacity: control.enabled ? 1 : 0.5
        elide: Text.ElideRight
        horizontalAlignment: control.mirrored ? Text.AlignRight : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    // Pressed, and while its list is open, the box darkens under its light text.
    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 40
        color: control.down ? "#22222B" : control.palette.button
        border.color: control.palette.highlight
        border.width: !control.editable && control.visualFocus ? 2 : 0
        visible: !control.flat || control.down
    }

    popup.background: Rectangle {
        color: "#2F2F37"
        border.color: "#48484F"
    }
}

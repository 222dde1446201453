// The name field of the lens-state dialogs. A name is 1 to 31 characters that start with a
// non-blank; blanks may follow but no other white space. Enter or Return with such a name emits
// submitted(); anything else is ignored, so the dialog stays open.
import QtQuick 2.12
import QtQuick.Controls 2.12

TextField {
    id: field

    readonly property bool nameValid: /^\S[\S ]{0,30}$/.test(text)

    signal submitted()

    selectByMouse: true
    color: nameValid || text.length === 0 ? "white" : "#ff6666"
    Keys.onReturnPressed: function(event) {
        if (field.nameValid)
            field.submitted()
        event.accepted = true
    }
    Keys.onEnterPressed: function(event) {
        if (field.nameValid)
            field.submitted()
        event.accepted = true
    }
}

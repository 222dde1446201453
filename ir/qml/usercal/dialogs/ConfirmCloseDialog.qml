// Asked before a dirty calibration's tab closes: save, discard, or keep the tab.
import QtQuick
import QtQuick.Controls
import "../controls"

EditorDialog {
    id: dialog
    signal saveChosen
    signal discardChosen
    title: qsTr("Confirm")
    wantedHeight: 180
    Label {
        text: qsTr("This calibration has unsaved changes.")
    }
    footer: DialogButtonBox {
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            onClicked: {
                dialog.close()
                dialog.saveChosen()
            }
        }
        Button {
            objectName: "dontSaveButton"
            text: qsTr("Don't Save")
            onClicked: {
                dialog.close()
                dialog.discardChosen()
            }
        }
        Button {
            objectName: "dontCloseButton"
            text: qsTr("Don't Close")
            onClicked: dialog.close()
        }
    }
}

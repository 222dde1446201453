// Renames the selected lens state. `currentName` is the name selected in the Setup tab; the field
// starts with it, and on accept the model renames that state to the typed name.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog

    property var tabModel: null
    property var scrollParent: null
    property string currentName: ""
    readonly property alias nameField: nameField

    title: qsTr("Rename Lens State")
    width: 300
    modal: true
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        nameField.text = currentName
        nameField.selectAll()
        nameField.forceActiveFocus()
    }
    onOpened: nameField.forceActiveFocus()
    onAccepted: {
        if (tabModel)
            tabModel.renameLensState(currentName, nameField.text)
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            Label { text: qsTr("Name:") }
            LensStateNameField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                onSubmitted: dialog.accept()
            }
        }
        RowLayout {
            Layout.topMargin: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: nameField.nameValid
                onClicked: dialog.accept()
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
        }
    }
}

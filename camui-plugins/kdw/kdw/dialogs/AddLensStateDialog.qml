// Names a new lens state made of the lens's current settings. `tabModel` is the Setup tab's
// model; on accept it adds the state under the typed name.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog

    property var tabModel: null
    property var scrollParent: null
    readonly property alias nameField: nameField

    title: qsTr("Add Lens State")
    width: 300
    modal: true
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        nameField.text = ""
        nameField.forceActiveFocus()
    }
    onOpened: nameField.forceActiveFocus()
    onAccepted: {
        if (tabModel)
            tabModel.addLensState(nameField.text)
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

// The dialog of the camera's stored states: managing them (rename, delete, upload, download), or
// choosing the name under which the current settings are saved or the state that is loaded. It
// lists the state model's entries; a click on a row selects it and copies its name into the name
// field, and every opening starts with no selection and an empty field.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
import Vurkware.tyxui 1.0

Dialog {
    id: dialog
    // The camera model's CameraStateModel.
    property var model: null
    // "manage", "save" or "load".
    property string mode: "manage"
    readonly property int selectedIndex: list.currentIndex
    readonly property bool selected: list.currentIndex >= 0
    readonly property bool transferring: model !== null && model.transferring
    readonly property string invalidNameText: qsTr("State name is not valid. They cannot contain these characters:")
                                              + "\n\n" + " / \\ : \" * ? < > |" + "\n\n"
                                              + qsTr("They must have at least one nonspace character and cannot start with a space character.")
    readonly property string overwriteText: qsTr("That state already exists.\n\nDo you want to overwrite it?")

    title: mode === "save" ? qsTr("Save State") : (mode === "load" ? qsTr("Load State") : qsTr("Manage States"))
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 500
    height: Math.max((parent ? parent.height : 464) - 64, 400)

    function entryAt(row) {
        return model !== null ? model.entries.at(row) : null
    }
    function selectRow(row) {
        var entry = entryAt(row)
        list.currentIndex = entry !== null ? row : -1
        nameField.text = entry !== null ? entry.name : ""
    }
    function showError(text) {
        errorDialog.text = text
        errorDialog.open()
    }
    // The overwrite warning; Yes runs action.
    function askOverwrite(action) {
        overwriteDialog.action = action
        overwriteDialog.open()
    }
    function save() {
        var name = nameField.text
        if (!model.stateNameValid(name)) {
            showError(invalidNameText)
        } else if (model.stateExists(name)) {
            askOverwrite(function() {
                dialog.model.saveStateAs(name)
                dialog.close()
            })
        } else {
            model.saveStateAs(name)
            close()
        }
    }
    function load() {
        model.loadState(nameField.text)
        close()
    }
    // The state name an upload of url gives: the file name without its last extension.
    function baseName(url) {
        var text = url.toString()
        var file = decodeURIComponent(text.substring(text.lastIndexOf("/") + 1))
        var dot = file.lastIndexOf(".")
        return dot >= 0 ? file.substring(0, dot) : file
    }
    function uploadChosen(url) {
        if (model.stateExists(baseName(url)))
            askOverwrite(function() { dialog.model.uploadState(url) })
        else
            model.uploadState(url)
    }
    function downloadChosen(url) {
        model.downloadState(nameField.text, url)
    }

    onVisibleChanged: {
        if (visible) {
            list.currentIndex = -1
            nameField.text = ""
            resizer.pushMinSize(Qt.size(width + 64, height + 64))
        } else {
            resizer.popMinSize()
        }
    }

    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }

    Connections {
        target: dialog.model
        function onTransferringChanged() {
            if (!dialog.model.transferring && !dialog.model.transferOk)
                dialog.showError(dialog.model.transferUpload ? qsTr("Failed to upload file.")
                                                             : qsTr("Failed to download file."))
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Label { Layout.fillWidth: true; Layout.preferredWidth: 3; font.bold: true; text: qsTr("Name") }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 2; font.bold: true; text: qsTr("Date") }
        }
        ListView {
            id: list
            objectName: "stateList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            model: dialog.model !== null ? dialog.model.entries : null
            // A row chosen by a click copies its name into the name field.
            onCurrentIndexChanged: {
                var entry = dialog.entryAt(currentIndex)
                if (entry !== null)
                    nameField.text = entry.name
            }
            highlight: Rectangle { color: "#1780EC"; opacity: 0.5 }
            highlightMoveDuration: 0
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "stateRow" + index
                width: ListView.view.width
                height: 28
                onClicked: row.ListView.view.currentIndex = row.index
                contentItem: RowLayout {
                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        elide: Text.ElideRight
                        text: row.modelData.name
                    }
                    Label {
                        objectName: "dateLabel"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        text: Qt.formatDateTime(row.modelData.date, "yyyy-MM-dd HH:mm")
                    }
                }
            }
            BusyIndicator {
                objectName: "listingIndicator"
                anchors.centerIn: parent
                running: dialog.model !== null && dialog.model.refreshing
                visible: running
            }
        }
        ProgressBar {
            objectName: "transferProgress"
            Layout.fillWidth: true
            from: 0
            to: 100
            value: dialog.model !== null ? dialog.model.progress : 0
            visible: dialog.transferring
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.mode !== "manage"
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                readOnly: dialog.mode === "load"
                onTextEdited: list.currentIndex = -1
            }
            Button {
                objectName: "actionButton"
                text: dialog.mode === "save" ? qsTr("Save") : qsTr("Load")
                enabled: nameField.text !== ""
                onClicked: dialog.mode === "save" ? dialog.save() : dialog.load()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "renameButton"
                text: qsTr("Rename")
                enabled: dialog.selected
                onClicked: {
                    renameDialog.oldName = nameField.text
                    renameDialog.open()
                }
            }
            Button {
                objectName: "deleteButton"
                text: qsTr("Delete")
                enabled: dialog.selected
                onClicked: {
                    deleteDialog.name = nameField.text
                    deleteDialog.open()
                }
            }
            Button {
                objectName: "uploadButton"
                text: qsTr("Upload")
                onClicked: uploadFileDialog.open()
            }
            Button {
                objectName: "downloadButton"
                text: qsTr("Download")
                enabled: dialog.selected
                onClicked: {
                    downloadFileDialog.defaultName = nameField.text
                    downloadFileDialog.open()
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "doneButton"
                text: dialog.mode === "manage" ? qsTr("Done") : qsTr("Cancel")
                onClicked: dialog.close()
            }
        }
    }

    Dialog {
        id: errorDialog
        objectName: "errorDialog"
        property string text: ""
        title: qsTr("Error")
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Ok
        width: Math.min(460, dialog.width)
        Label {
            objectName: "errorText"
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            text: errorDialog.text
        }
    }

    Dialog {
        id: overwriteDialog
        objectName: "overwriteDialog"
        property var action: null
        title: qsTr("Warning")
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Yes | Dialog.No
        width: Math.min(460, dialog.width)
        Label {
            objectName: "overwriteText"
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            text: dialog.overwriteText
        }
        onAccepted: {
            var run = action
            action = null
            if (run)
                run()
        }
        onRejected: action = null
    }

    Dialog {
        id: renameDialog
        objectName: "renameDialog"
        property string oldName: ""
        title: qsTr("Rename State")
        modal: true
        anchors.centerIn: parent
        onAboutToShow: newNameField.text = oldName
        GridLayout {
            columns: 2
            Label { text: qsTr("Old Name") }
            TextField {
                objectName: "oldNameField"
                readOnly: true
                text: renameDialog.oldName
            }
            Label { text: qsTr("New Name") }
            TextField {
                id: newNameField
                objectName: "newNameField"
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "renameConfirmButton"
                text: qsTr("Rename")
                onClicked: {
                    if (!dialog.model.stateNameValid(newNameField.text)) {
                        dialog.showError(dialog.invalidNameText)
                        return
                    }
                    dialog.model.renameState(renameDialog.oldName, newNameField.text)
                    renameDialog.close()
                    dialog.selectRow(0)
                }
            }
            Button {
                text: qsTr("Cancel")
                onClicked: renameDialog.close()
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string name: ""
        title: qsTr("Delete State")
        modal: true
        anchors.centerIn: parent
        width: Math.min(460, dialog.width)
        Label {
            objectName: "deleteText"
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            text: qsTr("Are you sure you want to delete %1?").arg(deleteDialog.name)
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteConfirmButton"
                text: qsTr("Delete")
                onClicked: {
                    dialog.model.deleteState(deleteDialog.name)
                    deleteDialog.close()
                }
            }
            Button {
                text: qsTr("Cancel")
                onClicked: deleteDialog.close()
            }
        }
    }

    WidgetFileDialog {
        id: uploadFileDialog
        objectName: "uploadFileDialog"
        readonly property var folders: shortcuts
        title: qsTr("Select State File")
        folder: folders.documents
        selectExisting: true
        nameFilters: [qsTr("State files") + " (*.rsc)", qsTr("All files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: dialog.uploadChosen(fileUrl)
    }
    WidgetFileDialog {
        id: downloadFileDialog
        objectName: "downloadFileDialog"
        readonly property var folders: shortcuts
        title: qsTr("Select State File")
        folder: folders.documents
        selectExisting: false
        nameFilters: [qsTr("State files") + " (*.rsc)", qsTr("All files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: dialog.downloadChosen(fileUrl)
    }
}

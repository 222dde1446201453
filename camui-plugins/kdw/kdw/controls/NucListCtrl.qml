// The camera's NUC store as a list, with the free space, the progress of a transfer, the name of
// the NUC to save or load, and the buttons that rename, delete, upload and download NUCs. The mode
// says what it is used for: "manage" (no name field), "save" and "load" (a name field and the Save
// or Load button) and "new" (a name field alone, for the "Perform NUC" wizard).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0
import "../dialogs"

Item {
    id: ctrl
    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    property var nucList: camera ? camera.nucList : null
    property string mode: "manage"
    property string nucName: ""
    property alias currentIndex: list.currentIndex
    property alias nameText: nameField.text
    signal accepted()
    signal rejected()
    // The NUC information dialog shown last; it destroys itself when closed.
    property var infoDialog: null

    implicitWidth: 640
    implicitHeight: 400

    readonly property bool listing: nucList !== null && nucList.refreshing
    readonly property bool transferring: nucList !== null && nucList.transferring
    readonly property bool selected: list.currentIndex >= 0
    // A new NUC that only updates the offsets of the loaded one keeps that NUC's name.
    readonly property bool updateOffset: camera !== null && camera.nucProcess !== undefined
                                         && camera.nucProcess !== null && camera.nucProcess.nucType === 2

    readonly property string invalidNameText: qsTr("NUC name is not valid. NUC names cannot contain:") + "\n"
                                              + "   / \\ : \" * ? < > |\n"
                                              + qsTr("must have at least one nonspace character and cannot start with a space character.")
    readonly property string noSpaceText: qsTr("There is not enough free space on the camera to save the NUC.") + "\n"
                                          + qsTr("Please backup and/or delete existing NUCs to free up space.")

    function showError(text) {
        messageDialog.title = qsTr("Error")
        messageDialog.text = text
        messageDialog.open()
    }
    function askOverwrite(mode, name, action) {
        overwriteDialog.mode = mode
        overwriteDialog.factory = nucList.isFactoryNuc(name)
        overwriteDialog.pending = {run: action}
        overwriteDialog.open()
    }
    function setName(name) {
        nameField.text = name
    }
    function acceptName() {
        ctrl.nucName = nameField.text
        ctrl.accepted()
    }
    // The checks before a NUC is stored under the name field's text: room for it, a valid name,
    // and, for a name in use, the overwrite warning, whose Yes runs action as no warning would.
    function checkNewName(action) {
        var name = nameField.text
        if (nucList.guessNucSize() >= nucList.freeSpace)
            showError(noSpaceText)
        else if (!nucList.nucNameValid(name))
            showError(invalidNameText)
        else if (nucList.nucExists(name))
            askOverwrite(mode === "save" ? "save" : "action", name, action)
        else
            action()
    }
    function performAction() {
        if (mode === "save")
            checkNewName(acceptName)
        else if (mode !== "manage" && mode !== "new")
            acceptName()
    }
    function selectRow(row) {
        list.currentIndex = row
        if (row >= 0)
            setName(nucList.nameAt(row))
    }
    // The chosen local file of an upload.
    function uploadChosen(url) {
        if (nucList.localFileSize(url) >= nucList.freeSpace) {
            showError(noSpaceText)
            return
        }
        var file = decodeURIComponent(url.toString().split("/").pop())
        var dot = file.lastIndexOf(".")
        var name = dot >= 0 ? file.substring(0, dot) : file
        if (nucList.nucExists(name)) {
            overwriteDialog.url = url
            askOverwrite("upload", name, null)
        } else {
            nucList.uploadNuc(url)
        }
    }
    function downloadChosen(url) {
        nucList.downloadNuc(nameField.text, url)
    }
    function openInfo(row) {
        var info = nucList.infoAt(row)
        if (info === null)
            return
        infoDialog = infoComponent.createObject(ctrl, {objectName: "nucInfoDialog", model: info,
                                                       destroyOnClose: true})
        infoDialog.open()
    }

    Connections {
        target: ctrl.nucList
        function onTransferringChanged() {
            if (!ctrl.nucList.transferring && !ctrl.nucList.transferOk)
                ctrl.showError(ctrl.nucList.transferUpload ? qsTr("Failed to upload file.")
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
            Label {
                Layout.preferredWidth: 32
                font.family: ctrl.iconFamily
                text: ctrl.iconFamily !== "" ? "\uf05a" : "i"
            }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 3; font.bold: true; text: qsTr("Name") }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 2; font.bold: true; text: qsTr("Window") }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 2; font.bold: true; text: qsTr("Int Time") }
            Label { Layout.fillWidth: true; Layout.preferredWidth: 3; font.bold: true; text: qsTr("Date") }
        }
        ListView {
            id: list
            objectName: "nucListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            model: ctrl.nucList
            onCurrentIndexChanged: {
                if (currentIndex >= 0 && ctrl.nucList !== null)
                    ctrl.setName(ctrl.nucList.nameAt(currentIndex))
            }
            highlight: Rectangle { color: "#1780EC"; opacity: 0.5 }
            highlightMoveDuration: 0
            // What the rows reach of the control.
            property var control: ctrl
            delegate: NucListRow {}
            BusyIndicator {
                objectName: "listingIndicator"
                anchors.centerIn: parent
                running: ctrl.listing
                visible: running
            }
        }
        Label {
            objectName: "freeSpaceLabel"
            text: qsTr("Camera Free Space: %1").arg(ctrl.nucList !== null ? ctrl.nucList.freeSpaceString : "")
        }
        ProgressBar {
            objectName: "transferProgress"
            Layout.fillWidth: true
            from: 0
            to: 100
            value: ctrl.nucList !== null ? ctrl.nucList.progress : 0
            visible: ctrl.transferring
        }
        RowLayout {
            Layout.fillWidth: true
            visible: ctrl.mode !== "manage"
            Label { text: qsTr("Name:") }
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                enabled: !ctrl.updateOffset && !ctrl.listing
                readOnly: ctrl.mode === "load"
                onTextEdited: list.currentIndex = -1
            }
            Button {
                objectName: "actionButton"
                visible: ctrl.mode !== "new"
                text: ctrl.mode === "save" ? qsTr("Save") : qsTr("Load")
                enabled: nameField.text !== "" && !ctrl.listing
                onClicked: ctrl.performAction()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: ctrl.mode !== "new"
            Button {
                objectName: "renameButton"
                text: qsTr("Rename")
                enabled: ctrl.selected && !ctrl.transferring
                onClicked: {
                    renameDialog.oldName = nameField.text
                    renameDialog.open()
                }
            }
            Button {
                objectName: "deleteButton"
                text: qsTr("Delete")
                enabled: ctrl.selected && !ctrl.transferring
                onClicked: {
                    deleteDialog.name = nameField.text
                    deleteDialog.factory = ctrl.nucList.isFactoryNuc(nameField.text)
                    deleteDialog.open()
                }
            }
            Button {
                objectName: "uploadButton"
                text: qsTr("Upload")
                enabled: !ctrl.transferring
                onClicked: uploadFileDialog.open()
            }
            Button {
                objectName: "downloadButton"
                text: qsTr("Download")
                enabled: ctrl.selected && !ctrl.transferring
                onClicked: {
                    downloadFileDialog.defaultName = nameField.text
                    downloadFileDialog.open()
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "doneButton"
                text: ctrl.mode === "manage" ? qsTr("Done") : qsTr("Cancel")
                enabled: !ctrl.transferring
                onClicked: ctrl.rejected()
            }
        }
    }

    Component {
        id: infoComponent
        NucInfoDialog {}
    }

    Dialog {
        id: messageDialog
        objectName: "messageDialog"
        property string text: ""
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Ok
        width: Math.min(520, ctrl.width)
        Label {
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            objectName: "messageText"
            text: messageDialog.text
        }
    }

    Dialog {
        id: overwriteDialog
        objectName: "overwriteDialog"
        // "save": Yes accepts the name; "upload": Yes uploads url; otherwise Yes runs the pending
        // action.
        property string mode: "save"
        property bool factory: false
        // {run: the action} for the "action" mode.
        property var pending: ({})
        property string url: ""
        title: qsTr("Warning")
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Yes | Dialog.No
        width: Math.min(520, ctrl.width)
        Label {
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            objectName: "overwriteText"
            text: (overwriteDialog.factory ? qsTr("That NUC already exists and is a factory NUC.")
                                           : qsTr("That NUC already exists.")) + "\n\n"
                  + qsTr("Do you want to overwrite it?")
        }
        onAccepted: {
            if (mode === "save")
                ctrl.acceptName()
            else if (mode === "upload")
                ctrl.nucList.uploadNuc(url)
            else if (pending.run)
                pending.run()
        }
    }

    Dialog {
        id: renameDialog
        objectName: "renameDialog"
        property string oldName: ""
        title: qsTr("Rename NUC")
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
                    if (ctrl.nucList.nucNameValid(newNameField.text)) {
                        ctrl.nucList.renameNuc(renameDialog.oldName, newNameField.text)
                        renameDialog.close()
                    } else {
                        ctrl.showError(ctrl.invalidNameText)
                    }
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
        property bool factory: false
        title: qsTr("Delete NUC")
        modal: true
        anchors.centerIn: parent
        width: Math.min(520, ctrl.width)
        Label {
            width: parent ? parent.width : 0
            wrapMode: Text.WordWrap
            objectName: "deleteText"
            text: qsTr("Are you sure you want to delete %1?").arg(deleteDialog.name)
                  + (deleteDialog.factory
                     ? "\n\n" + qsTr("It is a factory NUC and deleting it may break your factory calibration.") : "")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteConfirmButton"
                text: qsTr("Delete")
                onClicked: {
                    ctrl.nucList.deleteNuc(deleteDialog.name)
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
        readonly property var folders: shortcuts
        title: qsTr("Select NUC File")
        folder: folders.documents
        selectExisting: true
        nameFilters: [qsTr("NUC files") + " (*.nuc)", qsTr("All files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: ctrl.uploadChosen(fileUrl)
    }
    WidgetFileDialog {
        id: downloadFileDialog
        readonly property var folders: shortcuts
        title: qsTr("Select NUC File")
        folder: folders.documents
        selectExisting: false
        nameFilters: [qsTr("NUC files") + " (*.nuc)", qsTr("All files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: ctrl.downloadChosen(fileUrl)
    }
}

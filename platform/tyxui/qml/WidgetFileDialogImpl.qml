// The presenting side of WidgetFileDialog: the C++ object fills these properties before open()
// and learns the outcome from finished().
import QtQuick
import QtQuick.Dialogs

QtObject {
    id: impl

    property var parentWindow: null
    property string title
    property url folder
    // WidgetFileDialog.EMode: 0 one existing file, 1 several, 2 a new file, 3 a folder.
    property int mode: 0
    property var nameFilters: []
    property int filterIndex: 0
    property url proposedFile

    signal finished(bool ok, var urls, url folderUrl, int filterIndex)

    readonly property FileDialog fileDialog: FileDialog {
        objectName: "tyxuiFileDialog"
        parentWindow: impl.parentWindow
        title: impl.title
        currentFolder: impl.folder
        nameFilters: impl.nameFilters
        fileMode: impl.mode === 1 ? FileDialog.OpenFiles : impl.mode === 2 ? FileDialog.SaveFile : FileDialog.OpenFile
        // A new file is saved, not opened; an empty label keeps the dialog's own "Open".
        acceptLabel: impl.mode === 2 ? "Save" : ""
        onAccepted: impl.finished(true, selectedFiles, currentFolder, selectedNameFilter.index)
        onRejected: impl.finished(false, [], currentFolder, selectedNameFilter.index)
    }

    readonly property FolderDialog folderDialog: FolderDialog {
        objectName: "tyxuiFolderDialog"
        parentWindow: impl.parentWindow
        title: impl.title
        currentFolder: impl.folder
        onAccepted: impl.finished(true, [selectedFolder], currentFolder, -1)
        onRejected: impl.finished(false, [], currentFolder, -1)
    }

    function open() {
        if (mode === 3) {
            folderDialog.open()
            return
        }
        fileDialog.selectedNameFilter.index = filterIndex
        if (mode === 2 && proposedFile.toString() !== "")
            fileDialog.selectedFile = proposedFile
        fileDialog.open()
    }

    function close() {
        fileDialog.close()
        folderDialog.close()
    }
}

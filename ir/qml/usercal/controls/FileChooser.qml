// The editor's file question: a file dialog that starts in, and updates, the editor's last used
// folder, and hands the chosen URL to `chosen`.
import QtQuick
import Vurkware.tyxui 1.0

WidgetFileDialog {
    id: chooser
    property var editor: null
    signal chosen(string url)
    folder: editor ? editor.lastFolder : ""
    onAccepted: {
        if (editor)
            editor.lastFolder = folder
        chosen(String(fileUrl))
    }
}

// Which preset of another calibration file to import into the destination preset.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    property var editor: null
    property string sourceUrl: ""
    property int destination: 0
    title: qsTr("Choose Source Preset")
    wantedHeight: 300
    onOpened: ranges.model = model ? model.readRangesFromCalFile(sourceUrl) : []
    ColumnLayout {
        Label {
            text: qsTr("Source:") + " " + (dialog.editor ? dialog.editor.toLocalPath(dialog.sourceUrl) : dialog.sourceUrl)
        }
        Label {
            text: qsTr("Choose a preset to import:")
        }
        ComboBox {
            id: ranges
            objectName: "sourceRanges"
            Layout.preferredWidth: 320
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Import")
            enabled: ranges.currentIndex >= 0
            onClicked: dialog.accept()
        }
        Button {
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
    onAccepted: {
        var ok = model.importPage(destination, sourceUrl, ranges.currentIndex)
        editor.showMessage(ok ? qsTr("Import successful") : qsTr("Import failed"), ok)
    }
}

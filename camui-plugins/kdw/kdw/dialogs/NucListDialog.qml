// The dialog of the camera's NUC store around one NucListCtrl: managing the store, or choosing the
// name under which a preset's NUC is saved or the NUC loaded into it. When the control accepts,
// the dialog takes its name, emits accepted() and closes; Done or Cancel rejects.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.12
import Vurkware.tyxui 1.0
import "../controls"

Dialog {
    id: dialog
    // The camera model's NucListModel.
    property var model: null
    // "manage", "save" or "load".
    property string mode: "manage"
    property int preset: -1
    property string nucName: ""
    readonly property alias control: control
    title: mode === "load" ? qsTr("Load NUC into Preset %1").arg(preset)
                           : (mode === "save" ? qsTr("Save NUC in Preset %1").arg(preset) : qsTr("Manage NUCs"))
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 664
    height: Math.max(400, (parent ? parent.height : 464) - 64)

    // Selects the row named nucName once no listing runs.
    function selectNamed() {
        for (var row = 0; row < model.rowCount(); ++row) {
            if (model.nameAt(row) === nucName) {
                control.selectRow(row)
                return
            }
        }
    }
    onAboutToShow: {
        control.setName(nucName)
        if (mode === "load") {
            control.currentIndex = -1
        } else if (mode === "save" && model !== null) {
            if (model.refreshing) {
                var list = model
                var once = function() {
                    list.refreshingChanged.disconnect(once)
                    dialog.selectNamed()
                }
                list.refreshingChanged.connect(once)
            } else {
                selectNamed()
            }
        }
    }
    onVisibleChanged: {
        if (visible)
            resizer.pushMinSize(Qt.size(width + 64, height + 64))
        else
            resizer.popMinSize()
    }

    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }

    NucListCtrl {
        id: control
        objectName: "nucListCtrl"
        anchors.fill: parent
        nucList: dialog.model
        mode: dialog.mode
        onAccepted: {
            dialog.nucName = control.nucName
            dialog.accept()
        }
        onRejected: dialog.reject()
    }
}

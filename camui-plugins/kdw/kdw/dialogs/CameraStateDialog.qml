// The dialog of the camera's stored states. Opened by the camera view on the window's overlay; its contents come with its model's views.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property var model: null
    // "save", "load" or "manage".
    property string mode: "load"
    title: mode === "save" ? qsTr("Save State As") : (mode === "manage" ? qsTr("Manage States") : qsTr("Load State"))
    modal: true
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}

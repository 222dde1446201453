// The dialog of the camera's NUC store. Opened by the camera view on the window's overlay; its contents come with its model's views.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property var model: null
    title: qsTr("NUCs")
    modal: true
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}

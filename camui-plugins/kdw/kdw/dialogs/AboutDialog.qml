// The camera's About dialog. Opened by the camera view on the window's overlay; its contents come with its model's views.
import QtQuick 2.12
import QtQuick.Controls 2.12

Dialog {
    id: dialog
    property var aboutModel: null
    title: qsTr("About")
    modal: true
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}

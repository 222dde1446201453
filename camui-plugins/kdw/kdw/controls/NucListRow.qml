// One row of the NUC list: the info button, the name, the window, the integration time and the
// date. A click selects the row; a double click selects it and runs the list's save or load.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: row
    required property int index
    // The row's roles (name, width, height, intTime, infoOk, date).
    required property var model
    // The list, and through it the NucListCtrl the row belongs to.
    readonly property var view: ListView.view
    readonly property var control: view ? view.control : null
    readonly property string iconFamily: control ? control.iconFamily : ""
    width: view ? view.width : 0
    height: 28

    MouseArea {
        anchors.fill: parent
        onClicked: row.control.selectRow(row.index)
        onDoubleClicked: {
            row.control.selectRow(row.index)
            row.control.performAction()
        }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        ToolButton {
            objectName: "infoButton"
            Layout.preferredWidth: 32
            font.family: row.iconFamily
            text: row.iconFamily !== "" ? "\uf05a" : "i"
            enabled: row.model.infoOk
            onClicked: row.control.openInfo(row.index)
        }
        Label {
            objectName: "nameText"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            elide: Text.ElideRight
            text: row.model.name
        }
        Label {
            objectName: "windowText"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: row.model.infoOk ? row.model.width + "x" + row.model.height : ""
        }
        Label {
            objectName: "intTimeText"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: row.model.infoOk ? Number(row.model.intTime).toLocaleString(Qt.locale(), "f", 6) + " ms" : ""
        }
        Label {
            objectName: "dateText"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            text: Qt.formatDateTime(row.model.date, "yyyy-MM-dd HH:mm")
        }
    }
}

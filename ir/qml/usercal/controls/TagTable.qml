// A table of SAF tags (name and value) with its "Add Tag" button; a row's button asks to edit it.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ColumnLayout {
    id: table
    property string title: ""
    property var tags: null
    signal addRequested
    signal editRequested(int index)

    RowLayout {
        Label {
            color: "white"
            font.bold: true
            text: table.title
        }
        Button {
            text: qsTr("Add Tag")
            onClicked: table.addRequested()
        }
    }
    Repeater {
        model: table.tags ? table.tags.size : 0
        delegate: RowLayout {
            id: tagRow
            required property int index
            Label {
                Layout.fillWidth: true
                color: "white"
                text: table.tags.nameAt(tagRow.index) + " = " + table.tags.valueAt(tagRow.index)
            }
            Button {
                objectName: "editTag" + tagRow.index
                text: qsTr("Edit")
                onClicked: table.editRequested(tagRow.index)
            }
        }
    }
    Label {
        visible: !table.tags || table.tags.size === 0
        color: "gray"
        text: qsTr("No additional tags")
    }
}

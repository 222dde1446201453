// A table of SAF tags (name and value) with its "Add Tag" button.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ColumnLayout {
    id: table
    property string title: ""
    property var tags: null
    signal addRequested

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
        delegate: Label {
            required property int index
            color: "white"
            text: table.tags.nameAt(index) + " = " + table.tags.valueAt(index)
        }
    }
    Label {
        visible: !table.tags || table.tags.size === 0
        color: "gray"
        text: qsTr("No additional tags")
    }
}

// Adds or edits one SAF tag of all presets or of one preset: a predefined tag from the look-up
// list (with a filter) or a user-defined one, and its value.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

EditorDialog {
    id: dialog
    property var model: null
    property var tags: null
    property int preset: -1
    property int tagIndex: -1
    readonly property var lookup: model ? model.safTagsLookupListModel : null
    title: (tagIndex >= 0 ? qsTr("Edit Tag - ") : qsTr("Add Tag - "))
           + (preset < 0 ? qsTr("All Presets") : qsTr("Preset %1").arg(preset + 1))
    wantedWidth: 900
    wantedHeight: 640

    function openFor(list, page, caption) {
        tags = list
        preset = page
        tagIndex = -1
        nameField.text = ""
        valueField.text = ""
        open()
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            RadioButton {
                id: predefined
                text: qsTr("Predefined")
                checked: true
            }
            RadioButton {
                text: qsTr("User Defined")
            }
        }
        RowLayout {
            visible: predefined.checked
            TextField {
                id: filter
                placeholderText: qsTr("Filter")
            }
            Button {
                text: qsTr("Clear Filter")
                onClicked: filter.text = ""
            }
        }
        Row {
            visible: predefined.checked
            spacing: 8
            Repeater {
                model: [qsTr("Tag"), qsTr("Units"), qsTr("Data Type"), qsTr("Parameters"), qsTr("Suggested")]
                delegate: Label {
                    required property string modelData
                    width: 150
                    font.bold: true
                    text: modelData
                }
            }
        }
        ListView {
            id: lookupList
            visible: predefined.checked
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.lookup
            delegate: ItemDelegate {
                required property var model
                width: ListView.view.width
                text: model.display !== undefined ? model.display : ""
                onClicked: nameField.text = text
            }
            Label {
                anchors.centerIn: parent
                visible: lookupList.count === 0
                text: qsTr("No tags match the filter text.")
            }
        }
        GridLayout {
            columns: 2
            Label {
                text: qsTr("Tag")
            }
            TextField {
                id: nameField
                objectName: "tagName"
                readOnly: predefined.checked
            }
            Label {
                text: qsTr("Value")
            }
            TextField {
                id: valueField
                objectName: "tagValue"
            }
        }
        Label {
            visible: false
            text: qsTr("This tag can only be set on a specific preset, not All Presets.")
        }
        Label {
            visible: false
            text: qsTr("This tag should be set using the switch on the SAF Tags panel.")
        }
    }
    footer: DialogButtonBox {
        Button {
            text: qsTr("Save")
            enabled: nameField.text !== ""
            onClicked: dialog.accept()
        }
        Button {
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
    onAccepted: tags.addOrReplace(nameField.text, valueField.text)
}

// Adds or edits one SAF tag of all presets or of one preset: a predefined tag from the look-up
// list (with a filter) or a user-defined one, and its value. Tags that belong to one preset, or
// that the SAF Tags panel sets with its switches, are refused with a note.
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
    readonly property bool allPresets: preset < 0
    // The definitions offered: those of all presets or of one preset, filtered when a filter is set.
    readonly property var definitions: !lookup ? null : allPresets
        ? (lookup.filterText === "" ? lookup.allPresetsTagDefListModel : lookup.allFilteredListModel)
        : (lookup.filterText === "" ? lookup.specPresetTagDefListModel : lookup.specFilteredListModel)
    readonly property var definition: definitionFor(nameField.text, allPresets)
    readonly property bool onlyForOnePreset: allPresets && definitionFor(nameField.text, false) !== null
    readonly property bool setBySwitch: definition !== null && !definition.settable
    title: (tagIndex >= 0 ? qsTr("Edit Tag - ") : qsTr("Add Tag - "))
           + (preset < 0 ? qsTr("All Presets") : qsTr("Preset %1").arg(preset + 1))
    wantedWidth: 900
    wantedHeight: 640

    // Opens for a new tag of `list`, or with `index` for that row of it.
    function openFor(list, page, caption, index) {
        tags = list
        preset = page
        tagIndex = index !== undefined ? index : -1
        nameField.text = tagIndex >= 0 ? list.nameAt(tagIndex) : ""
        valueField.text = tagIndex >= 0 ? list.valueAt(tagIndex) : ""
        if (lookup)
            lookup.filterText = ""
        if (tagIndex >= 0 && definition === null && !onlyForOnePreset)
            userDefined.checked = true
        else
            predefined.checked = true
        open()
    }
    // The definition a tag name belongs to in the list of all presets or of one preset: its own
    // name, or a name with its placeholders filled in (a preset's tags carry "_" and the preset).
    function definitionFor(name, all) {
        if (!lookup || name === "")
            return null
        var index = lookup.findIndexByName(name, all)
        if (index < 0)
            index = lookup.findTagIndexInBifurcatedList(all || preset < 0 ? name : name + "_" + preset, all)
        if (index < 0)
            return null
        return all ? lookup.allPresetsTagDefListModel.at(index) : lookup.specPresetTagDefListModel.at(index)
    }
    function save() {
        if (tagIndex >= 0) {
            tags.setNameAt(tagIndex, nameField.text)
            tags.setValueAt(tagIndex, valueField.text)
        } else {
            tags.addOrReplace(nameField.text, valueField.text)
        }
        accept()
    }

    ColumnLayout {
        anchors.fill: parent
        RowLayout {
            RadioButton {
                id: predefined
                objectName: "predefined"
                text: qsTr("Predefined")
                checked: true
            }
            RadioButton {
                id: userDefined
                objectName: "userDefined"
                text: qsTr("User Defined")
            }
        }
        RowLayout {
            visible: predefined.checked
            TextField {
                id: filter
                objectName: "tagFilter"
                placeholderText: qsTr("Filter")
                text: dialog.lookup ? dialog.lookup.filterText : ""
                onTextEdited: dialog.lookup.filterText = text
            }
            Button {
                text: qsTr("Clear Filter")
                onClicked: dialog.lookup.filterText = ""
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
            model: dialog.definitions
            delegate: ItemDelegate {
                id: definitionRow
                required property var modelData
                width: ListView.view.width
                onClicked: nameField.text = modelData.name
                contentItem: Row {
                    spacing: 8
                    Repeater {
                        model: [definitionRow.modelData.name, definitionRow.modelData.unitsString,
                            definitionRow.modelData.dataTypeString,
                            definitionRow.modelData.nonSubFrameParamsStringList.join(", "),
                            definitionRow.modelData.textValues.join(", ")]
                        delegate: Label {
                            required property string modelData
                            width: 150
                            elide: Text.ElideRight
                            text: modelData
                        }
                    }
                }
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
            objectName: "onePresetNote"
            visible: dialog.onlyForOnePreset
            text: qsTr("This tag can only be set on a specific preset, not All Presets.")
        }
        Label {
            objectName: "switchNote"
            visible: dialog.setBySwitch
            text: qsTr("This tag should be set using the switch on the SAF Tags panel.")
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "tagSaveButton"
            text: qsTr("Save")
            enabled: nameField.text !== "" && !dialog.onlyForOnePreset && !dialog.setBySwitch
            onClicked: dialog.save()
        }
        Button {
            objectName: "tagCancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }
    }
}

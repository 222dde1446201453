// The body of the manufacturing tab's "Tools" section over `sectionModel` (the camera model's
// ornavoModel): the factory default state to and from a file, the factory bad-pixel list built,
// extended and applied from all loaded NUCs, all NUCs saved, the bad-pixel list export into a
// folder and the full auto-focus. Enabled once the model has refreshed.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0

GridLayout {
    id: section

    property var sectionModel: null
    readonly property int labelWidth: 175
    readonly property int buttonWidth: 150
    // The dialogs, for the tab's tests.
    readonly property alias downloadStateDialog: downloadDialog
    readonly property alias uploadStateDialog: uploadDialog
    readonly property alias saveBplDialog: folderDialog

    columns: 4
    columnSpacing: 8
    rowSpacing: 6
    enabled: sectionModel !== null && sectionModel.hasRefreshed

    Label {
        Layout.preferredWidth: section.labelWidth
        text: qsTr("Factory Default State")
    }
    Button {
        objectName: "downloadStateButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Download")
        onClicked: downloadDialog.open()
    }
    Button {
        objectName: "uploadStateButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Upload")
        onClicked: uploadDialog.open()
    }
    Item {
        Layout.preferredWidth: 1
    }

    Label {
        Layout.preferredWidth: section.labelWidth
        text: qsTr("All Loaded NUCs")
    }
    Button {
        objectName: "createFactoryBplButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Create Factory BPL")
        onClicked: section.sectionModel.createFactoryBplForAllLoadedNucs()
    }
    Button {
        objectName: "appendFactoryBplButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Append to Factory BPL")
        onClicked: section.sectionModel.appendToFactoryBplForAllLoadedNucs()
    }
    Item {
        Layout.preferredWidth: 1
    }

    Item {
        Layout.preferredWidth: section.labelWidth
    }
    Button {
        objectName: "applyFactoryBplButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Apply Factory BPL")
        onClicked: section.sectionModel.applyFactoryBplForAllLoadedNucs()
    }
    Button {
        objectName: "saveAllNucsButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Save All")
        onClicked: section.sectionModel.saveAllLoadedNucs()
    }
    Item {
        Layout.preferredWidth: 1
    }

    Label {
        Layout.preferredWidth: section.labelWidth
        text: qsTr("Save BPL for...")
    }
    ComboBox {
        objectName: "saveBplTargetBox"
        Layout.preferredWidth: section.buttonWidth
        model: [qsTr("Preset 0"), qsTr("Preset 1"), qsTr("Preset 2"), qsTr("Preset 3"), qsTr("All Presets"),
                qsTr("Factory"), qsTr("Everything")]
        currentIndex: section.sectionModel !== null ? section.sectionModel.selectedSaveBplIndex : 6
        onActivated: index => section.sectionModel.selectedSaveBplIndex = index
    }
    Button {
        objectName: "saveBplButton"
        Layout.preferredWidth: section.buttonWidth
        Layout.preferredHeight: 40
        text: qsTr("Save")
        onClicked: folderDialog.open()
    }
    Item {
        Layout.preferredWidth: 1
    }

    Label {
        Layout.preferredWidth: section.labelWidth
        text: qsTr("Falmor Only")
    }
    Button {
        objectName: "autoFocusFullButton"
        Layout.preferredWidth: section.buttonWidth
        text: qsTr("Auto Focus Full")
        onClicked: section.sectionModel.falmorAutoFocusFull()
    }
    Item {
        Layout.preferredWidth: 1
    }
    Item {
        Layout.preferredWidth: 1
    }

    WidgetFileDialog {
        id: downloadDialog
        title: qsTr("Download State File")
        // The standard folders, as a plain object.
        readonly property var folders: shortcuts
        folder: folders.documents
        selectExisting: false
        nameFilters: [qsTr("State Files") + " (*.rsc)", qsTr("All Files") + " (*.*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: section.sectionModel.downloadFactoryState(fileUrl)
    }
    WidgetFileDialog {
        id: uploadDialog
        title: qsTr("Upload State File")
        readonly property var folders: shortcuts
        folder: folders.documents
        selectExisting: true
        nameFilters: [qsTr("State Files") + " (*.rsc)", qsTr("All Files") + " (*.*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: section.sectionModel.uploadFactoryState(fileUrl)
    }
    WidgetFileDialog {
        id: folderDialog
        title: qsTr("Select Folder To Save BPL Files")
        readonly property var folders: shortcuts
        folder: folders.documents
        selectFolder: true
        onAccepted: section.sectionModel.saveBplForSelectedIndexAction(fileUrl)
    }
}

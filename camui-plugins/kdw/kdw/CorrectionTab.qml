// The correction tab of the camera view: `tabModel` is the camera model's correctionTabModel, `selected` is true while
// the tab is the current one, `mainView` the camera view whose overlay covers it while a new NUC is made. Per preset
// the loaded NUC with its info, new NUC, save, load and unload buttons; the bad-pixel correction method, the NUC
// output switches and the automatic NUC.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyx.cam.ui.kdw 1.0
import "controls"
import "dialogs"

Item {
    id: tab
    property var tabModel: null
    property bool selected: false
    property var mainView: null
    // What the host and the main view supplied, read here alone; a name not defined reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property var nucListDialog: typeof nucDlg !== "undefined" ? nucDlg : null
    readonly property var optionsDialog: typeof loadNucOptionsDlg !== "undefined" ? loadNucOptionsDlg : null
    // qmllint enable unqualified
    readonly property bool cameraConnected: camera !== null && camera.connected
    readonly property bool busy: tabModel !== null && tabModel.refreshing
    readonly property bool hasBadPixelCorrection: camera !== null && camera.cameraCapabilitiesModel !== null
                                                  && camera.cameraCapabilitiesModel.hasBadPixelCorrection

    function refreshIfShown() {
        if (tabModel !== null && visible && selected && cameraConnected)
            tabModel.refresh()
    }
    onVisibleChanged: refreshIfShown()
    onSelectedChanged: refreshIfShown()
    onCameraConnectedChanged: refreshIfShown()

    function nucName(preset) {
        if (tabModel === null)
            return ""
        return [tabModel.nucNamePS0, tabModel.nucNamePS1, tabModel.nucNamePS2, tabModel.nucNamePS3][preset]
    }
    // Opens the NUC list dialog in mode, refreshing the list first.
    function openNucList(mode, preset, name) {
        if (camera === null || nucListDialog === null)
            return
        camera.nucList.refresh()
        nucListDialog.mode = mode
        nucListDialog.preset = preset
        nucListDialog.nucName = name
        nucListDialog.parent = Overlay.overlay
        nucListDialog.open()
    }
    function calLoaded(preset) {
        if (tabModel === null)
            return false
        return [tabModel.calLoadedPS0, tabModel.calLoadedPS1, tabModel.calLoadedPS2, tabModel.calLoadedPS3][preset]
    }
    // Whether a new NUC can be made for preset: by the sequencing mode, the active preset, a preset in the sequence
    // (dwell above 0) or a preset with its subframe enabled.
    function presetAllowsNewNuc(preset) {
        var setup = camera !== null ? camera.setupGeneralModel : null
        if (setup === null || setup === undefined || preset < 0 || preset > 3)
            return false
        var settings = setup.ps(preset)
        if (setup.sequencingMode === SetupGeneralModel.SINGLE_PRESET)
            return setup.activePreset === preset
        if (setup.sequencingMode === SetupGeneralModel.PRESET_SEQUENCING)
            return settings !== null && settings.dwellCount > 0
        if (setup.sequencingMode === SetupGeneralModel.SUPERFRAMING)
            return settings !== null && settings.subframeEnabled
        return false
    }
    // Opens the "Perform NUC" wizard for preset after the procedure's settings are read again.
    function openNewNuc(preset) {
        var process = camera.nucProcess
        process.preset = preset
        process.refresh()
        newNucDlg.nucName = nucName(preset)
        newNucDlg.hasNuc = nucName(preset) !== ""
        newNucDlg.hasFactoryCalibration = calLoaded(preset)
        newNucDlg.parent = Overlay.overlay
        newNucDlg.open()
    }
    function openInfo(name) {
        var info = tabModel.infoForNuc(name)
        infoDialog = infoComponent.createObject(tab, {objectName: "nucInfoDialog", model: info, destroyOnClose: true,
                                                      width: Math.min(600, tab.width - 64)})
        infoDialog.open()
    }
    // The NUC information dialog shown last; it destroys itself when closed.
    property var infoDialog: null

    Connections {
        target: tab.nucListDialog
        function onAccepted() {
            var dialog = tab.nucListDialog
            if (dialog.mode === "save")
                tab.tabModel.saveNuc(dialog.preset, dialog.nucName)
            else if (dialog.mode === "load")
                tab.tabModel.loadNuc(dialog.preset, dialog.nucName)
        }
    }

    NucNewDialog {
        id: newNucDlg
        objectName: "nucNewDialog"
        mainView: tab.mainView
        // The accepted NUC is stored under the chosen name, unless it only updated the loaded one's offsets.
        onAccepted: {
            var process = tab.camera.nucProcess
            if (process.nucType !== NucProcessModel.TYPE_UPDATE_OFFSET)
                tab.tabModel.saveNuc(process.preset, newNucDlg.nucName)
        }
    }
    readonly property alias newNucDialog: newNucDlg

    // One preset's row; owner is the tab.
    component PresetRow: RowLayout {
        id: row
        property int index: 0
        property var owner: null
        objectName: "presetRow" + index
        readonly property string name: owner !== null ? owner.nucName(index) : ""
        readonly property bool hasName: name !== ""
        visible: owner !== null && owner.tabModel !== null && owner.tabModel.numPresets > index
        Layout.leftMargin: 8
        CorrectionTabPresetNumberLabel {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            presetNumber: row.index
            setupGeneralModel: row.owner !== null && row.owner.camera !== null ? row.owner.camera.setupGeneralModel : null
        }
        Label {
            objectName: "nucName"
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            elide: Text.ElideRight
            text: row.hasName ? row.name : qsTr("No NUC Loaded")
            color: row.hasName ? palette.windowText : "grey"
        }
        Button {
            objectName: "infoButton"
            Layout.preferredWidth: 40
            text: "i"
            enabled: row.hasName
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Show NUC Info")
            onClicked: row.owner.openInfo(row.name)
        }
        Button {
            objectName: "newNucButton"
            Layout.preferredWidth: 72
            text: qsTr("New")
            enabled: row.owner !== null && row.owner.presetAllowsNewNuc(row.index) && !row.owner.busy
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Perform New NUC")
            onClicked: row.owner.openNewNuc(row.index)
        }
        Button {
            objectName: "saveButton"
            Layout.preferredWidth: 72
            text: qsTr("Save")
            enabled: row.hasName && row.owner !== null && !row.owner.busy
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Save Current NUC")
            onClicked: row.owner.openNucList("save", row.index, row.name)
        }
        Button {
            objectName: "loadButton"
            Layout.preferredWidth: 72
            text: qsTr("Load")
            enabled: row.owner !== null && !row.owner.busy
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Load Existing NUC")
            onClicked: row.owner.openNucList("load", row.index, "")
        }
        Button {
            objectName: "unloadButton"
            Layout.preferredWidth: 72
            text: qsTr("Unload")
            enabled: row.hasName && row.owner !== null && !row.owner.busy
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Unload Current NUC")
            onClicked: row.owner.tabModel.unloadNuc(row.index)
        }
    }

    Component {
        id: infoComponent
        NucInfoDialog {}
    }

    // The panel's dark ground, as under the other tabs.
    Rectangle {
        anchors.fill: parent
        color: "#111111"
        border.width: 1
        border.color: "#22222b"
    }

    ScrollView {
        anchors.fill: parent
        enabled: tab.cameraConnected
        ColumnLayout {
            width: tab.width
            spacing: 8

            RowLayout {
                Layout.margins: 8
                Button {
                    objectName: "manageNucsButton"
                    text: qsTr("Manage NUCs")
                    onClicked: tab.openNucList("manage", -1, "")
                }
                Button {
                    objectName: "loadNucOptionsButton"
                    text: qsTr("Load NUC Options")
                    onClicked: {
                        if (tab.optionsDialog !== null) {
                            tab.optionsDialog.parent = Overlay.overlay
                            tab.optionsDialog.open()
                        }
                    }
                }
                Button {
                    objectName: "refreshButton"
                    text: "\u21bb"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Refresh")
                    onClicked: if (tab.tabModel !== null) tab.tabModel.refresh()
                }
            }

            PresetRow { index: 0; owner: tab }
            PresetRow { index: 1; owner: tab }
            PresetRow { index: 2; owner: tab }
            PresetRow { index: 3; owner: tab }

            RowLayout {
                Layout.leftMargin: 8
                visible: tab.hasBadPixelCorrection
                Label { text: qsTr("Bad Pixel Correction Method:") }
                ComboBox {
                    objectName: "correctionMethodBox"
                    Layout.preferredWidth: 220
                    model: [qsTr("Two Point Gradient"), qsTr("Nearest Neighbor"), qsTr("None")]
                    currentIndex: tab.tabModel !== null ? tab.tabModel.selectedCorrectionMethodIndex : 0
                    // A refused method re-emits the model's signal, and the binding shows it again.
                    onActivated: function(index) {
                        tab.tabModel.selectedCorrectionMethodIndex = index
                        currentIndex = Qt.binding(function() {
                            return tab.tabModel !== null ? tab.tabModel.selectedCorrectionMethodIndex : 0
                        })
                    }
                }
            }

            ColumnLayout {
                Layout.leftMargin: 8
                Switch {
                    objectName: "videoOutputSwitch"
                    text: qsTr("NUC Video Output")
                    checked: tab.tabModel !== null && tab.tabModel.nucAnalogOutput
                    onToggled: tab.tabModel.nucAnalogOutput = checked
                }
                Switch {
                    objectName: "dataOutputSwitch"
                    text: qsTr("NUC Data Output")
                    checked: tab.tabModel !== null && tab.tabModel.nucDigitalOutput
                    onToggled: tab.tabModel.nucDigitalOutput = checked
                }
                Switch {
                    objectName: "showBadPixelsSwitch"
                    text: qsTr("Show Bad Pixels")
                    checked: tab.tabModel !== null && tab.tabModel.showBadPixels
                    onToggled: tab.tabModel.showBadPixels = checked
                }
                RowLayout {
                    Switch {
                        objectName: "autoNucSwitch"
                        text: qsTr("Auto NUC")
                        checked: tab.tabModel !== null && tab.tabModel.autoNucEnabled
                        onToggled: tab.tabModel.autoNucEnabled = checked
                    }
                    Button {
                        objectName: "autoNucNowButton"
                        text: qsTr("Perform NUC Now")
                        onClicked: tab.tabModel.autoNucNow()
                    }
                }
                RowLayout {
                    enabled: tab.tabModel !== null && tab.tabModel.autoNucEnabled
                    Switch {
                        text: qsTr("If front panel temp changes by this amount in °C")
                        checked: tab.tabModel !== null && tab.tabModel.autoNucUseDeltaTemp
                        onToggled: tab.tabModel.autoNucUseDeltaTemp = checked
                    }
                    TextField {
                        objectName: "deltaTempField"
                        text: tab.tabModel !== null && tab.camera !== null
                              ? tab.camera.safeConvertFloatToLocaleString(tab.tabModel.autoNucDeltaTemp, 2) : ""
                        validator: DoubleValidator { bottom: 0.1; top: 2000.0; decimals: 2 }
                        onEditingFinished: tab.tabModel.autoNucDeltaTemp = Number.fromLocaleString(Qt.locale(), text)
                    }
                }
                RowLayout {
                    enabled: tab.tabModel !== null && tab.tabModel.autoNucEnabled
                    Switch {
                        text: qsTr("Periodically, in minutes")
                        checked: tab.tabModel !== null && tab.tabModel.autoNucUseDeltaTime
                        onToggled: tab.tabModel.autoNucUseDeltaTime = checked
                    }
                    TextField {
                        objectName: "deltaTimeField"
                        text: tab.tabModel !== null ? String(tab.tabModel.autoNucDeltaTime) : ""
                        validator: IntValidator { bottom: 1; top: 604800 }
                        onEditingFinished: tab.tabModel.autoNucDeltaTime = parseInt(text)
                    }
                }
            }
        }
    }

    NoCameraConnectedRectangle {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !tab.cameraConnected
    }
}

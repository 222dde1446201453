// The manufacturing tab of the camera view: one scrolling page of nine collapsible sections,
// "Camera Settings" over `tabModel` (the camera model's mfgTabModel), the settings and tools
// sections over their models, "Emulator Settings" over the camera model and "ROIC Config" over
// the tab model's roicConfig. `selected` is true while the tab is the current one.
//
// The settings and tools sections keep their open state in their model's `visible`, so that the
// camera model's refresh of everything shown reaches exactly the open ones; "Camera Settings"
// (open at start), "Emulator Settings" and "ROIC Config" keep theirs here. Opening a section
// refreshes its model first. The TE cooler section is shown for cameras with a TE cooler, the
// filter-slot section for cameras whose filters are not user-replaceable, the emulator section
// for the emulated camera.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import "./controls"

ScrollView {
    id: tab

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified

    property var tabModel: camera ? camera.mfgTabModel : null
    property bool selected: false
    property bool cameraSettingsExpanded: true
    property bool emulatorSettingsExpanded: false
    property bool roicConfigExpanded: false
    property int indentWidth: 30

    readonly property bool connected: camera !== null && camera !== undefined && camera.connected
    readonly property var capabilities: camera ? camera.cameraCapabilitiesModel : null
    readonly property var nucModel: camera ? camera.mfgNucSettingsModel : null
    readonly property var voltageModel: camera ? camera.mfgVoltageSettingsModel : null
    readonly property var toolsModel: camera ? camera.ornavoModel : null
    readonly property var coolerModel: camera ? camera.mfgCoolerSettingsModel : null
    readonly property var molloxModel: camera ? camera.mfgMolloxFilterSettingsModel : null
    readonly property var miscModel: camera ? camera.mfgMiscSettingsModel : null
    readonly property var roicModel: tabModel ? tabModel.roicConfig : null
    readonly property bool hasTeCooler: capability("hasTeCooler")
    readonly property bool hasReplaceableFilters: capability("hasReplaceableFilters")
    readonly property bool isEmulator: camera !== null && camera.isEmulator === true
    readonly property bool hasRefreshed: tabModel !== null && tabModel.hasRefreshed
    readonly property alias cameraSettings: cameraSettingsBody

    // A capability flag of the camera, false without a capabilities model.
    function capability(name) {
        return capabilities !== null && capabilities !== undefined && capabilities[name] === true
    }
    function refreshModel(model) {
        if (model && typeof model.refresh === "function")
            model.refresh()
    }
    function value(model, name, fallback) {
        return model ? model[name] : fallback
    }
    // The settings models whose section stands on the page, in page order (null for a section
    // not shown).
    function shownSettingsModels() {
        return [nucModel, voltageModel, toolsModel, hasTeCooler ? coolerModel : null,
                hasReplaceableFilters ? null : molloxModel, miscModel]
    }
    // Refreshes the models of the open sections.
    function refreshAllVisible() {
        if (cameraSettingsExpanded)
            refreshModel(tabModel)
        var models = shownSettingsModels()
        for (var i = 0; i < models.length; ++i) {
            if (models[i] && models[i].visible)
                refreshModel(models[i])
        }
        if (roicConfigExpanded)
            refreshModel(roicModel)
    }
    // A settings section's header click: opening refreshes the model first.
    function toggle(model) {
        if (!model)
            return
        if (!model.visible)
            refreshModel(model)
        model.visible = !model.visible
    }
    function selectCameraRowIfRefreshed() {
        if (hasRefreshed)
            cameraSettingsBody.selectCameraRow()
    }

    onVisibleChanged: {
        if (visible && connected) {
            refreshAllVisible()
            forceActiveFocus()
        }
        if (visible)
            selectCameraRowIfRefreshed()
    }
    onSelectedChanged: {
        if (selected && visible && connected)
            refreshAllVisible()
        if (selected)
            selectCameraRowIfRefreshed()
    }
    onHasRefreshedChanged: selectCameraRowIfRefreshed()
    Connections {
        target: tab.camera
        ignoreUnknownSignals: true
        function onConnectedChanged() {
            if (tab.connected && tab.visible && tab.selected)
                tab.refreshAllVisible()
        }
    }

    clip: true
    padding: 10
    contentWidth: availableWidth
    background: Rectangle {
        color: "#111111"
        border.width: 1
        border.color: "#22222b"
    }

    ColumnLayout {
        id: page
        objectName: "page"
        width: tab.availableWidth
        spacing: 8

        NoCameraConnectedRectangle {
            objectName: "noCameraConnected"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            visible: !tab.connected
        }

        SectionSwitchableHeaderButton {
            objectName: "cameraSettingsHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Camera Settings")
            sectionExpanded: tab.cameraSettingsExpanded
            sectionLoading: tab.value(tab.tabModel, "refreshing", false)
            onClicked: {
                if (!tab.cameraSettingsExpanded)
                    tab.refreshModel(tab.tabModel)
                tab.cameraSettingsExpanded = !tab.cameraSettingsExpanded
            }
            onRefreshSection: tab.refreshModel(tab.tabModel)
        }
        MfgCameraSettingsSection {
            id: cameraSettingsBody
            objectName: "cameraSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.cameraSettingsExpanded
            sectionModel: tab.tabModel
            iconFamily: tab.iconFamily
        }

        SectionSwitchableHeaderButton {
            objectName: "nucSettingsHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("NUC Settings")
            sectionExpanded: tab.value(tab.nucModel, "visible", false)
            onClicked: tab.toggle(tab.nucModel)
            onRefreshSection: tab.refreshModel(tab.nucModel)
        }
        MfgNucSettingsSection {
            objectName: "nucSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.value(tab.nucModel, "visible", false)
            sectionModel: tab.nucModel
        }

        SectionSwitchableHeaderButton {
            objectName: "voltageSettingsHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Voltage Settings")
            sectionExpanded: tab.value(tab.voltageModel, "visible", false)
            sectionLoading: tab.value(tab.voltageModel, "refreshing", false)
            onClicked: tab.toggle(tab.voltageModel)
            onRefreshSection: tab.refreshModel(tab.voltageModel)
        }
        MfgVoltageSettingsSection {
            objectName: "voltageSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.value(tab.voltageModel, "visible", false)
            sectionModel: tab.voltageModel
        }

        SectionSwitchableHeaderButton {
            objectName: "toolsHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Tools")
            sectionExpanded: tab.value(tab.toolsModel, "visible", false)
            onClicked: tab.toggle(tab.toolsModel)
            onRefreshSection: tab.refreshModel(tab.toolsModel)
        }
        MfgToolsSection {
            objectName: "toolsBody"
            Layout.leftMargin: tab.indentWidth
            visible: tab.value(tab.toolsModel, "visible", false)
            sectionModel: tab.toolsModel
        }

        SectionSwitchableHeaderButton {
            objectName: "coolerSettingsHeader"
            Layout.fillWidth: true
            visible: tab.hasTeCooler
            sectionTitle: qsTr("TE Cooler Settings")
            sectionExpanded: tab.value(tab.coolerModel, "visible", false)
            onClicked: tab.toggle(tab.coolerModel)
            onRefreshSection: tab.refreshModel(tab.coolerModel)
        }
        MfgCoolerSettingsSection {
            objectName: "coolerSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.hasTeCooler && tab.value(tab.coolerModel, "visible", false)
            sectionModel: tab.coolerModel
        }

        SectionSwitchableHeaderButton {
            objectName: "molloxFilterSettingsHeader"
            Layout.fillWidth: true
            visible: !tab.hasReplaceableFilters
            sectionTitle: qsTr("Mollox Filter Settings")
            sectionExpanded: tab.value(tab.molloxModel, "visible", false)
            onClicked: tab.toggle(tab.molloxModel)
            onRefreshSection: tab.refreshModel(tab.molloxModel)
        }
        MfgMolloxFilterSettingsSection {
            objectName: "molloxFilterSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: !tab.hasReplaceableFilters && tab.value(tab.molloxModel, "visible", false)
            sectionModel: tab.molloxModel
        }

        SectionSwitchableHeaderButton {
            objectName: "miscSettingsHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Miscellaneous Settings")
            sectionExpanded: tab.value(tab.miscModel, "visible", false)
            onClicked: tab.toggle(tab.miscModel)
            onRefreshSection: tab.refreshModel(tab.miscModel)
        }
        MfgMiscSettingsSection {
            objectName: "miscSettingsBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.value(tab.miscModel, "visible", false)
            sectionModel: tab.miscModel
        }

        // The emulated camera's values have no refresh of their own.
        SectionSwitchableHeaderButton {
            objectName: "emulatorSettingsHeader"
            Layout.fillWidth: true
            visible: tab.isEmulator
            sectionTitle: qsTr("Emulator Settings")
            sectionExpanded: tab.emulatorSettingsExpanded
            onClicked: tab.emulatorSettingsExpanded = !tab.emulatorSettingsExpanded
        }
        MfgEmulatorSettingsSection {
            objectName: "emulatorSettingsBody"
            Layout.leftMargin: tab.indentWidth
            visible: tab.isEmulator && tab.emulatorSettingsExpanded
            sectionModel: tab.camera
        }

        SectionSwitchableHeaderButton {
            objectName: "roicConfigHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("ROIC Config")
            sectionExpanded: tab.roicConfigExpanded
            onClicked: {
                if (!tab.roicConfigExpanded)
                    tab.refreshModel(tab.roicModel)
                tab.roicConfigExpanded = !tab.roicConfigExpanded
            }
            onRefreshSection: tab.refreshModel(tab.roicModel)
        }
        MfgRoicConfigSection {
            objectName: "roicConfigBody"
            Layout.leftMargin: tab.indentWidth
            Layout.fillWidth: true
            visible: tab.roicConfigExpanded
            sectionModel: tab.roicModel
        }
    }
}

// The advanced tab of the camera view: one scrolling page of five collapsible sections, "Digital
// Settings" over `tabModel` (the camera model's advancedTabModel) and the analog, saturation,
// lock-in and miscellaneous sections over their settings models. `selected` is true while the tab
// is the current one. The digital section keeps its open state here; the other four keep it in
// their model's `visible`, so that the camera model's refresh of everything shown reaches them.
// While the page is shown on a connected camera the saturation model polls its saturated-pixel
// counts (when its section is open); otherwise the poll stops.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
// The plug-in's and the camera UI library's modules, imported as by every tab; this tab names
// none of their types.
// qmllint disable unused-imports
import Vurkware.tyx.cam.ui.kdw 1.0
import Vurkware.tyxcamui 1.0
import "./dialogs"
import "./controls"
import "./popups"
// qmllint enable unused-imports

ScrollView {
    id: tab

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    // qmllint enable unqualified

    property var tabModel: camera ? camera.advancedTabModel : null
    property bool digitalSettingsExpanded: true
    property bool selected: false
    property int indentWidthLevelOne: 70
    property int indentWidthLevelTwo: 30
    property int normalTextFieldWidth: 100
    property int shortComboBoxWidth: 130
    property int longComboBoxWidth: 230

    readonly property bool connected: camera !== null && camera !== undefined && camera.connected
    readonly property var capabilities: camera ? camera.cameraCapabilitiesModel : null
    readonly property var analogModel: camera ? camera.advancedAnalogSettingsModel : null
    readonly property var saturationModel: camera ? camera.advancedSaturationSettingsModel : null
    readonly property var lockinModel: camera ? camera.advancedLockinSettingsModel : null
    readonly property var miscModel: camera ? camera.advancedMiscSettingsModel : null
    readonly property bool hasLockin: capability("hasLockin")
    readonly property bool hasMisc: capability("hasAdvancedMiscSettings")
    // The presets' names as the models spell them in their property names.
    readonly property var presetNames: ["Zero", "One", "Two", "Three"]

    // A capability flag of the camera, false without a capabilities model.
    function capability(name) {
        return capabilities !== null && capabilities !== undefined && capabilities[name] === true
    }
    function value(model, name, fallback) {
        return model ? model[name] : fallback
    }
    function format(number, decimals) {
        return camera ? camera.safeConvertFloatToLocaleString(number, decimals) : ""
    }

    // Refreshes the models of the open sections and takes the keyboard focus.
    function refreshAllVisible() {
        if (digitalSettingsExpanded && tabModel)
            tabModel.refresh()
        var sections = [analogModel, saturationModel, lockinModel, miscModel]
        for (var i = 0; i < sections.length; ++i) {
            if (sections[i] && sections[i].visible)
                sections[i].refresh()
        }
        forceActiveFocus()
    }
    // Refreshes and starts the saturated-pixel updates when shown is true, else stops them.
    function showOrHide(shown) {
        if (shown)
            refreshAllVisible()
        if (saturationModel)
            saturationModel.saturatedPixelsUpdateActiveIfVisible(shown)
    }

    onVisibleChanged: showOrHide(visible && connected)
    onSelectedChanged: showOrHide(visible && selected && connected)
    Connections {
        target: tab.camera
        ignoreUnknownSignals: true
        function onConnectedChanged() {
            tab.showOrHide(tab.visible && tab.selected && tab.connected)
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
        width: tab.availableWidth
        spacing: 8

        NoCameraConnectedRectangle {
            objectName: "noCameraConnected"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            visible: !tab.connected
        }

        // Digital Settings.
        SectionSwitchableHeaderButton {
            objectName: "digitalHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Digital Settings")
            sectionExpanded: tab.digitalSettingsExpanded
            sectionLoading: tab.value(tab.tabModel, "refreshing", false)
            onClicked: {
                if (!tab.digitalSettingsExpanded && tab.tabModel)
                    tab.tabModel.refresh()
                tab.digitalSettingsExpanded = !tab.digitalSettingsExpanded
            }
            onRefreshSection: {
                if (tab.tabModel)
                    tab.tabModel.refresh()
            }
        }
        GridLayout {
            objectName: "digitalBody"
            Layout.leftMargin: tab.indentWidthLevelOne
            columns: 4
            visible: tab.digitalSettingsExpanded
            enabled: tab.value(tab.tabModel, "hasRefreshed", false)

            Item { Layout.row: 0; Layout.column: 0; implicitWidth: 1; implicitHeight: 1 }
            Label { Layout.row: 0; Layout.column: 1; text: qsTr("Digital Gain") }
            Label { Layout.row: 0; Layout.column: 2; text: qsTr("Digital Offset") }
            Repeater {
                model: 4
                Label {
                    required property int index
                    Layout.row: index + 1
                    Layout.column: 0
                    text: qsTr("Preset %1:").arg(index)
                }
            }
            Repeater {
                model: 4
                LocaleNumberField {
                    required property int index
                    readonly property string key: "preset" + tab.presetNames[index] + "Gain"
                    objectName: "gainField" + index
                    Layout.row: index + 1
                    Layout.column: 1
                    Layout.preferredWidth: tab.normalTextFieldWidth
                    decimals: 3
                    minimum: tab.value(tab.tabModel, "gainMinValue", 0)
                    maximum: tab.value(tab.tabModel, "gainMaxValue", 0)
                    value: tab.value(tab.tabModel, key, 0)
                    onCommitted: function(number) { tab.tabModel[key] = number }
                }
            }
            Repeater {
                model: 4
                LocaleNumberField {
                    required property int index
                    readonly property string key: "preset" + tab.presetNames[index] + "Offset"
                    objectName: "offsetField" + index
                    Layout.row: index + 1
                    Layout.column: 2
                    Layout.preferredWidth: tab.normalTextFieldWidth
                    decimals: 1
                    minimum: tab.value(tab.tabModel, "offsetMinValue", 0)
                    maximum: tab.value(tab.tabModel, "offsetMaxValue", 0)
                    value: tab.value(tab.tabModel, key, 0)
                    onCommitted: function(number) { tab.tabModel[key] = number }
                }
            }

            Label {
                Layout.row: 5
                Layout.column: 0
                visible: tab.capability("hasCameraLinkMode")
                text: qsTr("CameraLink Mode:")
            }
            ComboBox {
                objectName: "cameraLinkModeCombo"
                Layout.row: 5
                Layout.column: 1
                Layout.preferredWidth: tab.shortComboBoxWidth
                visible: tab.capability("hasCameraLinkMode")
                enabled: tab.value(tab.tabModel, "cameraLinkModeCanBeModified", false)
                model: [qsTr("Base"), qsTr("Full")]
                currentIndex: tab.value(tab.tabModel, "selectedCameraLinkModeIndex", -1)
                onActivated: function(index) { tab.tabModel.selectedCameraLinkModeIndex = index }
            }
            Label {
                Layout.row: 6
                Layout.column: 0
                visible: tab.capability("hasCoaXPressLinksToUse")
                text: qsTr("CoaXPress Links:")
            }
            ComboBox {
                objectName: "coaXPressLinksCombo"
                Layout.row: 6
                Layout.column: 1
                Layout.preferredWidth: tab.shortComboBoxWidth
                visible: tab.capability("hasCoaXPressLinksToUse")
                enabled: tab.value(tab.tabModel, "coaXPressLinksCanBeModified", false)
                model: tab.tabModel && tab.tabModel.coaXPressLinksList ? tab.tabModel.coaXPressLinksList.strings : []
                currentIndex: tab.value(tab.tabModel, "selectedCoaXPressLinksIndex", -1)
                onActivated: function(index) { tab.tabModel.selectedCoaXPressLinksIndex = index }
            }
            CheckBox {
                objectName: "blackHotCheck"
                Layout.row: 7
                Layout.column: 0
                Layout.columnSpan: 4
                visible: tab.value(tab.tabModel, "blackHotAvailable", false)
                text: qsTr("Black Hot Mode")
                checked: tab.value(tab.tabModel, "blackHotEnabled", false)
                onToggled: tab.tabModel.blackHotEnabled = checked
            }
        }

        // Analog Settings.
        SectionSwitchableHeaderButton {
            objectName: "analogHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Analog Settings")
            sectionExpanded: tab.value(tab.analogModel, "visible", false)
            onClicked: {
                if (!tab.analogModel.visible)
                    tab.analogModel.refresh()
                tab.analogModel.visible = !tab.analogModel.visible
            }
            onRefreshSection: tab.analogModel.refresh()
        }
        GridLayout {
            objectName: "analogBody"
            Layout.leftMargin: tab.indentWidthLevelOne
            columns: 3
            visible: tab.value(tab.analogModel, "visible", false)
            enabled: tab.value(tab.analogModel, "hasRefreshed", false)

            Item { implicitWidth: 1; implicitHeight: 1 }
            Label { text: qsTr("Global Analog Offset (v):") }
            LocaleNumberField {
                objectName: "globalOffsetField"
                Layout.preferredWidth: tab.normalTextFieldWidth
                decimals: 3
                minimum: tab.value(tab.analogModel, "globalOffsetLimitMin", 0)
                maximum: tab.value(tab.analogModel, "globalOffsetLimitMax", 0)
                value: tab.value(tab.analogModel, "globalOffsetValue", 0)
                onCommitted: function(number) { tab.analogModel.globalOffsetValue = number }
            }
            Item { implicitWidth: 1; implicitHeight: 1 }
            Label { text: qsTr("Detector Bias (mv):") }
            LocaleNumberField {
                objectName: "detectorBiasField"
                Layout.preferredWidth: tab.normalTextFieldWidth
                decimals: 3
                minimum: tab.value(tab.analogModel, "detectorBiasLimitMin", 0)
                maximum: tab.value(tab.analogModel, "detectorBiasLimitMax", 0)
                value: tab.value(tab.analogModel, "detectorBiasValue", 0)
                onCommitted: function(number) { tab.analogModel.detectorBiasValue = number }
            }
            Switch {
                objectName: "skimmingSwitch"
                visible: tab.capability("hasSkimming")
                checked: tab.value(tab.analogModel, "skimmingEnabled", false)
                onToggled: tab.analogModel.skimmingEnabled = !tab.analogModel.skimmingEnabled
            }
            Label {
                visible: tab.capability("hasSkimming")
                enabled: tab.value(tab.analogModel, "skimmingEnabled", false)
                text: qsTr("Skimming (v):")
            }
            LocaleNumberField {
                objectName: "skimmingField"
                Layout.preferredWidth: tab.normalTextFieldWidth
                visible: tab.capability("hasSkimming")
                enabled: tab.value(tab.analogModel, "skimmingEnabled", false)
                decimals: 3
                minimum: tab.value(tab.analogModel, "skimmingLimitMin", 0)
                maximum: tab.value(tab.analogModel, "skimmingLimitMax", 0)
                value: tab.value(tab.analogModel, "skimmingValue", 0)
                onCommitted: function(number) { tab.analogModel.skimmingValue = number }
            }
        }

        // Saturation Settings.
        SectionSwitchableHeaderButton {
            objectName: "saturationHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Saturation Settings")
            sectionExpanded: tab.value(tab.saturationModel, "visible", false)
            onClicked: {
                if (!tab.saturationModel.visible) {
                    tab.saturationModel.refresh()
                    tab.saturationModel.updateAllSaturatedPixels()
                }
                tab.saturationModel.visible = !tab.saturationModel.visible
            }
            onRefreshSection: {
                tab.saturationModel.refresh()
                tab.saturationModel.updateAllSaturatedPixels()
            }
        }
        IntValidator {
            id: countThresholdValidator
            bottom: tab.value(tab.saturationModel, "countThresholdMinValue", 0)
            top: tab.value(tab.saturationModel, "countThresholdMaxValue", 0)
        }
        IntValidator {
            id: pixelThresholdValidator
            bottom: tab.value(tab.saturationModel, "pixelThresholdMinValue", 0)
            top: tab.value(tab.saturationModel, "pixelThresholdMaxValue", 0)
        }
        GridLayout {
            objectName: "saturationBody"
            Layout.leftMargin: tab.indentWidthLevelOne
            columns: 4
            visible: tab.value(tab.saturationModel, "visible", false)
            enabled: tab.value(tab.saturationModel, "hasRefreshed", false)

            Item { Layout.row: 0; Layout.column: 0; implicitWidth: 100; implicitHeight: 1 }
            Label { Layout.row: 0; Layout.column: 1; text: qsTr("Count Threshold") }
            Label { Layout.row: 0; Layout.column: 2; text: qsTr("Pixel Threshold") }
            Label { Layout.row: 0; Layout.column: 3; text: qsTr("Saturated Pixels") }
            Repeater {
                model: 4
                Label {
                    required property int index
                    Layout.row: index + 1
                    Layout.column: 0
                    Layout.preferredWidth: 100
                    text: qsTr("Preset %1:").arg(index)
                }
            }
            Repeater {
                model: 4
                TextField {
                    required property int index
                    readonly property string key: "preset" + tab.presetNames[index] + "CountThreshold"
                    objectName: "countThresholdField" + index
                    Layout.row: index + 1
                    Layout.column: 1
                    Layout.preferredWidth: tab.normalTextFieldWidth
                    selectByMouse: true
                    validator: countThresholdValidator
                    text: String(tab.value(tab.saturationModel, key, 0))
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.saturationModel[key] = parseInt(text, 10)
                    }
                }
            }
            Repeater {
                model: 4
                TextField {
                    required property int index
                    readonly property string key: "preset" + tab.presetNames[index] + "PixelThreshold"
                    objectName: "pixelThresholdField" + index
                    Layout.row: index + 1
                    Layout.column: 2
                    Layout.preferredWidth: tab.normalTextFieldWidth
                    selectByMouse: true
                    validator: pixelThresholdValidator
                    text: String(tab.value(tab.saturationModel, key, 0))
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.saturationModel[key] = parseInt(text, 10)
                    }
                }
            }
            Repeater {
                model: 4
                Label {
                    required property int index
                    objectName: "saturatedPixels" + index
                    Layout.row: index + 1
                    Layout.column: 3
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: String(tab.value(tab.saturationModel, "preset" + tab.presetNames[index] + "SaturatedPixels", 0))
                }
            }
        }

        // Lockin Settings, only on cameras with a lock-in.
        SectionSwitchableHeaderButton {
            objectName: "lockinHeader"
            Layout.fillWidth: true
            visible: tab.hasLockin
            sectionTitle: qsTr("Lockin Settings")
            sectionExpanded: tab.value(tab.lockinModel, "visible", false)
            onClicked: {
                if (!tab.lockinModel.visible)
                    tab.lockinModel.refresh()
                tab.lockinModel.visible = !tab.lockinModel.visible
            }
            onRefreshSection: tab.lockinModel.refresh()
        }
        GridLayout {
            objectName: "lockinBody"
            Layout.leftMargin: tab.indentWidthLevelOne
            columns: 2
            rowSpacing: 8
            visible: tab.hasLockin && tab.value(tab.lockinModel, "visible", false)
            enabled: tab.value(tab.lockinModel, "hasRefreshed", false)

            Label { text: qsTr("Coupling:") }
            ComboBox {
                objectName: "couplingCombo"
                Layout.preferredWidth: tab.longComboBoxWidth
                model: [qsTr("AC - Alternating Current"), qsTr("DC - Direct Current")]
                currentIndex: tab.value(tab.lockinModel, "selectedCouplingIndex", -1)
                onActivated: function(index) { tab.lockinModel.selectedCouplingIndex = index }
            }
            Label { text: qsTr("Estimated Input Frequency (Hz):") }
            LocaleNumberField {
                objectName: "estInputFrequencyField"
                Layout.preferredWidth: tab.normalTextFieldWidth
                decimals: 2
                minimum: 0.0
                value: tab.value(tab.lockinModel, "estInputFrequency", 0)
                onCommitted: function(number) { tab.lockinModel.estInputFrequency = number }
            }
            Label {
                objectName: "digitalFilterLabel"
                text: tab.value(tab.lockinModel, "sampleRateIsSet", false) ? qsTr("Digital Filter (Hz):")
                                                                           : qsTr("Digital Filter:")
            }
            ComboBox {
                objectName: "digitalFilterCombo"
                Layout.preferredWidth: tab.longComboBoxWidth
                model: tab.value(tab.lockinModel, "digitalFilterList", [])
                currentIndex: tab.value(tab.lockinModel, "selectedDigitalFilterIndex", -1)
                onActivated: function(index) { tab.lockinModel.selectedDigitalFilterIndex = index }
            }
            Label { text: qsTr("Sample Rate (Hz):") }
            Label {
                objectName: "sampleRateValue"
                text: tab.value(tab.lockinModel, "sampleRateIsSet", false)
                      ? tab.format(tab.lockinModel.sampleRate, 1) : qsTr("Not Set", "Sample Rate")
            }
        }

        // Miscellaneous Settings, only on cameras that have them.
        SectionSwitchableHeaderButton {
            objectName: "miscHeader"
            Layout.fillWidth: true
            visible: tab.hasMisc
            sectionTitle: qsTr("Miscellaneous Settings")
            sectionExpanded: tab.value(tab.miscModel, "visible", false)
            onClicked: {
                if (!tab.miscModel.visible)
                    tab.miscModel.refresh()
                tab.miscModel.visible = !tab.miscModel.visible
            }
            onRefreshSection: tab.miscModel.refresh()
        }
        GridLayout {
            objectName: "miscBody"
            Layout.leftMargin: tab.indentWidthLevelOne
            columns: 3
            visible: tab.hasMisc && tab.value(tab.miscModel, "visible", false)
            enabled: tab.value(tab.miscModel, "hasRefreshed", false)

            Repeater {
                // (label, choices, index property, availability property or "")
                model: [
                    {label: qsTr("Integrate Active Polarity:"), choices: [qsTr("Active Low"), qsTr("Active High")],
                     index: "selectedIntegrateActivePolarityIndex", available: ""},
                    {label: qsTr("Timestamp Latch:"),
                     choices: [qsTr("Frame Start"), qsTr("Integration Start"), qsTr("Integration End")],
                     index: "selectedIrigLatchIndex", available: ""},
                    {label: qsTr("GigE Header Mode:"),
                     choices: [qsTr("Header And Image"), qsTr("Header Only"), qsTr("Image Only")],
                     index: "gigeHeaderModeIndex", available: "gigeHeaderModeAvailable"},
                    {label: qsTr("CameraLink Header Mode:"), choices: [qsTr("Header And Image"), qsTr("Image Only")],
                     index: "clHeaderModeIndex", available: "clHeaderModeAvailable"},
                    {label: qsTr("CoaXPress Header Mode:"), choices: [qsTr("Header And Image"), qsTr("Image Only")],
                     index: "cxpHeaderModeIndex", available: "cxpHeaderModeAvailable"}
                ]
                RowLayout {
                    id: miscRow
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 0
                    Layout.columnSpan: 3
                    Label {
                        Layout.preferredWidth: 200
                        text: miscRow.modelData.label
                    }
                    ComboBox {
                        objectName: "miscCombo" + miscRow.index
                        Layout.preferredWidth: tab.longComboBoxWidth
                        model: miscRow.modelData.choices
                        enabled: miscRow.modelData.available === ""
                                 || tab.value(tab.miscModel, miscRow.modelData.available, false)
                        currentIndex: tab.value(tab.miscModel, miscRow.modelData.index, -1)
                        onActivated: function(index) { tab.miscModel[miscRow.modelData.index] = index }
                    }
                }
            }
        }
    }
}

// The setup tab of the camera view: one scrolling page of collapsible sections for the camera's
// acquisition settings, lens control, FPA window, sync, video output, filter wheel, cooler and
// flag. `tabModel` is the camera model's setupTabModel, `selected` is true while the tab is the
// current one. Every control shows only what the camera has (its capability flags and a few model
// properties); controls read through bindings and write when the user acts.
//
// Refreshing: opening the page, selecting the tab and a reconnection refresh only the open
// sections; a closed section refreshes its model(s) when it is opened.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Vurkware.tyx.cam.ui.kdw 1.0
import Vurkware.tyxcamui 1.0
import Vurkware.tyxui 1.0
import "./dialogs"
import "./controls"

ScrollView {
    id: setupTab

    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    property var tabModel: camera && camera.setupTabModel ? camera.setupTabModel : null
    property bool generalSetupExpanded: true
    property bool syncSettingsExpanded: false
    property int lensStateButtonSideLength: 40
    property int lensStateFontSize: 28
    property int integrationTimePrecision: 6
    property bool windowVisible: parent ? parent.visible : false
    property bool selected: false

    readonly property var general: camera && camera.setupGeneralModel ? camera.setupGeneralModel : null
    readonly property var caps: camera && camera.cameraCapabilitiesModel ? camera.cameraCapabilitiesModel : null
    readonly property var syncModel: camera && camera.syncSettings ? camera.syncSettings : null
    readonly property var videoOutput: camera && camera.videoOutputSettings ? camera.videoOutputSettings : null
    readonly property var filterWheel: camera && camera.setupFilterWheelSettingsModel ? camera.setupFilterWheelSettingsModel : null
    readonly property var cooler: camera && camera.setupCoolerSettingsModel ? camera.setupCoolerSettingsModel : null
    readonly property var flag: camera && camera.flagSettings ? camera.flagSettings : null
    readonly property bool connected: !!camera && !!camera.connected
    readonly property bool lensEnabled: !!tabModel && tabModel.lensBasedControlsEnabled
    readonly property color accentColor: "#18aae2"
    readonly property alias materialIcons: materialIcons
    // The red warning of the FPA window's apply, and the fields it marks.
    property string fpaWindowWarning: ""
    property var fpaWindowErrorFields: []

    clip: true
    padding: 10
    palette.windowText: "#cccccc"
    focusPolicy: Qt.ClickFocus
    background: Rectangle {
        color: "#111111"
        border.width: 1
        border.color: "#22222b"
    }

    Binding {
        target: setupTab.tabModel ? setupTab.tabModel : null
        property: "visible"
        value: setupTab.visible && setupTab.windowVisible
        when: !!setupTab.tabModel
    }
    FontLoader {
        id: materialIcons
        source: "qrc:/kdw/fonts/MaterialIcons-Regular.ttf"
    }

    // Refreshes the models of the open sections and clears the FPA window warning.
    function refreshAllVisible() {
        if (!camera)
            return
        if (generalSetupExpanded)
            refreshGeneral()
        if (syncSettingsExpanded && syncModel)
            syncModel.refresh()
        var panels = [videoOutput, filterWheel, cooler, flag]
        for (var i = 0; i < panels.length; ++i) {
            if (panels[i] && panels[i].visible)
                panels[i].refresh()
        }
        clearFpaWindowWarning()
    }
    // Refreshes the General Setup section's models, which also clears the FPA window warning.
    function refreshGeneral() {
        if (tabModel)
            tabModel.refresh()
        if (general)
            general.refresh()
        clearFpaWindowWarning()
    }
    function clearFpaWindowWarning() {
        fpaWindowWarning = ""
        fpaWindowErrorFields = []
    }
    // A number as the user's locale writes it, with decimals places.
    function localeText(value, decimals) {
        if (!camera || typeof camera.safeConvertFloatToLocaleString !== "function" || value === undefined)
            return ""
        return camera.safeConvertFloatToLocaleString(value, decimals)
    }
    // A number typed in the user's locale; NaN when it is none.
    function parseLocale(text) {
        try {
            return Number.fromLocaleString(Qt.locale(), text)
        } catch (error) {
            return NaN
        }
    }
    function presetAt(index) {
        return general ? general.ps(index) : null
    }

    // The first failing check of an FPA window (width and height as typed, the offsets of the
    // editor's window) against the camera's limits: {text, fields}, or null when all pass.
    function fpaWindowProblem(width, height, xOffset, yOffset) {
        var minSize = general.windowMinSize
        var maxSize = general.windowMaxSize
        var step = general.windowIncrement
        var stepX = Math.max(1, step.x)
        var stepY = Math.max(1, step.y)
        if (width + xOffset > maxSize.width)
            return {text: qsTr("Width + X Offset cannot be greater than FPA Width"), fields: ["width", "xOffset"]}
        if (height + yOffset > maxSize.height)
            return {text: qsTr("Height + Y Offset cannot be greater than FPA Height"), fields: ["height", "yOffset"]}
        if (width < minSize.width || width > maxSize.width || width % stepX !== 0)
            return {text: qsTr("The width must be between %1 and %2 in increments of %3")
                          .arg(minSize.width).arg(maxSize.width).arg(step.x), fields: ["width"]}
        if (height < minSize.height || height > maxSize.height || height % stepY !== 0)
            return {text: qsTr("The height must be between %1 and %2 in increments of %3")
                          .arg(minSize.height).arg(maxSize.height).arg(step.y), fields: ["height"]}
        if (xOffset < 0 || xOffset > maxSize.width - minSize.width || xOffset % stepX !== 0)
            return {text: qsTr("The X Offset must be between 0 and %1 in increments of %2")
                          .arg(maxSize.width - minSize.width).arg(step.x), fields: ["xOffset"]}
        if (yOffset < 0 || yOffset > maxSize.height - minSize.height || yOffset % stepY !== 0)
            return {text: qsTr("The Y Offset must be between 0 and %1 in increments of %2")
                          .arg(maxSize.height - minSize.height).arg(step.y), fields: ["yOffset"]}
        return null
    }
    function applyFpaWindow() {
        clearFpaWindowWarning()
        var window = windowEditor.window
        var problem = fpaWindowProblem(parseInt(widthField.text, 10), parseInt(heightField.text, 10),
                                       window.x, window.y)
        if (!!problem) {
            fpaWindowWarning = problem.text
            fpaWindowErrorFields = problem.fields
            return
        }
        general.window = window
        tabModel.fpaWindowSizeHasUnsavedValues = false
    }

    onVisibleChanged: {
        if (visible && connected) {
            refreshAllVisible()
            forceActiveFocus()
        }
    }
    // A page made visible counts as shown.
    Component.onCompleted: {
        if (visible && connected)
            refreshAllVisible()
    }
    onSelectedChanged: {
        if (selected && visible && connected)
            refreshAllVisible()
    }
    Connections {
        target: setupTab.camera
        ignoreUnknownSignals: true
        function onConnectedChanged() {
            if (setupTab.visible && setupTab.connected)
                setupTab.refreshAllVisible()
        }
    }

    // The square glyph buttons of the lens-state row and the flips.
    component GlyphButton: Button {
        id: glyphButton
        property string glyph: ""
        property string family: ""
        property int glyphSize: 20
        property string tip: ""
        property bool tipShown: true
        property color glyphColor: "white"
        implicitWidth: 40
        implicitHeight: 40
        hoverEnabled: true
        ToolTip.visible: hovered && tipShown && tip.length > 0
        ToolTip.delay: 500
        ToolTip.text: tip
        contentItem: Text {
            text: glyphButton.glyph
            font.family: glyphButton.family
            font.pixelSize: glyphButton.glyphSize
            color: glyphButton.enabled ? glyphButton.glyphColor : "#666666"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The current zoom or focus position, which a click turns into a field for typing one. While
    // the field is open the lens controls are held back; an acceptable number accepted with Enter,
    // Return or the check button goes to the lens, the times button gives up.
    component HandPosition: RowLayout {
        id: hand
        property var model: null
        property string family: ""
        property color accent: "#18aae2"
        property int position: 0
        property int minimum: 0
        property int maximum: 0
        property bool editing: false
        readonly property alias label: positionLabel
        readonly property alias field: positionField
        readonly property alias acceptButton: acceptButton
        readonly property alias cancelButton: cancelButton
        signal committed(int value)

        function open() {
            positionField.text = String(position)
            if (model)
                model.lensBasedControlsEnabled = false
            editing = true
            positionField.forceActiveFocus()
            positionField.selectAll()
        }
        function accept() {
            if (!positionField.acceptableInput)
                return
            var value = parseInt(positionField.text, 10)
            if (model)
                model.lensBasedControlsEnabled = true
            committed(value)
            editing = false
        }
        function cancel() {
            editing = false
            if (model)
                model.lensBasedControlsEnabled = true
        }

        spacing: 4
        Label {
            id: positionLabel
            objectName: "positionLabel"
            visible: !hand.editing
            text: String(hand.position)
            font.bold: true
            font.underline: true
            color: hand.accent
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: hand.open()
            }
        }
        TextField {
            id: positionField
            objectName: "positionField"
            visible: hand.editing
            Layout.preferredWidth: 80
            selectByMouse: true
            validator: IntValidator { bottom: hand.minimum; top: hand.maximum }
            background: Rectangle {
                color: positionField.acceptableInput ? "#222222" : "#660000"
                border.color: "#555555"
            }
            Keys.onReturnPressed: hand.accept()
            Keys.onEnterPressed: hand.accept()
        }
        Button {
            id: acceptButton
            objectName: "acceptButton"
            visible: hand.editing
            enabled: positionField.acceptableInput
            implicitWidth: 32
            text: "\uf00c"
            font.family: hand.family
            onClicked: hand.accept()
        }
        Button {
            id: cancelButton
            objectName: "cancelButton"
            visible: hand.editing
            implicitWidth: 32
            text: "\uf00d"
            font.family: hand.family
            onClicked: hand.cancel()
        }
    }

    // One preset's row of the General Setup section; `tab` is the page.
    component PresetRow: RowLayout {
        id: presetRow
        property int index: 0
        property var tab: null
        readonly property var preset: tab ? tab.presetAt(index) : null
        readonly property int mode: tab && tab.general ? tab.general.sequencingMode : 0
        objectName: "presetRow" + index
        Layout.fillWidth: true
        visible: index === 0 || (!!tab && !!tab.general && tab.general.numPresets > 1)

        SetupTabPresetNumberButton {
            presetNumber: presetRow.index
            setupGeneralModel: presetRow.tab.general
        }
        TextField {
            objectName: "dwellCountField"
            Layout.preferredWidth: 60
            horizontalAlignment: TextInput.AlignHCenter
            visible: presetRow.mode === SetupGeneralModel.PRESET_SEQUENCING
            text: presetRow.preset ? String(presetRow.preset.dwellCount) : ""
            validator: IntValidator { bottom: 0; top: 2147483647 }
            onEditingFinished: {
                if (acceptableInput && presetRow.preset)
                    presetRow.preset.dwellCount = parseInt(text, 10)
            }
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Dwell Count")
        }
        Label {
            text: "x"
            visible: presetRow.mode === SetupGeneralModel.PRESET_SEQUENCING
        }
        FrameRateComboBox {
            id: integrationBox
            objectName: "integrationTimeComboBox"
            Layout.fillWidth: true
            model: presetRow.tab.general ? presetRow.tab.general.factoryCalibrationStrings : []
            currentIndex: presetRow.preset ? presetRow.preset.activeFactoryCalibrationIndex : -1
            editable: !!presetRow.preset && !presetRow.preset.factoryCalibrationLoaded
            editText: presetRow.preset ? presetRow.tab.localeText(presetRow.preset.integrationTime,
                                                              presetRow.tab.integrationTimePrecision) : ""
            onActivated: function(index) { presetRow.preset.activeFactoryCalibrationIndex = index }
            onAccepted: {
                var value = presetRow.tab.parseLocale(currentText)
                if (!isNaN(value) && presetRow.preset)
                    presetRow.preset.integrationTime = value
            }
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Calibration Setting or Integration Time in Milliseconds")
            Connections {
                target: presetRow.preset
                ignoreUnknownSignals: true
                function onIntegrationTimeChanged() { integrationBox.showFadingIntWidthUpdatedIndicator() }
            }
        }
        FrameRateComboBox {
            objectName: "frameRateComboBox"
            Layout.preferredWidth: 120
            visible: presetRow.mode !== SetupGeneralModel.SUPERFRAMING
            showMaxOnFirstIndexText: true
            model: {
                var rates = presetRow.preset ? presetRow.preset.frameRates : []
                var texts = []
                for (var i = 0; i < rates.length; ++i)
                    texts.push(presetRow.tab.localeText(rates[i], 2))
                return texts
            }
            currentIndex: presetRow.preset ? presetRow.preset.frameRateIndex : -1
            editText: presetRow.preset ? presetRow.tab.localeText(presetRow.preset.frameRate, 2) : ""
            onActivated: function(index) { presetRow.preset.frameRateIndex = index }
            onAccepted: {
                var value = presetRow.tab.parseLocale(currentText)
                if (!isNaN(value) && presetRow.preset)
                    presetRow.preset.frameRate = value
            }
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Frame Rate in hertz")
        }
        FrameRateComboBox {
            objectName: "superframeRateComboBox"
            Layout.preferredWidth: 120
            visible: presetRow.index === 0 && presetRow.mode === SetupGeneralModel.SUPERFRAMING
            showMaxOnFirstIndexText: true
            model: {
                var rates = presetRow.tab.general ? presetRow.tab.general.superframeRates : []
                var texts = []
                for (var i = 0; i < rates.length; ++i)
                    texts.push(presetRow.tab.localeText(rates[i], 2))
                return texts
            }
            currentIndex: presetRow.tab.general ? presetRow.tab.general.superframeRateIndex : -1
            editText: presetRow.tab.general ? presetRow.tab.localeText(presetRow.tab.general.superframeRate, 2) : ""
            onActivated: function(index) { presetRow.tab.general.superframeRateIndex = index }
            onAccepted: {
                var value = presetRow.tab.parseLocale(currentText)
                if (!isNaN(value))
                    presetRow.tab.general.superframeRate = value
            }
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Superframe Rate in hertz")
        }
        MaxFrameRateButton {
            objectName: "maxFrameRateButton"
            visible: presetRow.mode !== SetupGeneralModel.SUPERFRAMING
            highlighted: !!presetRow.preset && presetRow.preset.frameRateIndex === 0
            onClicked: presetRow.preset.frameRateIndex = 0
        }
        MaxFrameRateButton {
            objectName: "maxSuperframeRateButton"
            visible: presetRow.index === 0 && presetRow.mode === SetupGeneralModel.SUPERFRAMING
            highlighted: !!presetRow.tab.general && presetRow.tab.general.superframeRateIndex === 0
            onClicked: presetRow.tab.general.superframeRateIndex = 0
        }
    }

    // One slot of the filter wheel: `modelData` is its FilterWheelItemModel.
    component FilterRow: RowLayout {
        id: filterRow
        required property int index
        required property var modelData
        // The rows are laid out in the section's column, which holds the section's state.
        readonly property var body: parent
        readonly property var wheel: body ? body.wheel : null
        readonly property bool chosen: !!wheel && wheel.selectedFilterIndex === index
        objectName: "filterRow" + index

        Rectangle {
            objectName: "selectionMark"
            implicitWidth: 8
            implicitHeight: 24
            color: !filterRow.chosen ? "transparent" : (!!filterRow.body && filterRow.body.busy ? "yellow" : "#18aae2")
        }
        Label {
            objectName: "filterNameLabel"
            Layout.preferredWidth: 192
            text: filterRow.modelData ? filterRow.modelData.filterName : ""
        }
        Label {
            objectName: "filterIdLabel"
            Layout.preferredWidth: 60
            text: filterRow.modelData ? String(filterRow.modelData.filterID) : ""
        }
        Button {
            objectName: "selectFilterButton"
            visible: !filterRow.chosen
            enabled: !!filterRow.body && !filterRow.body.busy
            text: qsTr("Select")
            onClicked: filterRow.wheel.selectFilter(filterRow.index)
        }
        Label {
            objectName: "selectedLabel"
            visible: filterRow.chosen && !(filterRow.wheel && filterRow.wheel.filterSelectionInProgress)
            text: qsTr("Selected")
        }
        BusyIndicator {
            implicitWidth: 28
            implicitHeight: 28
            visible: filterRow.chosen && !!filterRow.wheel && filterRow.wheel.filterSelectionInProgress
            running: visible
        }
        Button {
            objectName: "replaceFilterButton"
            visible: !!filterRow.body && filterRow.body.replaceable
            enabled: !!filterRow.body && !filterRow.body.busy
            text: qsTr("Replace")
            onClicked: filterRow.body.replace(filterRow.index)
        }
    }

    // A button that moves the lens while it is held: speed on press, 0 on release.
    component JogButton: Button {
        id: jog
        property int speed: 0
        property string tip: ""
        signal move(int speed)
        implicitWidth: 52
        hoverEnabled: true
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 500
        ToolTip.text: tip
        onPressed: jog.move(jog.speed)
        onReleased: jog.move(0)
    }

    ColumnLayout {
        id: page
        width: setupTab.availableWidth
        spacing: 8

        NoCameraConnectedRectangle {
            objectName: "noCameraConnected"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            visible: !setupTab.connected
        }

        // --- General Setup -------------------------------------------------------------------
        SectionSwitchableHeaderButton {
            id: generalHeader
            objectName: "generalSetupHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("General Setup")
            sectionExpanded: setupTab.generalSetupExpanded
            onClicked: {
                if (!setupTab.generalSetupExpanded)
                    setupTab.refreshGeneral()
                setupTab.generalSetupExpanded = !setupTab.generalSetupExpanded
            }
            onRefreshSection: setupTab.refreshGeneral()
        }
        ColumnLayout {
            id: generalBody
            objectName: "generalSetupBody"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            visible: setupTab.generalSetupExpanded
            enabled: !!setupTab.tabModel && setupTab.tabModel.hasRefreshed

            SubsectionHeaderLabel { text: qsTr("Sequencing Mode and Integration Settings") }
            ComboBox {
                objectName: "sequencingModeComboBox"
                Layout.preferredWidth: 200
                visible: !!setupTab.general && setupTab.general.sequencingModeStrings.length > 1
                model: setupTab.general ? setupTab.general.sequencingModeStrings : []
                currentIndex: setupTab.general ? setupTab.general.sequencingModeIndex : -1
                onActivated: function(index) { setupTab.general.sequencingModeIndex = index }
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: qsTr("Sequencing Mode")
            }
            PresetRow {
                index: 0
                tab: setupTab
            }
            PresetRow {
                index: 1
                tab: setupTab
            }
            PresetRow {
                index: 2
                tab: setupTab
            }
            PresetRow {
                index: 3
                tab: setupTab
            }
            GridLayout {
                columns: 2
                Label {
                    text: qsTr("GigE Preset:")
                    visible: gigEPresetBox.visible
                }
                ComboBox {
                    id: gigEPresetBox
                    objectName: "gigEPresetComboBox"
                    Layout.preferredWidth: 200
                    visible: !!setupTab.caps && !!setupTab.caps.hasGigEPreset && !!setupTab.general
                             && setupTab.general.sequencingMode === SetupGeneralModel.PRESET_SEQUENCING
                    model: ["0", "1", "2", "3", qsTr("All (Best Effort)")]
                    currentIndex: setupTab.general ? setupTab.general.gigEPreset : -1
                    onActivated: function(index) { setupTab.general.gigEPreset = index }
                }
                Label {
                    text: qsTr("Video Preset:")
                    visible: videoPresetBox.visible
                }
                ComboBox {
                    id: videoPresetBox
                    objectName: "videoPresetComboBox"
                    Layout.preferredWidth: 60
                    visible: !!setupTab.general
                             && (setupTab.general.sequencingMode === SetupGeneralModel.PRESET_SEQUENCING
                                 || setupTab.general.sequencingMode === SetupGeneralModel.SUPERFRAMING)
                    model: ["0", "1", "2", "3"]
                    currentIndex: setupTab.general ? setupTab.general.videoPreset : -1
                    onActivated: function(index) { setupTab.general.videoPreset = index }
                }
                Label {
                    text: qsTr("FPA Gain:")
                    visible: fpaGainBox.visible
                }
                ComboBox {
                    id: fpaGainBox
                    objectName: "fpaGainComboBox"
                    Layout.preferredWidth: 100
                    visible: !!setupTab.caps && !!setupTab.caps.hasFPAGain
                    model: setupTab.tabModel ? setupTab.tabModel.fpaGainLevels : []
                    currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedFPAGainLevel : -1
                    onActivated: function(index) { setupTab.tabModel.selectedFPAGainLevel = index }
                }
                Label {
                    text: qsTr("Reduce Noise:")
                    ToolTip.visible: reduceNoiseLabelArea.containsMouse
                    ToolTip.delay: 500
                    ToolTip.text: reduceNoiseSwitch.tip
                    MouseArea {
                        id: reduceNoiseLabelArea
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                    }
                }
                Switch {
                    id: reduceNoiseSwitch
                    objectName: "reduceNoiseSwitch"
                    readonly property string tip: qsTr("Reduces noise by preventing integration from occuring during readout (aka ITR). Lowers max frame rate (not available in \"sync starts readout\" mode)")
                    checked: !!setupTab.tabModel && setupTab.tabModel.reduceNoise
                    onToggled: setupTab.tabModel.reduceNoise = checked
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: tip
                }
            }

            RowLayout {
                objectName: "lensCoverRow"
                visible: !!setupTab.caps && !!setupTab.caps.hasLensCover
                Label { text: qsTr("Lens Cover:") }
                ComboBox {
                    id: lensCoverBox
                    objectName: "lensCoverComboBox"
                    readonly property int coverIndex: setupTab.tabModel ? setupTab.tabModel.selectedLensCoverStateIndex : 2
                    Layout.preferredWidth: 200
                    enabled: setupTab.lensEnabled
                    model: [qsTranslate("lens cover position", "Open"), qsTranslate("lens cover position", "Closed")]
                    currentIndex: coverIndex < 2 ? coverIndex : -1
                    displayText: coverIndex === 2 ? qsTr("Unknown") : currentText
                    onActivated: function(index) { setupTab.tabModel.selectedLensCoverStateIndex = index }
                }
                Text {
                    objectName: "lensCoverUnknownMark"
                    visible: lensCoverBox.coverIndex === 2
                    text: "\uf06a"
                    font.family: setupTab.iconFamily
                    font.pixelSize: 20
                    color: "red"
                }
            }

            SubsectionHeaderLabel {
                objectName: "lensControlLabel"
                text: qsTr("Lens Control")
                visible: !!setupTab.caps
                         && (!!setupTab.caps.hasLensStatesFunctionality || !!setupTab.caps.hasDiscontinuousOpticalZoom
                             || !!setupTab.caps.hasContinuousOpticalZoom || !!setupTab.caps.hasFocus)
            }
            RowLayout {
                id: lensStatesRow
                objectName: "lensStatesRow"
                readonly property bool hasStates: !!setupTab.tabModel && setupTab.tabModel.hasAtLeastOneLensState
                readonly property bool modified: !!setupTab.tabModel
                                                 && setupTab.tabModel.selectedLensStateComponentsModifiedNotSaved
                visible: !!setupTab.caps && !!setupTab.caps.hasLensStatesFunctionality
                Label { text: qsTr("Lens States:") }
                ComboBox {
                    id: lensStateNamesComboBox
                    objectName: "lensStateNamesComboBox"
                    Layout.preferredWidth: 200
                    enabled: setupTab.lensEnabled
                    model: setupTab.tabModel ? setupTab.tabModel.lensStateNames : []
                    currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedLensStateIndex : -1
                    displayText: count === 0 ? "" : currentText + (lensStatesRow.modified ? "*" : "")
                    onActivated: function(index) {
                        setupTab.tabModel.selectedLensStateIndex = index
                        setupTab.tabModel.loadLensState(textAt(index))
                    }
                }
                GlyphButton {
                    objectName: "addLensStateButton"
                    glyph: "\uf067"
                    family: setupTab.iconFamily
                    glyphSize: setupTab.lensStateFontSize
                    implicitWidth: setupTab.lensStateButtonSideLength
                    implicitHeight: setupTab.lensStateButtonSideLength
                    tip: qsTr("Add New Lens State Using Current Settings")
                    tipShown: !addLensStateDialog.visible
                    enabled: setupTab.lensEnabled
                    onClicked: addLensStateDialog.open()
                }
                GlyphButton {
                    objectName: "renameLensStateButton"
                    glyph: "\uf040"
                    family: setupTab.iconFamily
                    glyphSize: setupTab.lensStateFontSize
                    implicitWidth: setupTab.lensStateButtonSideLength
                    implicitHeight: setupTab.lensStateButtonSideLength
                    tip: qsTr("Rename Lens State")
                    enabled: setupTab.lensEnabled && lensStatesRow.hasStates && !lensStatesRow.modified
                    onClicked: renameLensStateDialog.open()
                }
                GlyphButton {
                    objectName: "saveLensStateButton"
                    glyph: "\uf0c7"
                    family: setupTab.iconFamily
                    glyphSize: setupTab.lensStateFontSize
                    implicitWidth: setupTab.lensStateButtonSideLength
                    implicitHeight: setupTab.lensStateButtonSideLength
                    tip: qsTr("Save Changes To Lens State")
                    enabled: setupTab.lensEnabled && lensStatesRow.hasStates
                    onClicked: setupTab.tabModel.saveLensState(lensStateNamesComboBox.currentText)
                }
                GlyphButton {
                    objectName: "reloadLensStateButton"
                    glyph: "\uf021"
                    family: setupTab.iconFamily
                    glyphSize: setupTab.lensStateFontSize
                    implicitWidth: setupTab.lensStateButtonSideLength
                    implicitHeight: setupTab.lensStateButtonSideLength
                    tip: qsTr("Reload Lens State (Discard Changes)")
                    enabled: setupTab.lensEnabled && lensStatesRow.hasStates
                    onClicked: setupTab.tabModel.loadLensState(lensStateNamesComboBox.currentText)
                }
                GlyphButton {
                    objectName: "deleteLensStateButton"
                    glyph: "\uf00d"
                    family: setupTab.iconFamily
                    glyphSize: setupTab.lensStateFontSize
                    implicitWidth: setupTab.lensStateButtonSideLength
                    implicitHeight: setupTab.lensStateButtonSideLength
                    tip: qsTr("Delete Lens State")
                    enabled: setupTab.lensEnabled && lensStatesRow.hasStates && !lensStatesRow.modified
                    onClicked: confirmDeleteLensStateDialog.open()
                }
            }
            RowLayout {
                objectName: "fieldOfViewRow"
                visible: !!setupTab.caps && !!setupTab.caps.hasDiscontinuousOpticalZoom
                Label { text: qsTr("Field of View:") }
                ComboBox {
                    objectName: "fieldOfViewComboBox"
                    Layout.preferredWidth: 200
                    enabled: setupTab.lensEnabled
                    model: [qsTr("Narrow"), qsTr("Wide")]
                    currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedDiscontinuousFieldOfViewIndex : -1
                    onActivated: function(index) { setupTab.tabModel.selectedDiscontinuousFieldOfViewIndex = index }
                }
            }
            Switch {
                objectName: "athermalizationSwitch"
                text: qsTr("Enable Athermalization")
                visible: !!setupTab.caps && !!setupTab.caps.hasFocus && !!setupTab.tabModel
                         && setupTab.tabModel.athermalizationEnabledAvailable
                checked: !!setupTab.tabModel && setupTab.tabModel.athermalizationEnabled
                onToggled: setupTab.tabModel.athermalizationEnabled = checked
            }

            // Optical zoom.
            Rectangle {
                objectName: "opticalZoomBox"
                Layout.fillWidth: true
                implicitHeight: zoomColumn.implicitHeight + 16
                visible: !!setupTab.caps && !!setupTab.caps.hasContinuousOpticalZoom
                color: "transparent"
                radius: 6
                border.color: "#333333"
                ColumnLayout {
                    id: zoomColumn
                    anchors.fill: parent
                    anchors.margins: 8
                    RowLayout {
                        Label { text: qsTr("Optical Zoom:") }
                        Label { text: setupTab.tabModel ? String(setupTab.tabModel.fullRangeZoomMinimum) : "" }
                        Label { text: "/" }
                        HandPosition {
                            id: zoomHand
                            objectName: "zoomHandPosition"
                            model: setupTab.tabModel
                            family: setupTab.iconFamily
                            accent: setupTab.accentColor
                            enabled: editing || setupTab.lensEnabled
                            position: setupTab.tabModel ? setupTab.tabModel.selectedZoomPosition : 0
                            minimum: setupTab.tabModel ? setupTab.tabModel.fullRangeZoomMinimum : 0
                            maximum: setupTab.tabModel ? setupTab.tabModel.fullRangeZoomMaximum : 0
                            onCommitted: function(value) { setupTab.tabModel.selectedZoomPosition = value }
                        }
                        Label { text: "/" }
                        Label { text: setupTab.tabModel ? String(setupTab.tabModel.fullRangeZoomMaximum) : "" }
                    }
                    ColumnLayout {
                        objectName: "zoomControls"
                        Layout.fillWidth: true
                        enabled: setupTab.lensEnabled
                        Slider {
                            objectName: "zoomSlider"
                            Layout.fillWidth: true
                            from: setupTab.tabModel ? setupTab.tabModel.fullRangeZoomMinimum : 0
                            to: setupTab.tabModel ? setupTab.tabModel.fullRangeZoomMaximum : 0
                            stepSize: 1
                            snapMode: Slider.NoSnap
                            wheelEnabled: false
                            value: setupTab.tabModel ? setupTab.tabModel.selectedZoomPosition : 0
                            onMoved: setupTab.tabModel.zoomMoveTo(value)
                        }
                        RowLayout {
                            objectName: "zoomStepButtons"
                            readonly property var model: setupTab.tabModel
                            visible: !!setupTab.caps && !setupTab.caps.hasFovMovePercent
                            Button { text: qsTr("Wide"); onClicked: setupTab.tabModel.zoomWidest() }
                            JogButton {
                                text: "< < <"
                                speed: setupTab.tabModel ? -setupTab.tabModel.fastSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            JogButton {
                                text: "< <"
                                speed: setupTab.tabModel ? -setupTab.tabModel.mediumSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            JogButton {
                                text: "<"
                                speed: setupTab.tabModel ? -setupTab.tabModel.slowSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            Item { Layout.fillWidth: true }
                            JogButton {
                                text: ">"
                                speed: setupTab.tabModel ? setupTab.tabModel.slowSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            JogButton {
                                text: "> >"
                                speed: setupTab.tabModel ? setupTab.tabModel.mediumSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            JogButton {
                                text: "> > >"
                                speed: setupTab.tabModel ? setupTab.tabModel.fastSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveZoom(speed) }
                            }
                            Button { text: qsTr("Narrow"); onClicked: setupTab.tabModel.zoomNarrowest() }
                        }
                        RowLayout {
                            objectName: "zoomPercentRow"
                            visible: !!setupTab.caps && !!setupTab.caps.hasFovMovePercent
                            Button { text: qsTr("Wide"); onClicked: setupTab.tabModel.zoomWidest() }
                            PercentSlider {
                                Layout.fillWidth: true
                                onValueChanged: setupTab.tabModel.attemptMoveZoomPercent(value * 100)
                            }
                            Button { text: qsTr("Narrow"); onClicked: setupTab.tabModel.zoomNarrowest() }
                        }
                    }
                }
            }

            // Focus.
            Rectangle {
                id: focusBox
                objectName: "focusBox"
                readonly property bool hasZoom: !!setupTab.caps
                                                && (!!setupTab.caps.hasContinuousOpticalZoom
                                                    || !!setupTab.caps.hasDiscontinuousOpticalZoom)
                readonly property bool ascending: !setupTab.tabModel
                                                  || setupTab.tabModel.focusEncoderHasAscendingValuesNearToFar
                readonly property int minimum: setupTab.tabModel ? setupTab.tabModel.minimumFocusPosition : 0
                readonly property int maximum: setupTab.tabModel ? setupTab.tabModel.maximumFocusPosition : 0
                readonly property int position: setupTab.tabModel ? setupTab.tabModel.selectedFocusPosition : 0
                Layout.fillWidth: true
                implicitHeight: focusColumn.implicitHeight + 16
                visible: !!setupTab.caps && !!setupTab.caps.hasFocus
                color: "transparent"
                radius: 6
                border.color: "#333333"
                ColumnLayout {
                    id: focusColumn
                    anchors.fill: parent
                    anchors.margins: 8
                    RowLayout {
                        Label { text: qsTr("Focus:") }
                        Label { text: String(focusBox.minimum) }
                        Label { text: "/" }
                        HandPosition {
                            id: focusHand
                            objectName: "focusHandPosition"
                            model: setupTab.tabModel
                            family: setupTab.iconFamily
                            accent: setupTab.accentColor
                            enabled: editing || setupTab.lensEnabled
                            position: focusBox.position
                            minimum: focusBox.minimum
                            maximum: focusBox.maximum
                            onCommitted: function(value) { setupTab.tabModel.selectedFocusPosition = value }
                        }
                        Label { text: "/" }
                        Label { text: String(focusBox.maximum) }
                        Item { Layout.fillWidth: true }
                        GlyphButton {
                            objectName: "editNearFarButton"
                            visible: !!setupTab.caps && !!setupTab.caps.hasDiscontinuousOpticalZoom
                            enabled: setupTab.lensEnabled
                            glyph: "\uf040"
                            family: setupTab.iconFamily
                            tip: editNearFarPositions.title
                            onClicked: editNearFarPositions.open()
                        }
                    }
                    ColumnLayout {
                        objectName: "focusControls"
                        Layout.fillWidth: true
                        enabled: setupTab.lensEnabled
                        Slider {
                            objectName: "focusSlider"
                            Layout.fillWidth: true
                            visible: focusBox.hasZoom
                            from: focusBox.minimum
                            to: focusBox.maximum
                            stepSize: 1
                            snapMode: Slider.NoSnap
                            wheelEnabled: false
                            value: focusBox.position
                            onMoved: setupTab.tabModel.focusMoveTo(value)
                        }
                        FocusIndicator {
                            objectName: "focusIndicator"
                            Layout.fillWidth: true
                            visible: !focusBox.hasZoom
                            from: focusBox.minimum
                            to: focusBox.maximum
                            value: focusBox.position
                        }
                        RowLayout {
                            objectName: "focusStepButtons"
                            visible: !!setupTab.caps && !setupTab.caps.hasFocusMovePercent
                            Button {
                                objectName: "focusMinimumButton"
                                text: focusBox.ascending ? qsTr("Nearest") : qsTr("Farthest")
                                onClicked: setupTab.tabModel.focusMinimum()
                            }
                            JogButton {
                                text: "< < <"
                                tip: qsTr("Focus Closer Quickly")
                                speed: setupTab.tabModel ? -setupTab.tabModel.fastSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            JogButton {
                                text: "< <"
                                tip: qsTr("Focus Closer with Medium Speed")
                                speed: setupTab.tabModel ? -setupTab.tabModel.mediumSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            JogButton {
                                text: "<"
                                tip: qsTr("Focus Closer Slowly")
                                speed: setupTab.tabModel ? -setupTab.tabModel.slowSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            Item { Layout.fillWidth: true }
                            JogButton {
                                text: ">"
                                tip: qsTr("Focus Farther Slowly")
                                speed: setupTab.tabModel ? setupTab.tabModel.slowSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            JogButton {
                                text: "> >"
                                tip: qsTr("Focus Farther with Medium Speed")
                                speed: setupTab.tabModel ? setupTab.tabModel.mediumSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            JogButton {
                                text: "> > >"
                                tip: qsTr("Focus Farther Quickly")
                                speed: setupTab.tabModel ? setupTab.tabModel.fastSpeedStep : 0
                                onMove: function(speed) { setupTab.tabModel.attemptMoveFocus(speed) }
                            }
                            Button {
                                objectName: "focusMaximumButton"
                                text: focusBox.ascending ? qsTr("Farthest") : qsTr("Nearest")
                                onClicked: setupTab.tabModel.focusMaximum()
                            }
                        }
                        RowLayout {
                            objectName: "focusPercentRow"
                            visible: !!setupTab.caps && !!setupTab.caps.hasFocusMovePercent
                            Label {
                                text: qsTr("Near Focus")
                                visible: !focusBox.hasZoom
                            }
                            Button {
                                objectName: "focusPercentMinimumButton"
                                visible: focusBox.hasZoom
                                text: focusBox.ascending ? qsTr("Near Focus") : qsTr("Far Focus")
                                onClicked: setupTab.tabModel.focusMinimum()
                            }
                            PercentSlider {
                                Layout.fillWidth: true
                                onValueChanged: setupTab.tabModel.attemptMoveFocusPercent(value * 100)
                            }
                            Label {
                                text: qsTr("Far Focus")
                                visible: !focusBox.hasZoom
                            }
                            Button {
                                objectName: "focusPercentMaximumButton"
                                visible: focusBox.hasZoom
                                text: focusBox.ascending ? qsTr("Far Focus") : qsTr("Near Focus")
                                onClicked: setupTab.tabModel.focusMaximum()
                            }
                        }
                        RowLayout {
                            objectName: "focusOptionsRow"
                            spacing: 16
                            ColumnLayout {
                                Button {
                                    objectName: "autoFocusButton"
                                    text: qsTr("Auto Focus")
                                    onClicked: setupTab.tabModel.autoFocus()
                                }
                                Label { text: qsTr("Auto Focus ROI Settings") }
                                GridLayout {
                                    columns: 2
                                    Label { text: qsTr("Size (Pixels):") }
                                    ComboBox {
                                        objectName: "afRoiSizeComboBox"
                                        Layout.preferredWidth: 150
                                        model: [qsTr("XS (16x16)"), qsTr("S (32x32)"), qsTr("M (64x64)"),
                                                qsTr("L (128x128)"), qsTr("XL (256x256)"), qsTr("XXL (512x512)")]
                                        currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedAFRoiSizeIndex : -1
                                        onActivated: function(index) { setupTab.tabModel.selectedAFRoiSizeIndex = index }
                                    }
                                    Label { text: qsTr("Position:") }
                                    ComboBox {
                                        objectName: "afRoiPositionComboBox"
                                        Layout.preferredWidth: 150
                                        model: [qsTr("Center"), qsTr("Top Left"), qsTr("Top Right"),
                                                qsTr("Bottom Left"), qsTr("Bottom Right")]
                                        currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedAFRoiPositionIndex : -1
                                        onActivated: function(index) { setupTab.tabModel.selectedAFRoiPositionIndex = index }
                                    }
                                    Label { text: qsTr("Show on Video Output:") }
                                    ComboBox {
                                        objectName: "afRoiShowWhenComboBox"
                                        Layout.preferredWidth: 150
                                        model: [qsTr("Always"), qsTr("Only When Focusing"), qsTr("Never")]
                                        currentIndex: setupTab.tabModel ? setupTab.tabModel.selectedAFRoiShowWhenIndex : -1
                                        onActivated: function(index) { setupTab.tabModel.selectedAFRoiShowWhenIndex = index }
                                    }
                                }
                            }
                            ColumnLayout {
                                id: distanceColumn
                                objectName: "focusToDistanceColumn"
                                readonly property real minimum: setupTab.tabModel
                                                                ? Math.round(setupTab.tabModel.distanceMinimum * 100) / 100 : 0
                                readonly property real maximum: setupTab.tabModel
                                                                ? Math.round(setupTab.tabModel.distanceMaximum * 100) / 100 : 0
                                function write() {
                                    if (!distanceField.acceptableInput)
                                        return false
                                    var value = setupTab.parseLocale(distanceField.text)
                                    if (isNaN(value))
                                        return false
                                    setupTab.tabModel.distanceToFocus = value
                                    return true
                                }
                                visible: !!setupTab.caps && !!setupTab.caps.hasFocusToDistance
                                Button {
                                    objectName: "focusToDistanceButton"
                                    text: qsTr("Focus To Distance")
                                    enabled: distanceField.acceptableInput
                                    onClicked: setupTab.tabModel.focusToDistance()
                                }
                                RowLayout {
                                    Label { text: qsTr("Distance:") }
                                    TextField {
                                        id: distanceField
                                        objectName: "distanceField"
                                        Layout.preferredWidth: 80
                                        selectByMouse: true
                                        text: setupTab.tabModel ? setupTab.localeText(setupTab.tabModel.distanceToFocus, 2) : ""
                                        validator: DoubleValidator {
                                            bottom: distanceColumn.minimum
                                            top: distanceColumn.maximum
                                            decimals: 2
                                            notation: DoubleValidator.StandardNotation
                                        }
                                        onEditingFinished: distanceColumn.write()
                                        Keys.onReturnPressed: {
                                            if (distanceColumn.write())
                                                setupTab.tabModel.focusToDistance()
                                        }
                                        Keys.onEnterPressed: {
                                            if (distanceColumn.write())
                                                setupTab.tabModel.focusToDistance()
                                        }
                                    }
                                    Label { text: "m" }
                                }
                                RowLayout {
                                    Label { text: qsTr("Range:") }
                                    Label {
                                        objectName: "distanceRangeLabel"
                                        text: setupTab.localeText(distanceColumn.minimum, 2) + "m - "
                                              + setupTab.localeText(distanceColumn.maximum, 2) + "m"
                                        background: Rectangle {
                                            color: distanceField.acceptableInput ? "transparent" : "#990000"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // FPA window.
            SubsectionHeaderLabel { text: qsTr("FPA Window Settings") }
            RowLayout {
                Label { text: qsTr("Image Size:") }
                ComboBox {
                    objectName: "imageSizeComboBox"
                    Layout.preferredWidth: 200
                    model: setupTab.general ? setupTab.general.windowSizeStrings : []
                    currentIndex: setupTab.general ? setupTab.general.windowSizeIndex : -1
                    onActivated: function(index) {
                        setupTab.general.windowSizeIndex = index
                        setupTab.tabModel.fpaWindowSizeHasUnsavedValues = false
                        setupTab.clearFpaWindowWarning()
                    }
                }
                GlyphButton {
                    objectName: "hflipButton"
                    checkable: true
                    checked: !!setupTab.tabModel && setupTab.tabModel.hflipImage
                    glyph: "\ue3e8"
                    family: materialIcons.name
                    glyphSize: 24
                    glyphColor: checked ? setupTab.accentColor : "white"
                    tip: qsTr("Flip Horizontally")
                    onClicked: setupTab.tabModel.hflipImage = checked
                }
                GlyphButton {
                    objectName: "vflipButton"
                    checkable: true
                    checked: !!setupTab.tabModel && setupTab.tabModel.vflipImage
                    glyph: "\ue3e8"
                    family: materialIcons.name
                    glyphSize: 24
                    glyphColor: checked ? setupTab.accentColor : "white"
                    rotation: 90
                    tip: qsTr("Flip Vertically")
                    onClicked: setupTab.tabModel.vflipImage = checked
                }
            }
            RowLayout {
                id: windowRow
                objectName: "windowEditorRow"
                // Set while the editor takes the model's window, which is no edit of the user's.
                property bool takingModelWindow: false
                function takeModelWindow() {
                    if (!setupTab.general)
                        return
                    takingModelWindow = true
                    windowEditor.window = setupTab.general.window
                    takingModelWindow = false
                }
                function marked(field) {
                    return setupTab.fpaWindowErrorFields.indexOf(field) >= 0
                }
                // A typed number copied into the editor's window.
                function edited(field, text) {
                    var value = parseInt(text, 10)
                    if (isNaN(value))
                        value = 0
                    var window = windowEditor.window
                    var next = Qt.rect(window.x, window.y, window.width, window.height)
                    if (field === "width")
                        next.width = value
                    else if (field === "height")
                        next.height = value
                    else if (field === "xOffset")
                        next.x = value
                    else
                        next.y = value
                    windowEditor.window = next
                    setupTab.tabModel.fpaWindowSizeHasUnsavedValues = true
                    setupTab.fpaWindowErrorFields = []
                }
                visible: !!setupTab.general && setupTab.general.canWindowCustom
                spacing: 12

                WindowEditor {
                    id: windowEditor
                    objectName: "windowEditor"
                    Layout.preferredWidth: 200
                    Layout.preferredHeight: 160
                    hFlip: !!setupTab.tabModel && setupTab.tabModel.hflipImage
                    vFlip: !!setupTab.tabModel && setupTab.tabModel.vflipImage
                    minSize: setupTab.general ? setupTab.general.windowMinSize : Qt.size(0, 0)
                    maxSize: setupTab.general ? setupTab.general.windowMaxSize : Qt.size(0, 0)
                    increment: setupTab.general ? setupTab.general.windowIncrement : Qt.point(1, 1)
                    centeredOnly: !setupTab.general || !setupTab.general.canWindowCustomOffset
                    onWindowChanged: {
                        if (!windowRow.takingModelWindow && setupTab.tabModel)
                            setupTab.tabModel.fpaWindowSizeHasUnsavedValues = true
                    }
                    Component.onCompleted: {
                        windowRow.takeModelWindow()
                        if (setupTab.tabModel)
                            setupTab.tabModel.fpaWindowSizeHasUnsavedValues = false
                    }
                    Connections {
                        target: setupTab.general
                        ignoreUnknownSignals: true
                        function onWindowChanged() { windowRow.takeModelWindow() }
                    }
                }
                ColumnLayout {
                    GridLayout {
                        columns: 4
                        Label { text: qsTr("Width:") }
                        TextField {
                            id: widthField
                            objectName: "widthField"
                            Layout.preferredWidth: 64
                            text: String(windowEditor.window.width)
                            validator: RegularExpressionValidator { regularExpression: /^(10000|[0-9]{1,4})$/ }
                            color: windowRow.marked("width") ? "red" : "white"
                            onTextEdited: windowRow.edited("width", text)
                            hoverEnabled: true
                            ToolTip.visible: hovered && windowRow.marked("width")
                            ToolTip.text: setupTab.fpaWindowWarning
                        }
                        Label { text: qsTr("Height:") }
                        TextField {
                            id: heightField
                            objectName: "heightField"
                            Layout.preferredWidth: 64
                            text: String(windowEditor.window.height)
                            validator: RegularExpressionValidator { regularExpression: /^(10000|[0-9]{1,4})$/ }
                            color: windowRow.marked("height") ? "red" : "white"
                            onTextEdited: windowRow.edited("height", text)
                            hoverEnabled: true
                            ToolTip.visible: hovered && windowRow.marked("height")
                            ToolTip.text: setupTab.fpaWindowWarning
                        }
                        Label {
                            text: qsTr("X Offset:")
                            visible: xOffsetField.visible
                        }
                        TextField {
                            id: xOffsetField
                            objectName: "xOffsetField"
                            Layout.preferredWidth: 64
                            visible: !!setupTab.general && setupTab.general.canWindowCustomOffset
                            text: String(windowEditor.window.x)
                            validator: RegularExpressionValidator { regularExpression: /^(10000|[0-9]{1,4})$/ }
                            color: windowRow.marked("xOffset") ? "red" : "white"
                            onTextEdited: windowRow.edited("xOffset", text)
                            hoverEnabled: true
                            ToolTip.visible: hovered && windowRow.marked("xOffset")
                            ToolTip.text: setupTab.fpaWindowWarning
                        }
                        Label {
                            text: qsTr("Y Offset:")
                            visible: yOffsetField.visible
                        }
                        TextField {
                            id: yOffsetField
                            objectName: "yOffsetField"
                            Layout.preferredWidth: 64
                            visible: !!setupTab.general && setupTab.general.canWindowCustomOffset
                            text: String(windowEditor.window.y)
                            validator: RegularExpressionValidator { regularExpression: /^(10000|[0-9]{1,4})$/ }
                            color: windowRow.marked("yOffset") ? "red" : "white"
                            onTextEdited: windowRow.edited("yOffset", text)
                            hoverEnabled: true
                            ToolTip.visible: hovered && windowRow.marked("yOffset")
                            ToolTip.text: setupTab.fpaWindowWarning
                        }
                    }
                    Label {
                        objectName: "fpaWindowWarningLabel"
                        Layout.fillWidth: true
                        text: setupTab.fpaWindowWarning
                        color: "red"
                        wrapMode: Text.WordWrap
                    }
                    Button {
                        objectName: "applyWindowButton"
                        text: qsTr("Apply Settings")
                        enabled: !!setupTab.tabModel && setupTab.tabModel.fpaWindowSizeHasUnsavedValues
                                 && widthField.acceptableInput && heightField.acceptableInput
                                 && xOffsetField.acceptableInput && yOffsetField.acceptableInput
                        onClicked: setupTab.applyFpaWindow()
                    }
                }
            }
            Connections {
                target: setupTab.general
                ignoreUnknownSignals: true
                function onWindowSizeIndexChanged() { setupTab.clearFpaWindowWarning() }
            }

            RowLayout {
                objectName: "syncSourceRow"
                visible: !!setupTab.general && setupTab.general.isLowCost
                Label { text: qsTr("Sync Source:") }
                ComboBox {
                    objectName: "lowCostSyncSourceComboBox"
                    Layout.preferredWidth: 150
                    enabled: !!setupTab.tabModel && !setupTab.tabModel.refreshing
                    model: [qsTr("Internal"), qsTr("External"), qsTr("Video")]
                    currentIndex: setupTab.tabModel ? setupTab.tabModel.syncSource : -1
                    onActivated: function(index) { setupTab.tabModel.syncSource = index }
                }
            }
            CheckBox {
                objectName: "hsmCheckBox"
                text: qsTr("Enable High Sensitivity Mode")
                visible: !!setupTab.tabModel && setupTab.tabModel.hsmAvailable
                checked: !!setupTab.tabModel && setupTab.tabModel.hsmEnabled
                onCheckedChanged: {
                    if (setupTab.tabModel && setupTab.tabModel.hsmEnabled !== checked)
                        setupTab.tabModel.hsmEnabled = checked
                }
            }
        }

        // --- Sync Settings -------------------------------------------------------------------
        SectionSwitchableHeaderButton {
            objectName: "syncSettingsHeader"
            Layout.fillWidth: true
            visible: !!setupTab.general && !setupTab.general.isLowCost
            sectionTitle: qsTr("Sync Settings")
            sectionExpanded: setupTab.syncSettingsExpanded
            onClicked: {
                if (!setupTab.syncSettingsExpanded && setupTab.syncModel)
                    setupTab.syncModel.refresh()
                setupTab.syncSettingsExpanded = !setupTab.syncSettingsExpanded
            }
            onRefreshSection: setupTab.syncModel.refresh()
        }
        GridLayout {
            id: syncBody
            objectName: "syncSettingsBody"
            readonly property var sync: setupTab.syncModel
            readonly property bool inputEnabled: !!sync && !sync.refreshing
            // The number typed in the user's locale, or NaN.
            function number(text) {
                return setupTab.parseLocale(text)
            }
            Layout.fillWidth: true
            Layout.leftMargin: 10
            columns: 4
            visible: setupTab.syncSettingsExpanded && !!setupTab.general && !setupTab.general.isLowCost
            enabled: !!sync && sync.hasRefreshed

            Label { text: qsTr("Sync Source:") }
            ComboBox {
                objectName: "syncSourceComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: syncBody.sync ? syncBody.sync.syncSourceStrings : []
                currentIndex: syncBody.sync ? syncBody.sync.syncSource : -1
                onActivated: function(index) { syncBody.sync.syncSource = index }
            }
            Label { text: qsTr("Frame Sync Starts:") }
            ComboBox {
                objectName: "syncModeComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Integration"), qsTr("Readout")]
                currentIndex: syncBody.sync ? syncBody.sync.syncMode : -1
                onActivated: function(index) { syncBody.sync.syncMode = index }
            }

            Label { text: qsTr("Trigger Mode:") }
            ComboBox {
                objectName: "triggerModeComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: syncBody.sync ? syncBody.sync.triggerModeStrings : []
                currentIndex: syncBody.sync ? syncBody.sync.triggerModeIndex : -1
                onActivated: function(index) { syncBody.sync.triggerModeIndex = index }
            }
            Label {
                text: qsTr("Sequence Count:")
                visible: sequenceCountField.visible
            }
            TextField {
                id: sequenceCountField
                objectName: "sequenceCountField"
                Layout.preferredWidth: 80
                visible: !!syncBody.sync && syncBody.sync.sequencingSupported
                enabled: syncBody.inputEnabled && syncBody.sync.triggerMode === SyncSettingsModel.TRIGGERED_SEQUENCE
                text: syncBody.sync ? String(syncBody.sync.sequenceCount) : ""
                validator: IntValidator { bottom: 0; top: 2147483647 }
                onEditingFinished: {
                    if (acceptableInput)
                        syncBody.sync.sequenceCount = parseInt(text, 10)
                }
            }
            Item {
                visible: !sequenceCountField.visible
                Layout.columnSpan: 2
            }

            Label { text: qsTr("Trigger Source:") }
            ComboBox {
                objectName: "triggerSourceComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Internal"), qsTr("External"), qsTr("Software"), qsTr("Time")]
                currentIndex: syncBody.sync ? syncBody.sync.triggerSource : -1
                onActivated: function(index) { syncBody.sync.triggerSource = index }
            }
            RowLayout {
                Layout.columnSpan: 2
                Button {
                    objectName: "triggerButton"
                    enabled: syncBody.inputEnabled
                    text: syncBody.sync && syncBody.sync.triggerMode === SyncSettingsModel.TRIGGERED_PRESET_ADVANCE
                          ? qsTr("Advance") : qsTr("Trigger")
                    onClicked: syncBody.sync.trigger()
                }
                Button {
                    objectName: "rearmButton"
                    enabled: syncBody.inputEnabled
                    text: qsTr("Rearm")
                    onClicked: syncBody.sync.rearm()
                }
            }

            Label { text: qsTr("Trigger Rate (Hz):") }
            TextField {
                objectName: "triggerRateField"
                Layout.preferredWidth: 100
                enabled: syncBody.inputEnabled
                text: syncBody.sync ? setupTab.localeText(syncBody.sync.triggerRate, 2) : ""
                onEditingFinished: {
                    var value = syncBody.number(text)
                    if (!isNaN(value))
                        syncBody.sync.triggerRate = value
                }
            }
            Item { Layout.columnSpan: 2 }

            Label { text: qsTr("Trigger Time") }
            RowLayout {
                Layout.columnSpan: 3
                enabled: syncBody.inputEnabled
                Label { text: qsTr("day:") }
                SpinBox {
                    objectName: "triggerTimeDayBox"
                    editable: true
                    from: 0
                    to: 366
                    value: syncBody.sync ? syncBody.sync.triggerTimeDay : 0
                    onValueModified: syncBody.sync.triggerTimeDay = value
                }
                Label { text: qsTr("hour:") }
                SpinBox {
                    editable: true
                    from: 0
                    to: 23
                    value: syncBody.sync ? syncBody.sync.triggerTimeHour : 0
                    onValueModified: syncBody.sync.triggerTimeHour = value
                }
                Label { text: qsTr("min:") }
                SpinBox {
                    editable: true
                    from: 0
                    to: 59
                    value: syncBody.sync ? syncBody.sync.triggerTimeMinute : 0
                    onValueModified: syncBody.sync.triggerTimeMinute = value
                }
                Label { text: qsTr("sec:") }
                SpinBox {
                    editable: true
                    from: 0
                    to: 59
                    value: syncBody.sync ? syncBody.sync.triggerTimeSecond : 0
                    onValueModified: syncBody.sync.triggerTimeSecond = value
                }
                Label { text: qsTr("ms:") }
                SpinBox {
                    editable: true
                    from: 0
                    to: 999
                    value: syncBody.sync ? syncBody.sync.triggerTimeMillisecond : 0
                    onValueModified: syncBody.sync.triggerTimeMillisecond = value
                }
                Label { text: qsTr("us:") }
                SpinBox {
                    editable: true
                    from: 0
                    to: 999
                    value: syncBody.sync ? syncBody.sync.triggerTimeMicrosecond : 0
                    onValueModified: syncBody.sync.triggerTimeMicrosecond = value
                }
            }

            Label { text: qsTr("Sync In Delay (us):") }
            TextField {
                objectName: "syncInDelayField"
                Layout.preferredWidth: 100
                enabled: syncBody.inputEnabled
                text: syncBody.sync ? setupTab.localeText(syncBody.sync.syncInDelay, 2) : ""
                onEditingFinished: {
                    var value = syncBody.number(text)
                    if (!isNaN(value))
                        syncBody.sync.syncInDelay = value
                }
            }
            Label { text: qsTr("Sync In Polarity:") }
            ComboBox {
                objectName: "syncInPolarityComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Active Low"), qsTr("Active High")]
                currentIndex: syncBody.sync ? syncBody.sync.syncInPolarity : -1
                onActivated: function(index) { syncBody.sync.syncInPolarity = index }
            }

            Label { text: qsTr("Trigger In Delay (us):") }
            TextField {
                objectName: "triggerInDelayField"
                Layout.preferredWidth: 100
                enabled: syncBody.inputEnabled
                text: syncBody.sync ? setupTab.localeText(syncBody.sync.triggerInDelay, 2) : ""
                onEditingFinished: {
                    var value = syncBody.number(text)
                    if (!isNaN(value))
                        syncBody.sync.triggerInDelay = value
                }
            }
            Label { text: qsTr("Trigger In Polarity:") }
            ComboBox {
                objectName: "triggerInPolarityComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Active Low"), qsTr("Active High")]
                currentIndex: syncBody.sync ? syncBody.sync.triggerInPolarity : -1
                onActivated: function(index) { syncBody.sync.triggerInPolarity = index }
            }

            Label { text: qsTr("Sync Out Delay (us):") }
            GridLayout {
                id: syncOutDelays
                Layout.columnSpan: 3
                columns: 8
                enabled: syncBody.inputEnabled
                Label { text: qsTr("PS0:") }
                TextField {
                    objectName: "syncOutDelayPS0Field"
                    Layout.preferredWidth: 80
                    text: syncBody.sync ? setupTab.localeText(syncBody.sync.syncOutDelayPS0, 2) : ""
                    onEditingFinished: {
                        var value = syncBody.number(text)
                        if (!isNaN(value))
                            syncBody.sync.syncOutDelayPS0 = value
                    }
                }
                Label { text: qsTr("PS1:") }
                TextField {
                    objectName: "syncOutDelayPS1Field"
                    Layout.preferredWidth: 80
                    text: syncBody.sync ? setupTab.localeText(syncBody.sync.syncOutDelayPS1, 2) : ""
                    onEditingFinished: {
                        var value = syncBody.number(text)
                        if (!isNaN(value))
                            syncBody.sync.syncOutDelayPS1 = value
                    }
                }
                Label { text: qsTr("PS2:") }
                TextField {
                    objectName: "syncOutDelayPS2Field"
                    Layout.preferredWidth: 80
                    text: syncBody.sync ? setupTab.localeText(syncBody.sync.syncOutDelayPS2, 2) : ""
                    onEditingFinished: {
                        var value = syncBody.number(text)
                        if (!isNaN(value))
                            syncBody.sync.syncOutDelayPS2 = value
                    }
                }
                Label { text: qsTr("PS3:") }
                TextField {
                    objectName: "syncOutDelayPS3Field"
                    Layout.preferredWidth: 80
                    text: syncBody.sync ? setupTab.localeText(syncBody.sync.syncOutDelayPS3, 2) : ""
                    onEditingFinished: {
                        var value = syncBody.number(text)
                        if (!isNaN(value))
                            syncBody.sync.syncOutDelayPS3 = value
                    }
                }
            }

            Label { text: qsTr("Sync Out Reference:") }
            ComboBox {
                objectName: "syncOutSourceComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Integration Start"), qsTr("Frame Start"), qsTr("Saturation Flag")]
                currentIndex: syncBody.sync ? syncBody.sync.syncOutSource : -1
                onActivated: function(index) { syncBody.sync.syncOutSource = index }
            }
            Label { text: qsTr("Sync Out Polarity:") }
            ComboBox {
                objectName: "syncOutPolarityComboBox"
                Layout.preferredWidth: 160
                enabled: syncBody.inputEnabled
                model: [qsTr("Active Low"), qsTr("Active High")]
                currentIndex: syncBody.sync ? syncBody.sync.syncOutPolarity : -1
                onActivated: function(index) { syncBody.sync.syncOutPolarity = index }
            }
        }

        // --- Video Output Settings -----------------------------------------------------------
        SectionSwitchableHeaderButton {
            objectName: "videoOutputHeader"
            Layout.fillWidth: true
            visible: videoBody.shown
            sectionTitle: qsTr("Video Output Settings")
            sectionExpanded: !!setupTab.videoOutput && setupTab.videoOutput.visible
            onClicked: {
                if (!setupTab.videoOutput.visible)
                    setupTab.videoOutput.refresh()
                setupTab.videoOutput.visible = !setupTab.videoOutput.visible
            }
            onRefreshSection: setupTab.videoOutput.refresh()
        }
        RowLayout {
            id: videoBody
            objectName: "videoOutputBody"
            readonly property var video: setupTab.videoOutput
            readonly property bool shown: !!setupTab.camera
                                          && ((!!setupTab.caps && !!setupTab.caps.hasVideoOutputSettings)
                                              || setupTab.camera.manufacturingMode)
            readonly property bool refreshed: !!video && video.hasRefreshed
            readonly property bool custom: !!video && video.selectedVideoOutputPositionIndex === 2
            Layout.fillWidth: true
            Layout.leftMargin: 10
            spacing: 12
            visible: shown && !!video && video.visible
            enabled: refreshed

            DisplayEditor {
                id: displayEditor
                objectName: "displayEditor"
                Layout.preferredWidth: 200
                Layout.preferredHeight: 160
                hFlip: !!setupTab.tabModel && setupTab.tabModel.hflipImage
                vFlip: !!setupTab.tabModel && setupTab.tabModel.vflipImage
                window: setupTab.general ? setupTab.general.window : Qt.rect(0, 0, 0, 0)
                fpaSize: setupTab.general ? setupTab.general.windowMaxSize : Qt.size(0, 0)
                displaySize: videoBody.video ? videoBody.video.displaySize : Qt.size(0, 0)
                offset: videoBody.video ? videoBody.video.videoOutputOffset : Qt.point(0, 0)
                offsetType: videoBody.video ? videoBody.video.selectedVideoOutputPositionIndex : 0
                zoom: videoBody.video ? videoBody.video.zoomScale : 1
                showNtscLines: false
                // Offsets move in steps of 4 x 4 pixels.
                Component.onCompleted: increment = Qt.point(4, 4)
                // A moved offset goes to the model; the model's own value coming back is no move.
                onOffsetChanged: {
                    var current = videoBody.video ? videoBody.video.videoOutputOffset : offset
                    if (videoBody.video && (current.x !== offset.x || current.y !== offset.y))
                        videoBody.video.videoOutputOffset = offset
                }
            }
            GridLayout {
                columns: 2
                Label { text: qsTr("Position:") }
                ComboBox {
                    objectName: "videoPositionComboBox"
                    Layout.preferredWidth: 160
                    enabled: !!videoBody.video && videoBody.video.canChangePosition
                    model: [qsTr("Same As FPA"), qsTr("Centered"), qsTr("Offset")]
                    currentIndex: videoBody.refreshed ? videoBody.video.selectedVideoOutputPositionIndex : -1
                    onActivated: function(index) { videoBody.video.selectedVideoOutputPositionIndex = index }
                }
                Label { text: qsTr("Zoom Factor:") }
                ComboBox {
                    objectName: "zoomFactorComboBox"
                    Layout.preferredWidth: 160
                    model: videoBody.refreshed ? videoBody.video.zoomFactorListModel.strings : []
                    currentIndex: videoBody.refreshed ? videoBody.video.selectedZoomFactorIndex : -1
                    onActivated: function(index) { videoBody.video.selectedZoomFactorIndex = index }
                }
                Label { text: qsTr("X Offset:") }
                TextField {
                    id: videoXOffsetField
                    objectName: "videoXOffsetField"
                    Layout.preferredWidth: 64
                    enabled: videoBody.custom
                    text: videoBody.video ? String(videoBody.video.videoOutputXOffset) : ""
                    validator: IntValidatorEx {
                        bottom: displayEditor.offsetMin.x
                        top: displayEditor.offsetMax.x
                        increment: displayEditor.increment.x
                    }
                    onTextChanged: {
                        if (acceptableInput && videoBody.video
                                && parseInt(text, 10) !== videoBody.video.videoOutputXOffset)
                            videoBody.video.videoOutputXOffset = parseInt(text, 10)
                    }
                }
                Label { text: qsTr("Y Offset:") }
                TextField {
                    id: videoYOffsetField
                    objectName: "videoYOffsetField"
                    Layout.preferredWidth: 64
                    enabled: videoBody.custom
                    text: videoBody.video ? String(videoBody.video.videoOutputYOffset) : ""
                    validator: IntValidatorEx {
                        bottom: displayEditor.offsetMin.y
                        top: displayEditor.offsetMax.y
                        increment: displayEditor.increment.y
                    }
                    onTextChanged: {
                        if (acceptableInput && videoBody.video
                                && parseInt(text, 10) !== videoBody.video.videoOutputYOffset)
                            videoBody.video.videoOutputYOffset = parseInt(text, 10)
                    }
                }
                Button {
                    objectName: "applyOffsetButton"
                    Layout.columnSpan: 2
                    text: qsTr("Apply Offset")
                    enabled: videoBody.custom && displayEditor.isValid
                    onClicked: videoBody.video.applyVideoOffsetSettings()
                }
            }
        }

        // --- Filter Wheel Settings -----------------------------------------------------------
        SectionSwitchableHeaderButton {
            objectName: "filterWheelHeader"
            Layout.fillWidth: true
            visible: !!setupTab.caps && !!setupTab.caps.hasFilterWheel
            sectionTitle: qsTr("Filter Wheel Settings")
            sectionExpanded: !!setupTab.filterWheel && setupTab.filterWheel.visible
            onClicked: {
                if (!setupTab.filterWheel.visible)
                    setupTab.filterWheel.refresh()
                setupTab.filterWheel.visible = !setupTab.filterWheel.visible
            }
            onRefreshSection: setupTab.filterWheel.refresh()
        }
        ColumnLayout {
            id: filterBody
            objectName: "filterWheelBody"
            readonly property var wheel: setupTab.filterWheel
            readonly property bool busy: !!wheel
                                         && (wheel.filterSelectionInProgress || wheel.filterReplacementSelectionInProgress)
            readonly property bool replaceable: !!setupTab.caps && !!setupTab.caps.hasReplaceableFilters
            // After Replace: once the wheel has turned the filter to the lens opening, the dialog
            // tells the user how to change it.
            function replace(row) {
                wheel.filterReplacementSelectionInProgressChanged.connect(replacementStep)
                wheel.replaceFilter(row)
            }
            function replacementStep() {
                if (wheel.filterReplacementSelectionInProgress)
                    return
                wheel.filterReplacementSelectionInProgressChanged.disconnect(replacementStep)
                replaceFilterDialog.open()
            }
            Layout.fillWidth: true
            Layout.leftMargin: 10
            visible: !!setupTab.caps && !!setupTab.caps.hasFilterWheel && !!wheel && wheel.visible

            RowLayout {
                Label {
                    text: qsTr("Filter")
                    Layout.preferredWidth: 200
                    font.bold: true
                }
                Label {
                    text: qsTr("ID")
                    Layout.preferredWidth: 60
                    font.bold: true
                }
                Label {
                    text: qsTr("Actions")
                    font.bold: true
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "forceScanButton"
                    visible: filterBody.replaceable
                    enabled: !filterBody.busy
                    implicitWidth: 36
                    text: "\uf021"
                    font.family: setupTab.iconFamily
                    onClicked: filterBody.wheel.forceScan()
                }
            }
            RowLayout {
                objectName: "filterScanningRow"
                visible: !!filterBody.wheel && filterBody.wheel.refreshing
                Label { text: qsTr("Scanning Filter Wheel...") }
                BusyIndicator {
                    implicitWidth: 28
                    implicitHeight: 28
                    running: parent.visible
                }
            }
            Repeater {
                objectName: "filterRows"
                model: filterBody.wheel && !filterBody.wheel.refreshing ? filterBody.wheel.filterListModel : null
                delegate: FilterRow {}
            }
        }

        // --- Cooler Settings -----------------------------------------------------------------
        SectionSwitchableHeaderButton {
            objectName: "coolerHeader"
            Layout.fillWidth: true
            visible: !!setupTab.caps && !!setupTab.caps.hasTeCooler
            sectionTitle: qsTr("Cooler Settings")
            sectionExpanded: !!setupTab.cooler && setupTab.cooler.visible
            onClicked: {
                if (!setupTab.cooler.visible)
                    setupTab.cooler.refresh()
                setupTab.cooler.visible = !setupTab.cooler.visible
            }
            onRefreshSection: setupTab.cooler.refresh()
        }
        GridLayout {
            id: coolerBody
            objectName: "coolerBody"
            readonly property var model: setupTab.cooler
            Layout.fillWidth: true
            Layout.leftMargin: 10
            columns: 4
            visible: !!setupTab.caps && !!setupTab.caps.hasTeCooler && !!model && model.visible
            enabled: !!model && model.hasRefreshed

            Label { text: qsTr("Cooler Type:") }
            Label { text: coolerBody.model ? coolerBody.model.coolerType : "" }
            Label { text: qsTr("Actual Temperature:") }
            Label { text: coolerBody.model ? setupTab.localeText(coolerBody.model.actualTemp, 2) : "" }
            Label { text: qsTr("Cooler Enabled:") }
            Switch {
                objectName: "coolerEnabledSwitch"
                checked: !!coolerBody.model && coolerBody.model.coolerEnabled
                onToggled: coolerBody.model.coolerEnabled = !coolerBody.model.coolerEnabled
            }
            Label { text: qsTr("Internal Temperature:") }
            Label { text: coolerBody.model ? setupTab.localeText(coolerBody.model.internalTemp, 2) : "" }
            Label { text: qsTr("Setpoint:") }
            TextField {
                objectName: "coolerSetpointField"
                Layout.preferredWidth: 80
                text: coolerBody.model ? setupTab.localeText(coolerBody.model.setpoint, 2) : ""
                onEditingFinished: {
                    var value = setupTab.parseLocale(text)
                    if (!isNaN(value))
                        coolerBody.model.setpoint = value
                }
            }
            Button {
                objectName: "coolerApplyButton"
                text: qsTr("Apply")
                onClicked: coolerBody.model.applySettings()
            }
        }

        // --- Flag Settings -------------------------------------------------------------------
        SectionSwitchableHeaderButton {
            objectName: "flagHeader"
            Layout.fillWidth: true
            visible: !!setupTab.caps && !!setupTab.caps.hasFlag
            sectionTitle: qsTr("Flag Settings")
            sectionExpanded: !!setupTab.flag && setupTab.flag.visible
            sectionLoading: !!setupTab.flag && setupTab.flag.refreshing
            onClicked: {
                if (!setupTab.flag.visible)
                    setupTab.flag.refresh()
                setupTab.flag.visible = !setupTab.flag.visible
            }
            onRefreshSection: setupTab.flag.refresh()
        }
        GridLayout {
            id: flagBody
            objectName: "flagBody"
            readonly property var model: setupTab.flag
            readonly property bool cooled: !!setupTab.caps && !!setupTab.caps.hasFlagCooler
            Layout.fillWidth: true
            Layout.leftMargin: 10
            columns: 4
            visible: !!setupTab.caps && !!setupTab.caps.hasFlag && !!model && model.visible
            enabled: !!model && model.hasRefreshed

            Label { text: qsTr("State:") }
            ComboBox {
                objectName: "flagStateComboBox"
                Layout.preferredWidth: 160
                Layout.columnSpan: 3
                model: [qsTr("Stowed"), qsTr("In Field Of View")]
                currentIndex: flagBody.model ? flagBody.model.selectedFlagStateIndex : -1
                onActivated: function(index) { flagBody.model.selectedFlagStateIndex = index }
            }
            Label {
                text: qsTr("Cooler:")
                visible: flagBody.cooled
            }
            Switch {
                objectName: "flagCoolerSwitch"
                Layout.columnSpan: 3
                visible: flagBody.cooled
                checked: !!flagBody.model && flagBody.model.coolerEnabled
                onCheckedChanged: {
                    if (flagBody.model && flagBody.model.coolerEnabled !== checked)
                        flagBody.model.coolerEnabled = !flagBody.model.coolerEnabled
                }
            }
            Label {
                text: qsTr("Temperature:")
                visible: flagBody.cooled
                enabled: !!flagBody.model && flagBody.model.coolerEnabled
            }
            Label {
                objectName: "flagTemperatureLabel"
                Layout.columnSpan: 3
                visible: flagBody.cooled
                enabled: !!flagBody.model && flagBody.model.coolerEnabled
                text: flagBody.model ? setupTab.localeText(flagBody.model.currentFlagTemperature, 2) + " °C" : ""
            }
            Label {
                text: qsTr("Desired:")
                visible: flagBody.cooled
                enabled: !!flagBody.model && flagBody.model.coolerEnabled
            }
            TextField {
                id: desiredFlagField
                objectName: "desiredFlagTemperatureField"
                Layout.preferredWidth: 80
                visible: flagBody.cooled
                enabled: !!flagBody.model && flagBody.model.coolerEnabled
                text: flagBody.model ? setupTab.localeText(flagBody.model.desiredFlagTemperature, 2) : ""
                validator: DoubleValidator {
                    bottom: -100
                    top: 100
                    decimals: 2
                    notation: DoubleValidator.StandardNotation
                }
                onTextEdited: {
                    if (!acceptableInput)
                        return
                    var value = setupTab.parseLocale(text)
                    if (isNaN(value))
                        return
                    flagBody.model.desiredFlagTemperature = value
                    flagBody.model.desiredSetWasValid = true
                }
            }
            Label {
                text: "°C"
                visible: flagBody.cooled
            }
            Button {
                objectName: "flagApplyButton"
                visible: flagBody.cooled
                enabled: !!flagBody.model && flagBody.model.coolerEnabled && desiredFlagField.acceptableInput
                text: qsTr("Apply")
                onClicked: flagBody.model.applyDesiredFlagTemperature()
            }
        }
    }

    EditNearFarPositions {
        id: editNearFarPositions
        objectName: "editNearFarPositions"
        parent: setupTab.parent
        tabModel: setupTab.tabModel
        scrollParent: setupTab
        x: setupTab.x + (setupTab.width - width) / 2
        y: setupTab.y + (setupTab.height - height) / 2
    }
    ConfirmDeleteLensStateDialog {
        id: confirmDeleteLensStateDialog
        objectName: "confirmDeleteLensStateDialog"
        parent: setupTab.parent
        tabModel: setupTab.tabModel
        scrollParent: setupTab
        currentName: lensStateNamesComboBox.currentText
        x: setupTab.x + (setupTab.width - width) / 2
        y: setupTab.y + (setupTab.height - height) / 2
    }
    AddLensStateDialog {
        id: addLensStateDialog
        objectName: "addLensStateDialog"
        parent: setupTab.parent
        tabModel: setupTab.tabModel
        scrollParent: setupTab
        x: setupTab.x + (setupTab.width - width) / 2
        y: setupTab.y + (setupTab.height - height) / 2
    }
    RenameLensStateDialog {
        id: renameLensStateDialog
        objectName: "renameLensStateDialog"
        parent: setupTab.parent
        tabModel: setupTab.tabModel
        scrollParent: setupTab
        currentName: lensStateNamesComboBox.currentText
        x: setupTab.x + (setupTab.width - width) / 2
        y: setupTab.y + (setupTab.height - height) / 2
    }
    InformationDialog {
        id: replaceFilterDialog
        objectName: "replaceFilterDialog"
        parent: setupTab.parent
        title: qsTr("Replace Filter")
        closeButtonText: qsTr("OK")
        text: qsTr("To change the filter:\n\n 1. Remove the lens.\n 2. Remove the filter from the wheel.\n 3. Place the new the filter into the wheel.\n 4. Re-attach the lens.\n\n Click OK when you are done to refresh.")
        x: setupTab.x + (setupTab.width - width) / 2
        y: setupTab.y + (setupTab.height - height) / 2
        onAccepted: setupTab.filterWheel.forceScan()
    }
}

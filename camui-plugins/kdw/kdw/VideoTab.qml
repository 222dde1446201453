// The video tab of the camera view: the camera's analog video in three collapsible sections,
// "General Video Settings" over `tabModel` (the camera model's videoTabModel), "AGC ROI Settings"
// over agcRoiSettings and "Overlay Settings" over overlaySettings. `selected` is true while the
// tab is the current one. The general section keeps its open state here; the other two keep it
// in their model's `visible`, so that the camera model's refresh of everything shown reaches
// them. One colour picker serves the four overlay colours; its flags say which one it edits.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyx.cam.ui.kdw 1.0
import Vurkware.tyxcamui 1.0
// The plug-in's directories, imported as by every tab.
// qmllint disable unused-imports
import "./dialogs"
import "./controls"
import "./popups"
// qmllint enable unused-imports

ScrollView {
    id: tab

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified

    property var tabModel: camera ? camera.videoTabModel : null
    property bool selected: false
    property bool generalSettingsExpanded: true

    readonly property bool connected: camera !== null && camera !== undefined && camera.connected
    readonly property bool manufacturingMode: camera !== null && camera !== undefined && camera.manufacturingMode
    readonly property var capabilities: camera ? camera.cameraCapabilitiesModel : null
    readonly property var agcRoi: camera ? camera.agcRoiSettings : null
    readonly property var overlay: camera ? camera.overlaySettings : null
    readonly property bool generalRefreshing: value(tabModel, "refreshing", false)
    readonly property int agcMode: value(tabModel, "agcMode", -1)
    readonly property bool plateauOrDde: agcMode === VideoTabModel.AGC_PLATEAU || agcMode === VideoTabModel.AGC_DDE
    readonly property bool dde: agcMode === VideoTabModel.AGC_DDE
    readonly property bool manual: agcMode === VideoTabModel.AGC_MANUAL
    readonly property int agcBoxHeight: 60 + (plateauOrDde ? 40 : 0) + (dde ? 40 : 0) + (manual ? 80 : 0)
    readonly property bool showAgcRoi: capability("hasVideoAgcRoi") || manufacturingMode
    readonly property bool customisable: capability("hasOverlayCustomization") || manufacturingMode
    readonly property bool overlayOn: value(overlay, "showOverlay", false)
    readonly property alias colorPicker: picker

    // A capability flag of the camera, false without a capabilities model.
    function capability(name) {
        return capabilities !== null && capabilities !== undefined && capabilities[name] === true
    }
    function value(model, name, fallback) {
        return model ? model[name] : fallback
    }

    // Refreshes the models of the open sections.
    function refreshAllVisible() {
        if (generalSettingsExpanded && tabModel)
            tabModel.refresh()
        if (agcRoi && agcRoi.visible)
            agcRoi.refresh()
        if (overlay && overlay.visible)
            overlay.refresh()
    }

    // Where the popup goes for a button, in the popup's parent: (xOffset, yOffset) of the button,
    // right edges aligned, just below the button, never left of 0; above the button instead when
    // below would pass the parent's bottom and there is room above.
    function findRelativeCoordsFromButtonToColorPicker(popup, button, xOffset, yOffset) {
        var point = button.mapToItem(popup.parent, xOffset, yOffset)
        var x = point.x + button.width - popup.width
        var y = point.y + button.height
        if (x < 0)
            x = 0
        if (y + popup.height > popup.parent.height && y - button.height - popup.height >= 0)
            y = y - button.height - popup.height
        return Qt.point(x, y)
    }

    // Opens the picker below button on the overlay colour that flag names, at index.
    function openColorPicker(button, flag, index) {
        picker.parent = Overlay.overlay
        var place = findRelativeCoordsFromButtonToColorPicker(picker, button, 0, 0)
        picker.x = place.x
        picker.y = place.y
        picker.editingTextColor = flag === "editingTextColor"
        picker.editingTextBackgroundColor = flag === "editingTextBackgroundColor"
        picker.editingAgcRoiColor = flag === "editingAgcRoiColor"
        picker.editingFocusRoiColor = flag === "editingFocusRoiColor"
        picker.selectedIndex = index
        picker.open()
    }

    onVisibleChanged: {
        if (visible && connected)
            refreshAllVisible()
    }
    onSelectedChanged: {
        if (selected && visible && connected)
            refreshAllVisible()
    }
    Connections {
        target: tab.camera
        ignoreUnknownSignals: true
        function onConnectedChanged() {
            if (tab.visible && tab.selected && tab.connected)
                tab.refreshAllVisible()
        }
    }

    // A button that shows an overlay colour and opens the picker on it.
    component ColorButton: Button {
        id: colorButton
        property color swatchColor: "black"
        property string flag: ""
        property int colorIndex: 0
        implicitWidth: 90
        implicitHeight: 26
        background: Rectangle {
            color: "#333333"
            border.width: 1
            border.color: "black"

            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: 4
                anchors.rightMargin: 30
                color: colorButton.swatchColor
                border.width: 1
                border.color: "white"
            }
            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 1
                width: 26
                color: "#333333"

                Text {
                    anchors.centerIn: parent
                    text: "\uf0d7"
                    color: "#bbbbbb"
                    font.family: tab.iconFamily
                    font.pixelSize: 18
                }
            }
        }
        contentItem: Item {}
        onClicked: tab.openColorPicker(colorButton, colorButton.flag, colorButton.colorIndex)
    }

    VideoPaletteColorPicker {
        id: picker
        objectName: "colorPicker"
        property bool editingTextColor: false
        property bool editingTextBackgroundColor: false
        property bool editingAgcRoiColor: false
        property bool editingFocusRoiColor: false
        onClosed: {
            if (tab.overlay) {
                if (editingTextColor)
                    tab.overlay.overlayTextColorIndex = selectedIndex
                else if (editingTextBackgroundColor)
                    tab.overlay.overlayTextBackgroundColorIndex = selectedIndex
                else if (editingAgcRoiColor)
                    tab.overlay.agcRoiColorIndex = selectedIndex
                else if (editingFocusRoiColor)
                    tab.overlay.focusRoiColorIndex = selectedIndex
            }
            editingTextColor = false
            editingTextBackgroundColor = false
            editingAgcRoiColor = false
            editingFocusRoiColor = false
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
        width: tab.availableWidth
        spacing: 8

        NoCameraConnectedRectangle {
            objectName: "noCameraConnected"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            visible: !tab.connected
        }

        // General Video Settings.
        SectionSwitchableHeaderButton {
            objectName: "generalHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("General Video Settings")
            sectionExpanded: tab.generalSettingsExpanded
            sectionLoading: tab.generalRefreshing
            onClicked: {
                if (!tab.generalSettingsExpanded && tab.tabModel)
                    tab.tabModel.refresh()
                tab.generalSettingsExpanded = !tab.generalSettingsExpanded
            }
            onRefreshSection: {
                if (tab.tabModel)
                    tab.tabModel.refresh()
            }
        }
        GridLayout {
            objectName: "generalBody"
            Layout.fillWidth: true
            columns: 2
            visible: tab.generalSettingsExpanded

            Label { text: qsTr("Format") }
            ComboBox {
                objectName: "formatCombo"
                Layout.preferredWidth: 280
                enabled: !tab.generalRefreshing
                model: tab.value(tab.tabModel, "formatStrings", [])
                currentIndex: tab.value(tab.tabModel, "formatIndex", -1)
                onActivated: function(index) { tab.tabModel.formatIndex = index }
            }

            Label { visible: tab.capability("hasUpdateRate"); text: qsTr("Update Rate") }
            ComboBox {
                objectName: "updateRateCombo"
                // As wide as its longest entry needs, so that the choice shows whole.
                Layout.fillWidth: true
                visible: tab.capability("hasUpdateRate")
                enabled: !tab.generalRefreshing
                model: [qsTr("Frame - Recommended For General Use"), qsTr("Field - Best for Tracking Moving Objects")]
                currentIndex: tab.value(tab.tabModel, "selectedUpdateRateIndex", -1)
                onActivated: function(index) { tab.tabModel.selectedUpdateRateIndex = index }
            }

            RowLayout {
                Switch {
                    objectName: "filterRateSwitch"
                    enabled: !tab.generalRefreshing
                    checked: tab.value(tab.tabModel, "useFilterRate", false)
                    onToggled: tab.tabModel.useFilterRate = checked
                }
                Label { text: qsTr("Filter Rate") }
            }
            LocaleNumberField {
                objectName: "filterRateField"
                Layout.preferredWidth: 120
                enabled: !tab.generalRefreshing && tab.value(tab.tabModel, "useFilterRate", false)
                decimals: 1
                minimum: 0.0
                maximum: 20.0
                value: tab.value(tab.tabModel, "filterRate", 0)
                onCommitted: function(number) { tab.tabModel.filterRate = number }
            }

            RowLayout {
                Switch {
                    objectName: "dampeningSwitch"
                    enabled: !tab.generalRefreshing
                    checked: tab.value(tab.tabModel, "useFilterDampening", false)
                    onToggled: tab.tabModel.useFilterDampening = checked
                }
                Label { text: qsTr("Dampening") }
            }
            Rectangle {
                id: dampeningBox
                objectName: "dampeningBox"
                readonly property bool used: tab.value(tab.tabModel, "useFilterDampening", false)
                readonly property bool locked: tab.value(tab.tabModel, "lockFilterDampening", false)
                Layout.preferredWidth: 300
                Layout.preferredHeight: 65
                color: "transparent"
                border.width: 1
                border.color: used ? "#333333" : "#222222"
                radius: 4
                enabled: !tab.generalRefreshing && used

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 6
                    RadioButton {
                        objectName: "dampeningLocked"
                        text: qsTr("Locked")
                        checked: dampeningBox.locked
                        onClicked: tab.tabModel.lockFilterDampening = true
                    }
                    RadioButton {
                        objectName: "dampeningUserDefined"
                        text: qsTr("User Defined")
                        checked: !dampeningBox.locked
                        onClicked: tab.tabModel.lockFilterDampening = false
                    }
                    LocaleNumberField {
                        objectName: "dampeningField"
                        Layout.preferredWidth: 70
                        enabled: !dampeningBox.locked
                        decimals: 2
                        minimum: 0.0
                        maximum: 1.0
                        value: tab.value(tab.tabModel, "filterDampening", 0)
                        onCommitted: function(number) { tab.tabModel.filterDampening = number }
                    }
                }
            }

            Label { visible: tab.capability("hasTemporalFilter"); text: qsTr("Temporal Filter") }
            RowLayout {
                visible: tab.capability("hasTemporalFilter")
                ComboBox {
                    id: temporalFilterCombo
                    objectName: "temporalFilterCombo"
                    enabled: !tab.generalRefreshing
                    model: [qsTr("None"), qsTr("4-Tap"), qsTr("4-Tap Adaptive")]
                    currentIndex: tab.value(tab.tabModel, "selectedTemporalFilterIndex", -1)
                    onActivated: function(index) { tab.tabModel.selectedTemporalFilterIndex = index }
                }
                Label { text: qsTr("Threshold:") }
                TextField {
                    objectName: "temporalFilterThresholdField"
                    Layout.preferredWidth: 100
                    enabled: !tab.generalRefreshing && (temporalFilterCombo.currentIndex === 1
                                                       || temporalFilterCombo.currentIndex === 2)
                    selectByMouse: true
                    validator: IntValidator { bottom: 0; top: 65535 }
                    text: String(tab.value(tab.tabModel, "temporalFilterThreshold", 0))
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.tabModel.temporalFilterThreshold = parseInt(text, 10)
                    }
                }
            }

            // The AGC box: its rows follow the AGC mode.
            Rectangle {
                objectName: "agcBox"
                Layout.columnSpan: 2
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                Layout.preferredHeight: tab.agcBoxHeight
                color: "transparent"
                border.width: 1
                border.color: "#333333"
                radius: 4

                GridLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    columns: 2

                    Label { text: qsTr("AGC Mode") }
                    ComboBox {
                        objectName: "agcModeCombo"
                        Layout.preferredWidth: 200
                        enabled: !tab.generalRefreshing
                        model: tab.value(tab.tabModel, "agcModeStrings", [])
                        currentIndex: tab.value(tab.tabModel, "agcModeIndex", -1)
                        onActivated: function(index) { tab.tabModel.agcModeIndex = index }
                    }

                    Label { visible: tab.plateauOrDde; text: qsTr("Plateau P Variable") }
                    RowLayout {
                        objectName: "plateauRow"
                        visible: tab.plateauOrDde
                        Slider {
                            objectName: "plateauSlider"
                            Layout.fillWidth: true
                            enabled: !tab.generalRefreshing
                            from: 1
                            to: 16383
                            stepSize: 1
                            value: tab.value(tab.tabModel, "plateauP", 1)
                            // Only the user's moves write: the range clamps a value not read yet.
                            onMoved: {
                                if (!tab.generalRefreshing && Math.round(value) !== tab.tabModel.plateauP)
                                    tab.tabModel.plateauP = Math.round(value)
                            }
                        }
                        TextField {
                            objectName: "plateauField"
                            Layout.minimumWidth: 64
                            enabled: !tab.generalRefreshing
                            selectByMouse: true
                            validator: IntValidator { bottom: 1; top: 16383 }
                            text: String(tab.value(tab.tabModel, "plateauP", 0))
                            onEditingFinished: {
                                if (acceptableInput)
                                    tab.tabModel.plateauP = parseInt(text, 10)
                            }
                        }
                    }

                    Label { visible: tab.dde; text: qsTr("DDE Sharpness") }
                    RowLayout {
                        objectName: "ddeRow"
                        visible: tab.dde
                        Slider {
                            objectName: "ddeSlider"
                            Layout.fillWidth: true
                            enabled: !tab.generalRefreshing
                            from: 1
                            to: 7
                            stepSize: 1
                            snapMode: Slider.SnapAlways
                            value: tab.value(tab.tabModel, "ddeSharpness", 1)
                            onMoved: {
                                if (Math.round(value) !== tab.tabModel.ddeSharpness)
                                    tab.tabModel.ddeSharpness = Math.round(value)
                            }
                        }
                        ComboBox {
                            objectName: "ddeCombo"
                            Layout.preferredWidth: 70
                            enabled: !tab.generalRefreshing
                            model: ["1", "2", "3", "4", "5", "6", "7"]
                            currentIndex: tab.value(tab.tabModel, "ddeSharpness", 1) - 1
                            onActivated: function(index) { tab.tabModel.ddeSharpness = index + 1 }
                        }
                    }

                    RangeSlider {
                        objectName: "manualSlider"
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        visible: tab.manual
                        enabled: !tab.generalRefreshing
                        from: 0
                        to: 16383
                        stepSize: 1
                        first.value: tab.value(tab.tabModel, "manualLow", 0)
                        second.value: tab.value(tab.tabModel, "manualHigh", 16383)
                        first.onMoved: tab.tabModel.manualLow = Math.round(first.value)
                        second.onMoved: tab.tabModel.manualHigh = Math.round(second.value)
                    }
                    RowLayout {
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        visible: tab.manual
                        TextField {
                            objectName: "manualLowField"
                            Layout.minimumWidth: 64
                            enabled: !tab.generalRefreshing
                            selectByMouse: true
                            validator: IntValidator { bottom: 0; top: 16383 }
                            text: String(tab.value(tab.tabModel, "manualLow", 0))
                            onEditingFinished: {
                                if (acceptableInput)
                                    tab.tabModel.manualLow = parseInt(text, 10)
                            }
                        }
                        Item { Layout.fillWidth: true }
                        TextField {
                            objectName: "manualHighField"
                            Layout.minimumWidth: 64
                            enabled: !tab.generalRefreshing
                            selectByMouse: true
                            validator: IntValidator { bottom: 0; top: 16383 }
                            text: String(tab.value(tab.tabModel, "manualHigh", 0))
                            onEditingFinished: {
                                if (acceptableInput)
                                    tab.tabModel.manualHigh = parseInt(text, 10)
                            }
                        }
                    }
                }
            }

            Label { text: qsTr("Palette") }
            ComboBox {
                objectName: "paletteCombo"
                Layout.preferredWidth: 280
                enabled: !tab.generalRefreshing
                model: tab.value(tab.tabModel, "palettes", [])
                currentIndex: tab.value(tab.tabModel, "paletteIndex", -1)
                onActivated: function(index) { tab.tabModel.paletteIndex = index }
            }

            Label { visible: tab.value(tab.tabModel, "isSD", false); text: qsTr("Brightness") }
            RowLayout {
                objectName: "brightnessRow"
                visible: tab.value(tab.tabModel, "isSD", false)
                Slider {
                    objectName: "brightnessSlider"
                    Layout.fillWidth: true
                    enabled: !tab.generalRefreshing
                    from: -15
                    to: 63
                    stepSize: 1
                    value: tab.value(tab.tabModel, "brightness", 0)
                    onMoved: {
                        if (Math.round(value) !== tab.tabModel.brightness)
                            tab.tabModel.brightness = Math.round(value)
                    }
                }
                Button {
                    objectName: "brightnessReset"
                    enabled: !tab.generalRefreshing
                    text: qsTr("Reset")
                    onClicked: tab.tabModel.resetBrightness()
                }
            }
            Label { visible: tab.value(tab.tabModel, "isSD", false); text: qsTr("Contrast") }
            RowLayout {
                objectName: "contrastRow"
                visible: tab.value(tab.tabModel, "isSD", false)
                Slider {
                    objectName: "contrastSlider"
                    Layout.fillWidth: true
                    enabled: !tab.generalRefreshing
                    from: -128
                    to: 127
                    stepSize: 1
                    value: tab.value(tab.tabModel, "contrast", 0)
                    onMoved: {
                        if (Math.round(value) !== tab.tabModel.contrast)
                            tab.tabModel.contrast = Math.round(value)
                    }
                }
                Button {
                    objectName: "contrastReset"
                    enabled: !tab.generalRefreshing
                    text: qsTr("Reset")
                    onClicked: tab.tabModel.resetContrast()
                }
            }
        }

        // AGC ROI Settings, on cameras with a settable AGC region or in manufacturing mode.
        SectionSwitchableHeaderButton {
            objectName: "agcRoiHeader"
            Layout.fillWidth: true
            visible: tab.showAgcRoi
            sectionTitle: qsTr("AGC ROI Settings")
            sectionExpanded: tab.value(tab.agcRoi, "visible", false)
            sectionLoading: tab.value(tab.agcRoi, "refreshing", false)
            onClicked: {
                if (!tab.agcRoi.visible)
                    tab.agcRoi.refresh()
                tab.agcRoi.visible = !tab.agcRoi.visible
            }
            onRefreshSection: tab.agcRoi.refresh()
        }
        Rectangle {
            objectName: "agcRoiBody"
            Layout.fillWidth: true
            Layout.preferredHeight: 180
            visible: tab.showAgcRoi && tab.value(tab.agcRoi, "visible", false)
            enabled: tab.value(tab.agcRoi, "hasRefreshed", false)
            color: "transparent"
            border.width: 1
            border.color: "#333333"
            radius: 4

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8

                Switch {
                    objectName: "enableAgcRoiSwitch"
                    text: qsTr("Enable AGC ROI")
                    checked: tab.value(tab.agcRoi, "enableAgcRoi", false)
                    onToggled: tab.agcRoi.enableAgcRoi = !tab.agcRoi.enableAgcRoi
                }
                RowLayout {
                    enabled: tab.value(tab.agcRoi, "enableAgcRoi", false)
                    spacing: 12

                    WindowEditor {
                        id: roiEditor
                        objectName: "agcRoiEditor"
                        Layout.preferredWidth: 160
                        Layout.preferredHeight: 128
                        opacity: roiEditor.enabled ? 1.0 : 0.3
                        window: tab.value(tab.agcRoi, "window", Qt.rect(0, 0, 0, 0))
                        minSize: tab.value(tab.agcRoi, "windowMinSize", Qt.size(0, 0))
                        maxSize: tab.value(tab.agcRoi, "windowMaxSize", Qt.size(0, 0))
                        fullSize: tab.value(tab.agcRoi, "fpaSize", Qt.size(0, 0))
                        isSubWindow: true
                        subWindowPosition: tab.value(tab.agcRoi, "subWindowPosition", Qt.point(0, 0))
                        onWindowChanged: {
                            if (tab.agcRoi)
                                tab.agcRoi.windowSizeHasUnsavedValues = true
                        }
                        Component.onCompleted: {
                            if (tab.agcRoi)
                                tab.agcRoi.windowSizeHasUnsavedValues = false
                        }
                        // The fields below write the editor's window and so end its binding; a
                        // new region from the camera is shown again.
                        Connections {
                            target: tab.agcRoi
                            function onWindowChanged() {
                                roiEditor.window = tab.agcRoi.window
                            }
                        }
                    }

                    ColumnLayout {
                        GridLayout {
                            id: roiFields
                            columns: 4
                            readonly property bool allAcceptable: widthField.acceptableInput && heightField.acceptableInput
                                                                  && xField.acceptableInput && yField.acceptableInput
                            readonly property size maxSize: tab.value(tab.agcRoi, "windowMaxSize", Qt.size(0, 0))

                            // The field's whole number when it lies from low to high, else NaN. The
                            // fields' acceptableInput is not yet up to date while their text changes.
                            function inBounds(field, low, high) {
                                var number = /^[0-9]+$/.test(field.text) ? parseInt(field.text, 10) : NaN
                                return number >= low && number <= high ? number : NaN
                            }
                            // Writes what the four fields hold into the editor's window, once all of
                            // them are within their bounds.
                            function writeEditor() {
                                if (tab.agcRoi)
                                    tab.agcRoi.windowSizeHasUnsavedValues = true
                                var width = inBounds(widthField, 1, maxSize.width)
                                var height = inBounds(heightField, 1, maxSize.height)
                                var x = inBounds(xField, 0, maxSize.width)
                                var y = inBounds(yField, 0, maxSize.height)
                                if (isNaN(width) || isNaN(height) || isNaN(x) || isNaN(y))
                                    return
                                roiEditor.window = Qt.rect(x, y, width, height)
                            }

                            Label { text: qsTr("Width:") }
                            TextField {
                                id: widthField
                                objectName: "agcRoiWidthField"
                                Layout.preferredWidth: 60
                                selectByMouse: true
                                validator: IntValidator { bottom: 1; top: roiFields.maxSize.width }
                                text: String(roiEditor.window.width)
                                onTextEdited: roiFields.writeEditor()
                            }
                            Label { text: qsTr("Height:") }
                            TextField {
                                id: heightField
                                objectName: "agcRoiHeightField"
                                Layout.preferredWidth: 60
                                selectByMouse: true
                                validator: IntValidator { bottom: 1; top: roiFields.maxSize.height }
                                text: String(roiEditor.window.height)
                                onTextEdited: roiFields.writeEditor()
                            }
                            Label { text: qsTr("X Offset:") }
                            TextField {
                                id: xField
                                objectName: "agcRoiXField"
                                Layout.preferredWidth: 60
                                selectByMouse: true
                                validator: IntValidator { bottom: 0; top: roiFields.maxSize.width }
                                text: String(roiEditor.window.x)
                                onTextEdited: roiFields.writeEditor()
                            }
                            Label { text: qsTr("Y Offset:") }
                            TextField {
                                id: yField
                                objectName: "agcRoiYField"
                                Layout.preferredWidth: 60
                                selectByMouse: true
                                validator: IntValidator { bottom: 0; top: roiFields.maxSize.height }
                                text: String(roiEditor.window.y)
                                onTextEdited: roiFields.writeEditor()
                            }
                        }
                        RowLayout {
                            Switch {
                                id: showWhenEnabledSwitch
                                objectName: "showWhenEnabledSwitch"
                                text: qsTr("Show When Enabled")
                                checked: tab.value(tab.agcRoi, "showWhenEnabled", false)
                                onToggled: tab.agcRoi.windowSizeHasUnsavedValues = true
                            }
                            Button {
                                objectName: "agcRoiApplyButton"
                                text: qsTr("Apply")
                                enabled: tab.value(tab.agcRoi, "windowSizeHasUnsavedValues", false)
                                         && roiFields.allAcceptable
                                onClicked: {
                                    tab.agcRoi.window = roiEditor.window
                                    tab.agcRoi.showWhenEnabled = showWhenEnabledSwitch.checked
                                    tab.agcRoi.windowSizeHasUnsavedValues = false
                                }
                            }
                        }
                    }
                }
            }
        }

        // Overlay Settings.
        SectionSwitchableHeaderButton {
            objectName: "overlayHeader"
            Layout.fillWidth: true
            sectionTitle: qsTr("Overlay Settings")
            sectionExpanded: tab.value(tab.overlay, "visible", false)
            sectionLoading: tab.value(tab.overlay, "refreshing", false)
            onClicked: {
                if (!tab.overlay.visible)
                    tab.overlay.refresh()
                tab.overlay.visible = !tab.overlay.visible
            }
            onRefreshSection: tab.overlay.refresh()
        }
        GridLayout {
            objectName: "overlayBody"
            Layout.fillWidth: true
            columns: 2
            visible: tab.value(tab.overlay, "visible", false)
            enabled: tab.value(tab.overlay, "hasRefreshed", false)

            Switch {
                objectName: "showMessagesSwitch"
                visible: tab.customisable
                text: qsTr("Show Messages")
                checked: tab.value(tab.overlay, "showMessages", false)
                onToggled: tab.overlay.showMessages = !tab.overlay.showMessages
            }
            Button {
                objectName: "clearMessageButton"
                visible: tab.customisable
                text: qsTr("Clear Message")
                onClicked: tab.overlay.clearMessage()
            }

            Switch {
                objectName: "showOverlaySwitch"
                Layout.columnSpan: 2
                text: qsTr("Show Overlay")
                checked: tab.overlayOn
                onToggled: tab.overlay.showOverlay = !tab.overlay.showOverlay
            }

            // Everything below applies only while the overlay is shown.
            GridLayout {
                objectName: "overlayFields"
                Layout.columnSpan: 2
                Layout.fillWidth: true
                columns: 2
                enabled: tab.overlayOn

                SubsectionHeaderLabel {
                    Layout.columnSpan: 2
                    visible: textColors.visible
                    text: qsTr("Text Colors")
                }
                GridLayout {
                    id: textColors
                    objectName: "textColors"
                    Layout.columnSpan: 2
                    columns: 4
                    visible: (tab.capability("hasOverlayCustomization") && tab.value(tab.overlay, "textColorsAvailable", false))
                             || tab.manufacturingMode

                    Label { text: qsTr("Foreground") }
                    RowLayout {
                        Layout.columnSpan: 3
                        RadioButton {
                            objectName: "foregroundTransparent"
                            text: qsTr("Transparent")
                            checked: !tab.value(tab.overlay, "overlayTextHasColor", false)
                            onClicked: tab.overlay.overlayTextHasColor = false
                        }
                        RadioButton {
                            objectName: "foregroundColor"
                            text: qsTr("Color")
                            checked: tab.value(tab.overlay, "overlayTextHasColor", false)
                            onClicked: tab.overlay.overlayTextHasColor = true
                        }
                        ColorButton {
                            objectName: "foregroundColorButton"
                            enabled: tab.value(tab.overlay, "overlayTextHasColor", false)
                            flag: "editingTextColor"
                            swatchColor: tab.value(tab.overlay, "overlayTextColor", "black")
                            colorIndex: tab.value(tab.overlay, "overlayTextColorIndex", 0)
                        }
                    }
                    Label { text: qsTr("Background") }
                    RowLayout {
                        Layout.columnSpan: 3
                        RadioButton {
                            objectName: "backgroundTransparent"
                            text: qsTr("Transparent")
                            checked: !tab.value(tab.overlay, "overlayTextBackgroundHasColor", false)
                            onClicked: tab.overlay.overlayTextBackgroundHasColor = false
                        }
                        RadioButton {
                            objectName: "backgroundColor"
                            text: qsTr("Color")
                            checked: tab.value(tab.overlay, "overlayTextBackgroundHasColor", false)
                            onClicked: tab.overlay.overlayTextBackgroundHasColor = true
                        }
                        ColorButton {
                            objectName: "backgroundColorButton"
                            enabled: tab.value(tab.overlay, "overlayTextBackgroundHasColor", false)
                            flag: "editingTextBackgroundColor"
                            swatchColor: tab.value(tab.overlay, "overlayTextBackgroundColor", "black")
                            colorIndex: tab.value(tab.overlay, "overlayTextBackgroundColorIndex", 0)
                        }
                    }
                }

                SubsectionHeaderLabel {
                    Layout.columnSpan: 2
                    visible: tab.customisable
                    text: qsTr("Fields To Display")
                }
                RowLayout {
                    Layout.columnSpan: 2
                    visible: tab.customisable
                    Button {
                        objectName: "selectAllButton"
                        text: qsTr("Select All")
                        onClicked: tab.overlay.setAllShowBoolsTo(true)
                    }
                    Button {
                        objectName: "selectNoneButton"
                        text: qsTr("Select None")
                        onClicked: tab.overlay.setAllShowBoolsTo(false)
                    }
                    Button {
                        objectName: "defaultsButton"
                        text: qsTr("Defaults")
                        onClicked: tab.overlay.useDefaults()
                    }
                }

                Switch {
                    objectName: "showAgcRoiSwitch"
                    visible: tab.customisable
                    text: qsTr("AGC ROI")
                    checked: tab.value(tab.overlay, "showAgcRoi", false)
                    onToggled: tab.overlay.showAgcRoi = !tab.overlay.showAgcRoi
                }
                ColorButton {
                    objectName: "agcRoiColorButton"
                    visible: tab.customisable
                    enabled: tab.value(tab.overlay, "showAgcRoi", false)
                    flag: "editingAgcRoiColor"
                    swatchColor: tab.value(tab.overlay, "agcRoiColor", "black")
                    colorIndex: tab.value(tab.overlay, "agcRoiColorIndex", 0)
                }
                Switch {
                    objectName: "showFocusRoiSwitch"
                    visible: tab.customisable
                    text: qsTr("Focus ROI")
                    checked: tab.value(tab.overlay, "showFocusRoi", false)
                    onToggled: tab.overlay.showFocusRoi = !tab.overlay.showFocusRoi
                }
                ColorButton {
                    objectName: "focusRoiColorButton"
                    visible: tab.customisable
                    enabled: tab.value(tab.overlay, "showFocusRoi", false)
                    flag: "editingFocusRoiColor"
                    swatchColor: tab.value(tab.overlay, "focusRoiColor", "black")
                    colorIndex: tab.value(tab.overlay, "focusRoiColorIndex", 0)
                }

                Switch {
                    id: userTextSwitch
                    objectName: "userTextSwitch"
                    visible: tab.customisable && tab.value(tab.overlay, "userDefinedFieldAvailable", false)
                    text: qsTr("User Text")
                    checked: tab.value(tab.overlay, "showUserDefinedField", false)
                    onToggled: tab.overlay.showUserDefinedField = !tab.overlay.showUserDefinedField
                }
                TextField {
                    objectName: "userTextField"
                    Layout.preferredWidth: 200
                    visible: userTextSwitch.visible
                    enabled: userTextSwitch.checked
                    selectByMouse: true
                    text: tab.value(tab.overlay, "userDefinedFieldText", "")
                    onEditingFinished: tab.overlay.userDefinedFieldText = text
                }

                Repeater {
                    // (text, property, the capability it needs or "", or "overlay:" and the overlay
                    // model's flag)
                    model: [
                        {text: qsTr("Logo"), name: "showLogo", needs: ""},
                        {text: qsTr("Focus"), name: "showFocus", needs: ""},
                        {text: qsTr("Date"), name: "showDate", needs: ""},
                        {text: qsTr("Camera Info"), name: "showCameraInfo", needs: ""},
                        {text: qsTr("Time"), name: "showTime", needs: ""},
                        {text: qsTr("IRIG"), name: "showIrig", needs: ""},
                        {text: qsTr("Hour Meter"), name: "showHourMeter", needs: ""},
                        {text: qsTr("Front Panel Temp"), name: "showFrontPanelTemp", needs: "hasFrontPanelTemperature"},
                        {text: qsTr("Lens Temp"), name: "showLensTemp", needs: "overlay:hasLensTemp"},
                        {text: qsTr("Air Gap Temp"), name: "showAirGapTemp", needs: "hasAirGapTemperature"},
                        {text: qsTr("Palette"), name: "showPalette", needs: ""},
                        {text: qsTr("Internal Temp"), name: "showInternalTemp", needs: "hasInternalTemperature"},
                        {text: qsTr("Chassis Temp"), name: "showChassisTemp", needs: "hasChassisTemperature"},
                        {text: qsTr("FOV"), name: "showFov", needs: ""},
                        {text: qsTr("State Name"), name: "showStateName", needs: ""},
                        {text: qsTr("Zoom"), name: "showZoom", needs: ""},
                        {text: qsTr("Status/Preset : Integration Time"), name: "showStatusPresetIntTime", needs: ""},
                        {text: qsTr("Frame Rate"), name: "showFrameRate", needs: ""},
                        {text: qsTr("Flag"), name: "showFlag", needs: "hasFlag"}
                    ]
                    Switch {
                        id: fieldSwitch
                        required property var modelData
                        readonly property string needs: modelData.needs
                        objectName: modelData.name + "Switch"
                        Layout.columnSpan: 2
                        visible: tab.customisable
                                 && (needs === "" || (needs.indexOf("overlay:") === 0
                                                      ? tab.value(tab.overlay, needs.substring(8), false)
                                                      : tab.capability(needs)))
                        text: modelData.text
                        checked: tab.value(tab.overlay, modelData.name, false)
                        onToggled: tab.overlay[fieldSwitch.modelData.name] = !tab.overlay[fieldSwitch.modelData.name]
                    }
                }
            }
        }
    }
}

// The manufacturing tab's settings sections loaded on their own: the NUC section over the camera
// model's NUC settings model (the arrows and "Apply" against the A/D and gain pairs, the ranges
// its fields accept), the miscellaneous section's write on leaving a field, and the cooler,
// voltage, filter-slot and ROIC sections over stand-in models.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyxui 1.0

Item {
    id: root
    width: 900
    height: 900

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }
    // Takes the keyboard focus from a field.
    TextField {
        id: elsewhere
        y: 880
    }

    readonly property var nuc: kdwModel.mfgNucSettingsModel
    readonly property var misc: kdwModel.mfgMiscSettingsModel
    readonly property string point: Qt.locale().decimalPoint

    function make(name, model) {
        var view = harness.createView("qrc:/kdw/controls/" + name + ".qml", root,
                                      {cameraModel: kdwModel, fontAwesome: font})
        if (view === null)
            throw new Error(harness.lastError)
        view.width = root.width
        view.sectionModel = model
        return view
    }
    function decimal(text) {
        return text.replace(".", point)
    }
    // Types text into a field that has the focus and ends with Enter.
    function enter(test, field, text) {
        field.forceActiveFocus()
        field.selectAll()
        test.keyClick(Qt.Key_Delete)
        for (var i = 0; i < text.length; ++i)
            test.keyClick(text[i])
        test.keyClick(Qt.Key_Return)
    }

    Component {
        id: voltageComponent
        QtObject {
            property string sdkName
            property string displayName
            property real volts
            property bool editable
            property real minVolts
            property real maxVolts
        }
    }
    Component {
        id: slotComponent
        QtObject {
            property string filterName
            property int filterID
            property int slotID
        }
    }
    QtObject {
        id: voltages
        property bool visible: true
        property bool refreshing: false
        property bool hasRefreshed: true
        property int refreshes: 0
        property var voltageListModel: ObjectListModel {}
        function refresh() {
            ++refreshes
        }
    }
    QtObject {
        id: filters
        property bool visible: true
        property bool refreshing: false
        property bool hasRefreshed: true
        property int selectedFilterIndex: 1
        property bool filterSelectionInProgress: false
        property var filterIDNameStringListModel: []
        property var filterListModel: ObjectListModel {}
        property var selected: []
        property int applies: 0
        function selectFilter(row) {
            selected.push(row)
        }
        function applyFilterIDs() {
            ++applies
        }
    }
    QtObject {
        id: cooler
        property bool visible: true
        property bool hasRefreshed: true
        property string coolerType: "Detector"
        property bool coolerEnabled: false
        property real actualTemp: 77.25
        property real internalTemp: 40.5
        property real kP: 1.5
        property real kI: 0
        property real kD: 0
        property real kOff: 0
        property real setpoint: 0
        property int applies: 0
        function applySettings() {
            ++applies
        }
    }
    QtObject {
        id: roic
        property bool hasRefreshed: true
        property bool refreshing: false
        property bool overrideDefaults: false
        property bool hasExtraLSync: false
        property int lineDeadWidth: 100
        property real lineDeadTime: 2.5
        property int preIntWidth: 0
        property real preIntTime: 0
        property int postIntWidth: 0
        property real postIntTime: 0
        property int preDeadRows: 0
        property int postDeadRows: 0
        // Refused: the flag goes back and signals again, as the model does.
        property bool refuse: false
        onOverrideDefaultsChanged: {
            if (refuse && overrideDefaults)
                overrideDefaults = false
        }
    }

    TestCase {
        name: "MfgNucSettingsSection"
        when: windowShown

        property var section: null

        function init() {
            nuc.refresh()
            tryCompare(nuc, "hasRefreshed", true, 10000)
            tryCompare(nuc, "refreshing", false, 10000)
            nuc.visible = true
            // Acceptable values everywhere.
            nuc.nucNumFrames = 16
            nuc.twinklerNumFrames = 100
            nuc.flagMaxTemp = 60
            nuc.stableDelta = 0.5
            nuc.stableCount = 10
            nuc.timeout = 20000
            section = make("MfgNucSettingsSection", nuc)
        }
        function cleanup() {
            section.destroy()
            nuc.visible = false
        }

        function test_pairs_data() {
            return [
                {tag: "both ordered", ad: [10, 20], gain: [0.5, 1.5], adWhite: true, gainWhite: true},
                {tag: "A/D equal", ad: [20, 20], gain: [0.5, 1.5], adWhite: false, gainWhite: true},
                {tag: "A/D reversed", ad: [30, 20], gain: [0.5, 1.5], adWhite: false, gainWhite: true},
                {tag: "gain equal", ad: [10, 20], gain: [1.25, 1.25], adWhite: true, gainWhite: false},
                {tag: "gain reversed", ad: [10, 20], gain: [1.75, 1.5], adWhite: true, gainWhite: false}
            ]
        }
        function test_pairs(data) {
            nuc.adMin = data.ad[0]
            nuc.adMax = data.ad[1]
            nuc.gainMin = data.gain[0]
            nuc.gainMax = data.gain[1]
            verify(section.visible)
            verify(section.enabled)
            verify(section.implicitHeight > 0)
            compare(Qt.colorEqual(findChild(section, "adArrow").color, "white"), data.adWhite)
            compare(Qt.colorEqual(findChild(section, "adArrow").color, "red"), !data.adWhite)
            compare(Qt.colorEqual(findChild(section, "gainArrow").color, "white"), data.gainWhite)
            compare(findChild(section, "nucApplyButton").enabled, data.adWhite && data.gainWhite)
        }

        // Each field takes its range only: input outside it disables "Apply" and is not written.
        function test_ranges_data() {
            return [
                {tag: "A/D max", field: "adMaxField", property: "adMax", bad: "16384", good: "16383", value: 16383},
                {tag: "frames low", field: "nucNumFramesField", property: "nucNumFrames", bad: "1", good: "128", value: 128},
                {tag: "frames high", field: "nucNumFramesField", property: "nucNumFrames", bad: "129", good: "2", value: 2},
                {tag: "twinkler frames", field: "twinklerNumFramesField", property: "twinklerNumFrames",
                 bad: "1048576", good: "1048575", value: 1048575},
                {tag: "twinkler delta", field: "twinklerDeltaField", property: "twinklerDelta", bad: "16384", good: "0", value: 0},
                {tag: "stable count", field: "stableCountField", property: "stableCount", bad: "129", good: "1", value: 1},
                {tag: "timeout", field: "timeoutField", property: "timeout", bad: "14999", good: "300000", value: 300000},
                {tag: "gain", field: "gainMaxField", property: "gainMax", bad: decimal("2.01"), good: decimal("2.00"), value: 2},
                {tag: "stable delta", field: "stableDeltaField", property: "stableDelta", bad: decimal("0.09"),
                 good: decimal("5.00"), value: 5},
                {tag: "flag max", field: "flagMaxTempField", property: "flagMaxTemp", bad: decimal("39.9"),
                 good: decimal("100.0"), value: 100}
            ]
        }
        function test_ranges(data) {
            nuc.adMin = 10
            nuc.adMax = 20
            nuc.gainMin = 0.5
            nuc.gainMax = 1.5
            var apply = findChild(section, "nucApplyButton")
            verify(apply.enabled)
            var field = findChild(section, data.field)
            var before = nuc[data.property]
            enter(this, field, data.bad)
            compare(nuc[data.property], before)
            verify(!apply.enabled)
            enter(this, field, data.good)
            fuzzyCompare(nuc[data.property], data.value, 1e-6)
            verify(apply.enabled)
        }

        function test_switchesAndCombos() {
            nuc.selectedNucTypeIndex = 0
            var combo = findChild(section, "nucTypeCombo")
            compare(combo.currentText, "One Point")
            nuc.selectedNucTypeIndex = 2
            compare(combo.currentText, "Update Offset")
            var show = findChild(section, "showBadPixelsSwitch")
            var before = nuc.showBadPixels
            mouseClick(show)
            compare(nuc.showBadPixels, !before)
            compare(show.checked, !before)
        }
    }

    TestCase {
        name: "MfgMiscSettingsSection"
        when: windowShown

        function test_aFieldWritesWhenItLosesTheFocus() {
            misc.refresh()
            tryCompare(misc, "refreshing", false, 10000)
            misc.visible = true
            misc.ddeThreshold = 100
            var section = make("MfgMiscSettingsSection", misc)
            var field = findChild(section, "ddeThresholdField")
            compare(field.text, "100")
            enter(this, field, "1234")
            compare(misc.ddeThreshold, 100)
            elsewhere.forceActiveFocus()
            compare(misc.ddeThreshold, 1234)
            // Beyond the range nothing is written.
            enter(this, field, "16384")
            elsewhere.forceActiveFocus()
            compare(misc.ddeThreshold, 1234)
            section.destroy()
            misc.visible = false
        }
    }

    TestCase {
        name: "MfgCoolerSettingsSection"
        when: windowShown

        function test_valuesAndApply() {
            var section = make("MfgCoolerSettingsSection", cooler)
            compare(findChild(section, "coolerTypeLabel").text, "Detector")
            compare(findChild(section, "actualTempLabel").text, decimal("77.25"))
            compare(findChild(section, "internalTempLabel").text, decimal("40.50"))
            var kP = findChild(section, "kPField")
            compare(kP.text, decimal("1.50"))
            enter(this, kP, decimal("-3.25"))
            compare(cooler.kP, -3.25)
            mouseClick(findChild(section, "coolerEnabledSwitch"))
            verify(cooler.coolerEnabled)
            mouseClick(findChild(section, "coolerApplyButton"))
            compare(cooler.applies, 1)
            section.destroy()
        }
    }

    TestCase {
        name: "MfgVoltageSettingsSection"
        when: windowShown

        function init() {
            while (voltages.voltageListModel.size > 0)
                voltages.voltageListModel.remove(voltages.voltageListModel.at(0))
        }

        function test_noVoltages() {
            var section = make("MfgVoltageSettingsSection", voltages)
            verify(findChild(section, "noVoltagesLabel").visible)
            verify(!findChild(section, "voltageWarning").visible)
            verify(!findChild(section, "voltageTable").visible)
            section.destroy()
        }

        function test_rowsAndTheirLimits() {
            voltages.voltageListModel.append(voltageComponent.createObject(root, {
                sdkName: "VDET", displayName: "Detector bias", volts: 2.5, editable: true,
                minVolts: 1.234, maxVolts: 4.568}))
            voltages.voltageListModel.append(voltageComponent.createObject(root, {
                sdkName: "VREF", displayName: "Reference", volts: 1, editable: false,
                minVolts: 0, maxVolts: 3.3}))
            var section = make("MfgVoltageSettingsSection", voltages)
            verify(!findChild(section, "noVoltagesLabel").visible)
            verify(findChild(section, "voltageWarning").visible)
            var editable = findChild(section, "voltageRow0")
            var fixed = findChild(section, "voltageRow1")
            var field = findChild(editable, "voltageField")
            verify(field.visible)
            compare(field.text, decimal("2.500"))
            verify(!findChild(fixed, "voltageField").visible)
            compare(findChild(fixed, "voltageLabel").text, decimal("1.000"))
            var item = voltages.voltageListModel.at(0)
            enter(this, field, decimal("4.569"))
            compare(item.volts, 2.5)
            enter(this, field, decimal("1.233"))
            compare(item.volts, 2.5)
            enter(this, field, decimal("1.234"))
            fuzzyCompare(item.volts, 1.234, 1e-6)
            compare(field.ToolTip.text, decimal("1.234") + " to " + decimal("4.568"))
            mouseClick(findChild(section, "voltageRefreshButton"))
            compare(voltages.refreshes, 1)
            section.destroy()
        }
    }

    TestCase {
        name: "MfgMolloxFilterSettingsSection"
        when: windowShown

        function init() {
            while (filters.filterListModel.size > 0)
                filters.filterListModel.remove(filters.filterListModel.at(0))
            var names = []
            for (var id = 0; id < 64; ++id)
                names.push("Filter " + id)
            filters.filterIDNameStringListModel = names
            for (var slot = 0; slot < 3; ++slot)
                filters.filterListModel.append(slotComponent.createObject(root, {
                    filterName: (5 + slot) + " - name", filterID: 5 + slot, slotID: slot}))
            filters.selectedFilterIndex = 1
            filters.filterSelectionInProgress = false
            filters.refreshing = false
            filters.selected = []
        }

        function test_rows() {
            var section = make("MfgMolloxFilterSettingsSection", filters)
            compare(section.implicitHeight, 280)
            var first = findChild(section, "slotRow0")
            var chosen = findChild(section, "slotRow1")
            // The rows lie on top of each other until the section's layout has been polished; a
            // click before then lands on the last row.
            tryVerify(function() { return findChild(section, "slotRow2").y > chosen.y && chosen.y > first.y })
            verify(Qt.colorEqual(findChild(first, "selectionMark").color, "transparent"))
            verify(Qt.colorEqual(findChild(chosen, "selectionMark").color, section.accentColor))
            compare(findChild(first, "filterNameCombo").currentText, "Filter 5")
            verify(findChild(first, "selectButton").visible)
            verify(findChild(chosen, "selectedLabel").visible)
            // The id field writes the row on each change of acceptable text.
            var field = findChild(first, "filterIdField")
            enter(this, field, "63")
            compare(filters.filterListModel.at(0).filterID, 63)
            compare(findChild(first, "filterNameCombo").currentText, "Filter 63")
            // Text out of range is not written.
            field.text = "64"
            compare(filters.filterListModel.at(0).filterID, 63)
            mouseClick(findChild(first, "selectButton"))
            compare(filters.selected, [0])
            // While the wheel moves the chosen row shows a busy indicator.
            filters.filterSelectionInProgress = true
            verify(findChild(chosen, "selectionBusy").visible)
            verify(!findChild(chosen, "selectedLabel").visible)
            filters.filterSelectionInProgress = false
            mouseClick(findChild(section, "applyFilterIdsButton"))
            compare(filters.applies, 1)
            section.destroy()
        }

        function test_loading() {
            filters.refreshing = true
            var section = make("MfgMolloxFilterSettingsSection", filters)
            verify(findChild(section, "loadingBox").visible)
            verify(!findChild(section, "slotRows").visible)
            filters.refreshing = false
            verify(!findChild(section, "loadingBox").visible)
            section.destroy()
        }
    }

    TestCase {
        name: "MfgRoicConfigSection"
        when: windowShown

        function test_fieldsFollowTheOverride() {
            roic.overrideDefaults = false
            var section = make("MfgRoicConfigSection", roic)
            verify(section.implicitHeight > 0)
            var width = findChild(section, "lineDeadWidthField")
            var time = findChild(section, "lineDeadTimeField")
            compare(width.text, "100")
            compare(time.text, decimal("2.50"))
            verify(!width.enabled)
            verify(!findChild(section, "extraLSyncSwitch").enabled)
            mouseClick(findChild(section, "overrideDefaultsSwitch"))
            verify(roic.overrideDefaults)
            verify(width.enabled)
            enter(this, time, decimal("2.51"))
            fuzzyCompare(roic.lineDeadTime, 2.51, 1e-9)
            enter(this, width, "")
            compare(roic.lineDeadWidth, 100)
            enter(this, width, "120")
            compare(roic.lineDeadWidth, 120)
            section.destroy()
        }

        // A model that refuses the override signals the flag it keeps: the switch snaps back.
        function test_aRefusedOverrideSnapsBack() {
            roic.overrideDefaults = false
            roic.refuse = true
            var section = make("MfgRoicConfigSection", roic)
            var override = findChild(section, "overrideDefaultsSwitch")
            mouseClick(override)
            compare(roic.overrideDefaults, false)
            compare(override.checked, false)
            roic.refuse = false
            mouseClick(override)
            compare(override.checked, true)
            section.destroy()
        }
    }
}

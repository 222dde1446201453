import QtQuick 2.12
import QtTest 1.12

Item {
    id: root
    width: 800
    height: 900

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    // Stands for the window the tab lies in: hiding it hides the tab.
    Item {
        id: host
        width: 800
        height: 900
    }
    // Takes the keyboard focus from a field.
    Item {
        id: elsewhere
        focus: false
    }

    SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }
    TestCase { id: helper; name: "AdvancedHelpers" }

    readonly property var saturation: kdwModel.advancedSaturationSettingsModel
    readonly property var sections: [kdwModel.advancedAnalogSettingsModel, kdwModel.advancedSaturationSettingsModel,
                                     kdwModel.advancedLockinSettingsModel, kdwModel.advancedMiscSettingsModel]

    function makeTab(selected) {
        var tab = harness.createView("qrc:/kdw/AdvancedTab.qml", host, {cameraModel: kdwModel, fontAwesome: font})
        if (tab === null)
            throw new Error(harness.lastError)
        tab.width = host.width
        tab.height = host.height
        tab.tabModel = kdwModel.advancedTabModel
        tab.selected = selected
        return tab
    }
    function child(tab, name) {
        var found = helper.findChild(tab, name)
        if (!found)
            throw new Error("no child " + name)
        return found
    }
    function setConnected(connected) {
        if (kdwModel.connected === connected)
            return
        connectedSpy.clear()
        harness.setConnected(connected)
        connectedSpy.wait(5000)
    }
    function script(values) {
        for (var name in values)
            helper.verify(harness.setValue(name, values[name]), name)
        connectedSpy.clear()
        harness.configure()
        connectedSpy.wait(5000)
    }
    function settle() {
        var models = sections.concat([kdwModel.advancedTabModel])
        for (var i = 0; i < models.length; ++i)
            helper.tryCompare(models[i], "refreshing", false, 5000)
    }
    // Replaces the field's text by typing, then ends the edit with Return or by moving the focus.
    function type(field, text, byFocus) {
        field.forceActiveFocus()
        field.selectAll()
        for (var i = 0; i < text.length; ++i)
            helper.keyClick(text[i])
        if (byFocus)
            elsewhere.forceActiveFocus()
        else
            helper.keyClick(Qt.Key_Return)
    }

    TestCase {
        name: "AdvancedTab"
        when: windowShown

        function init() {
            host.visible = true
            setConnected(true)
            script({type: 3, lockin: false, cameraLinkAvailable: false, coaXPressAvailable: false})
            for (var i = 0; i < sections.length; ++i)
                sections[i].visible = false
            saturation.saturatedPixelsUpdateActiveIfVisible(false)
            settle()
        }
        function cleanup() {
            harness.release()
            setConnected(true)
            for (var i = 0; i < sections.length; ++i)
                sections[i].visible = false
            settle()
        }

        function test_showingRefreshesOpenSectionsAndPolls() {
            kdwModel.advancedAnalogSettingsModel.visible = true
            saturation.visible = true
            saturation.saturatedPixelsUpdateActiveIfVisible(false)
            verify(!saturation.polling())
            var tab = makeTab(false)
            var before = {gain: harness.count("GetDigitalGain"), analog: harness.count("GetGlobalOffsetVoltage"),
                          thresholds: harness.count("GetSaturationCountThreshold"),
                          misc: harness.count("GetIntegrateOutPolarity")}
            tab.selected = true
            verify(saturation.polling(), "the saturated-pixel updates run while the tab is shown")
            tryVerify(function() { return harness.count("GetDigitalGain") > before.gain }, 5000, "digital settings read")
            tryVerify(function() { return harness.count("GetGlobalOffsetVoltage") > before.analog }, 5000,
                      "the open analog section read")
            tryVerify(function() { return harness.count("GetSaturationCountThreshold") > before.thresholds }, 5000,
                      "the open saturation section read")
            settle()
            compare(harness.count("GetIntegrateOutPolarity"), before.misc, "the closed section is not read")

            host.visible = false
            verify(!saturation.polling(), "hiding the tab stops the updates")
            host.visible = true
            verify(saturation.polling(), "showing it again restarts them")
            compare(child(tab, "noCameraConnected").visible, false)

            setConnected(false)
            verify(!saturation.polling(), "disconnecting stops the updates")
            verify(child(tab, "noCameraConnected").visible)
            compare(child(tab, "noCameraConnected").children[0].text, "No camera connected")
            settle()
            tab.destroy()
        }

        function test_gainField_data() {
            var point = Qt.locale().decimalPoint
            return [
                {tag: "in range, Return", text: "2" + point + "5", byFocus: false, written: 2.5},
                {tag: "in range, focus moved", text: "1" + point + "25", byFocus: true, written: 1.25},
                {tag: "above the maximum, Return", text: "4", byFocus: false, written: null},
                {tag: "above the maximum, focus moved", text: "4", byFocus: true, written: null},
                {tag: "at the maximum", text: "3" + point + "999", byFocus: true, written: 3.999},
                {tag: "above the maximum by a thousandth", text: "4" + point + "000", byFocus: false, written: null}
            ]
        }
        function test_gainField(data) {
            var tab = makeTab(true)
            settle()
            var model = kdwModel.advancedTabModel
            verify(child(tab, "digitalBody").enabled)
            var field = child(tab, "gainField0")
            compare(field.text, kdwModel.safeConvertFloatToLocaleString(model.presetZeroGain, 3))
            var held = model.presetZeroGain
            var writes = harness.count("SetDigitalGain")
            type(field, data.text, data.byFocus)
            if (data.written === null) {
                compare(harness.count("SetDigitalGain"), writes, "nothing written")
                compare(model.presetZeroGain, held)
            } else {
                compare(harness.count("SetDigitalGain"), writes + 1)
                var sent = harness.lastNumbers("SetDigitalGain")
                compare(sent.length, 2)
                compare(sent[0], 0, "preset 0")
                fuzzyCompare(sent[1], data.written, 1e-6)
                fuzzyCompare(model.presetZeroGain, data.written, 1e-6)
                // Back to 0 for the next row.
                model.presetZeroGain = 0
            }
            tab.destroy()
        }

        function test_lockinFollowsTheCapability_data() {
            return [{tag: "without lock-in", lockin: false}, {tag: "with lock-in", lockin: true}]
        }
        function test_lockinFollowsTheCapability(data) {
            script({lockin: data.lockin})
            kdwModel.advancedLockinSettingsModel.visible = true
            var tab = makeTab(true)
            settle()
            compare(child(tab, "lockinHeader").visible, data.lockin)
            compare(child(tab, "lockinBody").visible, data.lockin)
            // Miscellaneous settings follow the camera type; type 3 has them.
            verify(child(tab, "miscHeader").visible)
            tab.destroy()
        }

        function test_linkCombos_data() {
            return [
                {tag: "neither link setting", cameraLink: false, coaXPress: false},
                {tag: "both link settings", cameraLink: true, coaXPress: true}
            ]
        }
        function test_linkCombos(data) {
            script({cameraLinkAvailable: data.cameraLink, coaXPressAvailable: data.coaXPress, coaXPressLinks: 2,
                    coaXPressWritable: true})
            var tab = makeTab(true)
            settle()
            var cameraLink = child(tab, "cameraLinkModeCombo")
            var coaXPress = child(tab, "coaXPressLinksCombo")
            compare(cameraLink.visible, data.cameraLink)
            compare(coaXPress.visible, data.coaXPress)
            if (data.coaXPress) {
                // The texts come from the model; the camera reports two links and lets them be changed.
                compare(coaXPress.count, 2)
                compare(coaXPress.currentText, "Dual")
                verify(coaXPress.enabled)
                compare(cameraLink.count, 2)
                verify(!cameraLink.enabled, "the camera reports the CameraLink mode read only")
            }
            tab.destroy()
        }

        function test_openingSaturationReadsAtOnce() {
            var tab = makeTab(true)
            settle()
            verify(!child(tab, "saturationBody").visible)
            var counts = harness.count("GetSaturatedPixels")
            var thresholds = harness.count("GetSaturationCountThreshold")
            // The full read waits at its first call, so that only the click's own reads count.
            harness.hold("GetSaturationCountThreshold")
            mouseClick(child(tab, "saturationHeader"), 20, 10)
            // The four counts were read on the click itself, before any tick of the poll.
            compare(harness.count("GetSaturatedPixels"), counts + 4)
            verify(saturation.visible)
            verify(saturation.polling())
            verify(saturation.refreshing, "the thresholds are being read")
            harness.release()
            tryCompare(saturation, "hasRefreshed", true, 5000)
            tryVerify(function() { return harness.count("GetSaturationCountThreshold") >= thresholds + 4 }, 5000)
            verify(child(tab, "saturationBody").visible)
            verify(child(tab, "saturationBody").enabled)
            compare(harness.screenshot(tab, "advanced-tab.png") !== "", true)
            // Closing reads nothing more and stops the poll.
            counts = harness.count("GetSaturatedPixels")
            mouseClick(child(tab, "saturationHeader"), 20, 10)
            compare(harness.count("GetSaturatedPixels"), counts)
            verify(!saturation.polling())
            tab.destroy()
        }

        function test_digitalHeaderRefreshesOnlyWhenOpening() {
            var tab = makeTab(true)
            settle()
            var header = child(tab, "digitalHeader")
            var reads = harness.count("GetDigitalGain")
            mouseClick(header, 20, 10)
            verify(!tab.digitalSettingsExpanded)
            verify(!child(tab, "digitalBody").visible)
            settle()
            compare(harness.count("GetDigitalGain"), reads, "closing reads nothing")
            mouseClick(header, 20, 10)
            verify(tab.digitalSettingsExpanded)
            tryVerify(function() { return harness.count("GetDigitalGain") > reads }, 5000, "opening reads")
            settle()
            tab.destroy()
        }
    }
}

import QtQuick 2.12
import QtTest 1.12

Item {
    id: root
    width: 640
    height: 480

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    // Stands for the window the tab lies in: hiding it hides the tab.
    Item {
        id: host
        width: 640
        height: 480
    }

    SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }
    SignalSpy { id: refreshingSpy; target: kdwModel.statusTabModel; signalName: "refreshingChanged" }
    TestCase { id: helper; name: "StatusHelpers" }

    function makeTab(selected) {
        var tab = harness.createView("qrc:/kdw/StatusTab.qml", host, {cameraModel: kdwModel, fontAwesome: font})
        if (tab === null)
            throw new Error(harness.lastError)
        tab.width = host.width
        tab.height = host.height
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
    // The camera as scripted, with the capability record read again.
    function script(values) {
        for (var name in values)
            helper.verify(harness.setValue(name, values[name]), name)
        connectedSpy.clear()
        harness.configure()
        connectedSpy.wait(5000)
    }
    // The timer restarted, which reads the clock and the temperatures at once.
    function restartTimer(tab) {
        host.visible = false
        helper.tryVerify(function() { return !kdwModel.statusTabModel.timerRunning() }, 5000)
        host.visible = true
        helper.tryVerify(function() { return kdwModel.statusTabModel.timerRunning() }, 5000)
    }
    function number(value) {
        return kdwModel.safeConvertFloatToLocaleString(value, 2)
    }

    TestCase {
        name: "StatusTab"
        when: windowShown

        function init() {
            host.visible = true
            // Cooler type 3: neither of the TE coolers (0, 1), which the capability record would keep.
            script({type: 3, saturated: false, coolerType: 3, coolerPower: false, fpaTemperature: 300, coldLimit: 80})
            setConnected(true)
        }
        function cleanup() {
            setConnected(true)
        }

        function test_saturation_data() {
            return [
                {tag: "not connected", connected: false, saturated: false, text: "Unknown", icon: "\uf059", color: "#555859"},
                {tag: "saturated", connected: true, saturated: true, text: "Bad. Above at least one threshold.",
                 icon: "\uf057", color: "#ff0000"},
                {tag: "under the thresholds", connected: true, saturated: false, text: "Good. Under all thresholds.",
                 icon: "\uf058", color: "#00ff00"}
            ]
        }
        function test_saturation(data) {
            harness.setValue("saturated", data.saturated)
            var tab = makeTab(true)
            // The clock's tick reads the flag every second.
            tryCompare(kdwModel.statusTabModel, "saturated", data.saturated, 5000)
            setConnected(data.connected)
            compare(child(tab, "saturationText").text, data.text)
            var icon = child(tab, "saturationIcon")
            compare(icon.text, data.icon)
            compare(icon.color, Qt.color(data.color))
            compare(icon.font.pixelSize, 20)
            compare(icon.font.family, font.name)
            compare(child(tab, "noCameraConnected").visible, !data.connected)
            tab.destroy()
        }

        function test_fpa_data() {
            return [
                {tag: "detector cooler, warm", cooler: 1, power: true, setpoint: 10, fpa: 300, cold: false,
                 text: number(300 - 273.15) + " °C"},
                {tag: "detector cooler, at its set-point", cooler: 1, power: true, setpoint: 10, fpa: 283.3, cold: true,
                 text: number(283.3 - 273.15) + " °C"},
                {tag: "other cooler, warm", cooler: 3, power: false, setpoint: 0, fpa: 300, cold: false,
                 text: number(300) + " K"},
                {tag: "other cooler, cold", cooler: 3, power: false, setpoint: 0, fpa: 77, cold: true,
                 text: number(77) + " K"}
            ]
        }
        function test_fpa(data) {
            var tab = makeTab(true)
            // The timed read asks the cooler itself; the capability record is not read again, so
            // that the detector cooler of type 1 does not stay in it as a TE cooler.
            var values = {coolerType: data.cooler, coolerPower: data.power, coolerSetpoint: data.setpoint,
                          fpaTemperature: data.fpa, coldLimit: 80}
            for (var name in values)
                verify(harness.setValue(name, values[name]), name)
            restartTimer(tab)
            tryCompare(kdwModel.statusTabModel, "fpaCold", data.cold, 5000)
            var value = child(tab, "fpaValue")
            tryCompare(value, "text", data.text, 5000)
            compare(value.color, Qt.color(data.cold ? "#8080FF" : "#FF8080"))
            tab.destroy()
        }

        function test_fourthTemperatureRow_data() {
            return [
                {tag: "chassis sensor", type: 7, shown: true, label: "Chassis:"},
                {tag: "internal sensor", type: 3, shown: true, label: "Internal:"},
                {tag: "neither", type: 11, shown: false, label: ""}
            ]
        }
        function test_fourthTemperatureRow(data) {
            var tab = makeTab(true)
            script({type: data.type})
            var label = child(tab, "chassisInternalLabel")
            compare(label.visible, data.shown)
            compare(child(tab, "chassisInternalValue").visible, data.shown)
            if (data.shown)
                compare(label.text, data.label)
            tab.destroy()
        }

        function test_timerFollowsTheWindow() {
            var tab = makeTab(true)
            var model = kdwModel.statusTabModel
            tryVerify(function() { return model.timerRunning() }, 5000)
            host.visible = false
            compare(model.visible, false)
            tryVerify(function() { return !model.timerRunning() }, 5000, "hiding the window stops the timer")
            host.visible = true
            compare(model.visible, true)
            tryVerify(function() { return model.timerRunning() }, 5000, "showing it again restarts the timer")
            tab.destroy()
        }

        function test_becomingActiveRefreshesOnce() {
            var tab = makeTab(false)
            tryCompare(kdwModel.statusTabModel, "refreshing", false, 5000)
            refreshingSpy.clear()
            tab.selected = true
            verify(tab.active)
            tryCompare(kdwModel.statusTabModel, "refreshing", false, 5000)
            // One read: it went up and came down once.
            compare(refreshingSpy.count, 2)
            compare(child(tab, "frameSizeValue").text, kdwModel.statusTabModel.frameSize)
            verify(child(tab, "frameSizeValue").text !== "")
            // Deselecting reads nothing.
            tab.selected = false
            compare(refreshingSpy.count, 2)
            tab.destroy()
        }

        // Without a camera nothing the camera reads is shown: no 0 it did not give, no stale value.
        function test_valuesOfACameraThatIsNotConnected() {
            var tab = makeTab(true)
            var names = ["integrationTimeValue", "frameSizeValue", "frameRateValue", "timeValue",
                         "operatingTimeValue", "fpaValue", "frontPanelValue", "airGapValue", "lensValue",
                         "chassisInternalValue"]
            tryVerify(function() { return child(tab, "fpaValue").text !== "" }, 5000, "the connected camera's FPA")
            setConnected(false)
            for (var i = 0; i < names.length; ++i)
                compare(child(tab, names[i]).text, "", names[i])
            setConnected(true)
            tryVerify(function() { return child(tab, "fpaValue").text !== "" }, 5000, "the FPA read again")
            tab.destroy()
        }

        function test_identity() {
            var tab = makeTab(true)
            compare(child(tab, "modelSerialValue").text, kdwModel.model + "/" + kdwModel.serial)
            compare(child(tab, "typeValue").text,
                    [kdwModel.readoutName, kdwModel.detectorTypeName, kdwModel.cameraSubtypeName].join(", "))
            compare(harness.screenshot(tab, "status-tab.png") !== "", true)
            tab.destroy()
        }
    }
}

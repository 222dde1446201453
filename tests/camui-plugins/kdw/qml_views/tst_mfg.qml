import QtQuick 2.12
import QtTest 1.12

Item {
    id: root
    width: 1000
    height: 1600

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    // Stands for the window the tab lies in.
    Item {
        id: host
        width: 1000
        height: 1600
    }

    // The camera model as the tab sees it on the emulated camera: the real models, and the
    // emulator's values held here.
    QtObject {
        id: emulatedCamera
        property bool connected: true
        property bool isEmulator: true
        property var mfgTabModel: kdwModel.mfgTabModel
        property var cameraCapabilitiesModel: kdwModel.cameraCapabilitiesModel
        property var mfgNucSettingsModel: kdwModel.mfgNucSettingsModel
        property var mfgVoltageSettingsModel: kdwModel.mfgVoltageSettingsModel
        property var ornavoModel: kdwModel.ornavoModel
        property var mfgCoolerSettingsModel: kdwModel.mfgCoolerSettingsModel
        property var mfgMolloxFilterSettingsModel: kdwModel.mfgMolloxFilterSettingsModel
        property var mfgMiscSettingsModel: kdwModel.mfgMiscSettingsModel
        property bool recordStart: false
        property bool ssdTransfer: false
        property int testPattern: 0
        property real bb1Temp: 0
        property real bb2Temp: 0
        property string chamberProfile: ""
    }

    SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }
    TestCase { id: helper; name: "MfgHelpers" }

    readonly property var mfg: kdwModel.mfgTabModel
    readonly property var settingsModels: [kdwModel.mfgNucSettingsModel, kdwModel.mfgVoltageSettingsModel,
                                           kdwModel.ornavoModel, kdwModel.mfgCoolerSettingsModel,
                                           kdwModel.mfgMolloxFilterSettingsModel, kdwModel.mfgMiscSettingsModel]
    readonly property var allTitles: ["Camera Settings", "NUC Settings", "Voltage Settings", "Tools",
                                      "TE Cooler Settings", "Mollox Filter Settings", "Miscellaneous Settings",
                                      "Emulator Settings", "ROIC Config"]
    property var tab: null

    function makeTab(camera, selected) {
        tab = harness.createView("qrc:/kdw/MfgTab.qml", host, {cameraModel: camera, fontAwesome: font})
        if (tab === null)
            throw new Error(harness.lastError)
        tab.width = host.width
        tab.height = host.height
        tab.selected = selected
        return tab
    }
    function child(item, name) {
        var found = helper.findChild(item, name)
        if (!found)
            throw new Error("no child " + name)
        return found
    }
    // The section headers in page order, with whether each is shown.
    function headers() {
        var page = child(tab, "page")
        var found = []
        for (var i = 0; i < page.children.length; ++i) {
            var item = page.children[i]
            if (item.objectName.endsWith("Header"))
                found.push(item)
        }
        return found
    }
    function titles(shownOnly) {
        var list = []
        var all = headers()
        for (var i = 0; i < all.length; ++i) {
            if (!shownOnly || all[i].visible)
                list.push(all[i].sectionTitle)
        }
        return list
    }
    function settle() {
        helper.tryCompare(mfg, "refreshing", false, 5000)
        for (var i = 0; i < settingsModels.length; ++i)
            helper.tryCompare(settingsModels[i], "refreshing", false, 5000)
    }
    // Scripts the camera's capability profile and identity and lets the model copy them.
    function script(profile, values) {
        connectedSpy.clear()
        harness.setProfile(profile)
        connectedSpy.wait(5000)
        for (var name in values)
            helper.verify(harness.setValue(name, values[name]), name)
        connectedSpy.clear()
        harness.configure()
        connectedSpy.wait(5000)
    }

    TestCase {
        name: "MfgTab"
        when: windowShown

        function init() {
            host.visible = true
            settle()
            for (var i = 0; i < settingsModels.length; ++i)
                settingsModels[i].visible = false
            mfg.selectedFilteredIndex = -1
        }
        function cleanup() {
            if (tab !== null)
                tab.destroy()
            tab = null
            settle()
        }

        function test_sectionsStandInOrderAndShowByCapability() {
            script({GetFilterReplaceable: true}, {coolerType: 2})
            makeTab(kdwModel, true)
            compare(titles(false), allTitles, "every section in its place")
            compare(titles(true), ["Camera Settings", "NUC Settings", "Voltage Settings", "Tools",
                                   "Miscellaneous Settings", "ROIC Config"])
            // Fixed filters show the filter-slot section; a TE cooler its own.
            script({GetFilterReplaceable: false}, {coolerType: 0})
            verify(kdwModel.cameraCapabilitiesModel.hasTeCooler)
            compare(titles(true), ["Camera Settings", "NUC Settings", "Voltage Settings", "Tools",
                                   "TE Cooler Settings", "Mollox Filter Settings", "Miscellaneous Settings",
                                   "ROIC Config"])
            tab.destroy()
            // The emulated camera adds its section.
            makeTab(emulatedCamera, true)
            compare(titles(true), allTitles)
        }

        function test_expandedStateIsTheModelsVisibleFlag() {
            makeTab(kdwModel, true)
            var nuc = kdwModel.mfgNucSettingsModel
            var header = child(tab, "nucSettingsHeader")
            var body = child(tab, "nucSettingsBody")
            verify(!header.sectionExpanded)
            verify(!body.visible)
            compare(body.sectionModel, nuc)
            nuc.visible = true
            verify(header.sectionExpanded, "bound to the model's flag")
            verify(body.visible)
            // A click on the open header closes it; on the closed one refreshes, then opens.
            mouseClick(child(header, "headerButton"))
            verify(!nuc.visible)
            tryCompare(nuc, "refreshing", false, 5000)
            mouseClick(child(header, "headerButton"))
            verify(nuc.visible)
            tryCompare(nuc, "hasRefreshed", true, 5000)
            // The tools section the same, over the tools model.
            var tools = kdwModel.ornavoModel
            mouseClick(child(child(tab, "toolsHeader"), "headerButton"))
            verify(tools.visible)
            verify(child(tab, "toolsHeader").sectionExpanded)
            tryCompare(tools, "hasRefreshed", true, 5000)
            verify(child(tab, "toolsBody").enabled)
            // Camera Settings starts open; Emulator Settings and ROIC Config closed.
            verify(child(tab, "cameraSettingsHeader").sectionExpanded)
            verify(child(tab, "cameraSettingsBody").visible)
            verify(!child(tab, "roicConfigHeader").sectionExpanded)
            verify(!child(tab, "emulatorSettingsHeader").sectionExpanded)
        }

        function test_openSectionsRefreshWhenTheTabIsShown() {
            var misc = kdwModel.mfgMiscSettingsModel
            var voltage = kdwModel.mfgVoltageSettingsModel
            misc.visible = true
            makeTab(kdwModel, false)
            settle()
            var before = harness.count("GetBoardType")
            var spy = {misc: 0, voltage: 0}
            var miscSpy = Qt.createQmlObject('import QtTest 1.12; SignalSpy { signalName: "refreshingChanged" }', root)
            miscSpy.target = misc
            var voltageSpy = Qt.createQmlObject('import QtTest 1.12; SignalSpy { signalName: "refreshingChanged" }', root)
            voltageSpy.target = voltage
            tab.selected = true
            tryVerify(function() { return harness.count("GetBoardType") > before }, 5000, "the identity is read")
            verify(miscSpy.count > 0, "the open section refreshes")
            compare(voltageSpy.count, 0, "the closed one does not")
            settle()
            miscSpy.destroy()
            voltageSpy.destroy()
        }

        function test_cameraRowIsSelectedAfterARefresh() {
            // The camera is row 138 of the table: the fifth with board 0, detector 0, readout 7.
            script({GetBoardType: 0}, {type: 7, subtype: 12, detector: 0, readout: 7})
            makeTab(kdwModel, false)
            var section = tab.cameraSettings
            var list = child(section, "modelList")
            var apply = child(section, "applyButton")
            settle()
            tab.selected = true
            tryCompare(mfg, "hasRefreshed", true, 5000)
            tryCompare(mfg, "readout", 7, 5000)
            tryCompare(mfg, "selectedFilteredIndex", 4, 5000)
            compare(list.currentIndex, 4)
            compare(section.rowCount, 7)
            compare(section.selectedRow.name, "Model 7-012-0")
            verify(apply.enabled)
            verify(child(section, "pickedNames").visible)
        }

        function test_applyIsEnabledOnlyWithASelection() {
            script({GetBoardType: 0}, {type: 7, subtype: 12, detector: 0, readout: 7})
            makeTab(kdwModel, true)
            var section = tab.cameraSettings
            var list = child(section, "modelList")
            var apply = child(section, "applyButton")
            tryCompare(mfg, "selectedFilteredIndex", 4, 5000)
            mfg.selectedFilteredIndex = -1
            verify(!apply.enabled, "nothing selected")
            // Picking a row copies it into the model.
            tryVerify(function() { return list.itemAtIndex(1) !== null }, 5000)
            mouseClick(list.itemAtIndex(1))
            compare(mfg.selectedFilteredIndex, 1)
            compare(mfg.model, "Model 3-000-1")
            compare(mfg.cameraType, 3)
            compare(mfg.pleoraBoardType, 1)
            verify(apply.enabled)
            // A search that leaves no row disables it again.
            var search = child(section, "searchField")
            search.text = "zzzz"
            compare(section.rowCount, 0)
            verify(!apply.enabled)
            search.text = ""
            verify(apply.enabled)
            var writes = harness.count("SetCameraType")
            mouseClick(apply)
            compare(harness.count("SetCameraType"), writes + 1)
            compare(harness.arguments("SetCameraType")[writes], "3")
        }

        function test_toolsButtonsCallTheirOperations() {
            var tools = kdwModel.ornavoModel
            tools.selectedSaveBplIndex = 6
            makeTab(kdwModel, true)
            var body = child(tab, "toolsBody")
            verify(!body.visible)
            mouseClick(child(child(tab, "toolsHeader"), "headerButton"))
            tryCompare(tools, "hasRefreshed", true, 5000)
            verify(body.enabled)
            compare(child(body, "saveBplTargetBox").currentText, "Everything")
            var calls = {"createFactoryBplButton": "MfgFactoryBPLCreate", "appendFactoryBplButton": "MfgFactoryBPLAppend",
                         "applyFactoryBplButton": "MfgFactoryBPLApply", "autoFocusFullButton": "AutoFocusFull"}
            for (var button in calls) {
                var before = harness.count(calls[button])
                mouseClick(child(body, button))
                compare(harness.count(calls[button]), before + 1, button)
            }
            var saves = harness.count("SaveNUC")
            mouseClick(child(body, "saveAllNucsButton"))
            compare(harness.count("SaveNUC"), saves + 4)
            compare(body.saveBplDialog.title, "Select Folder To Save BPL Files")
            compare(body.downloadStateDialog.nameFilters, ["State Files (*.rsc)", "All Files (*.*)"])
            verify(body.uploadStateDialog.selectExisting)
        }

        function test_emulatorSettingsWriteTheCameraModel() {
            makeTab(emulatedCamera, true)
            mouseClick(child(child(tab, "emulatorSettingsHeader"), "headerButton"))
            var body = child(tab, "emulatorSettingsBody")
            verify(body.visible)
            mouseClick(child(body, "recordStartSwitch"))
            verify(emulatedCamera.recordStart)
            var profile = child(body, "chamberProfileField")
            profile.forceActiveFocus()
            profile.text = "ramp"
            keyClick(Qt.Key_Return)
            compare(emulatedCamera.chamberProfile, "ramp")
        }
    }
}

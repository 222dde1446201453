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

    // The stand-alone window's model: its state is scripted, its operations counted.
    component FakeStandalone: QtObject {
        property bool connected: true
        property bool connecting: false
        property bool disconnecting: false
        property bool canSelectController: true
        property var controllerDisplayNames: ["Kdw", "Generic"]
        property int controllerIndex: 0
        property var cameraFinder: null
        property string configDir: ""
        property int disconnects: 0
        function connect(camera) {}
        function disconnect() { ++disconnects }
    }
    // A camera model whose state model knows a stored state, and which counts its refreshes.
    component FakeCameraState: QtObject {
        property bool loading: false
        property bool saving: false
        property bool refreshing: false
        property bool canSaveState: true
        property string currentStateName: "bench"
        property int saves: 0
        function saveState() { ++saves }
        function refresh() {}
    }
    component FakeCapabilities: QtObject {
        property bool hasSsd: false
        property bool hasFilterWheel: false
    }
    component FakeCameraModel: QtObject {
        property bool connected: true
        property bool manufacturingMode: false
        property QtObject cameraState: FakeCameraState {}
        property QtObject cameraCapabilitiesModel: FakeCapabilities {}
        property int refreshes: 0
        function refreshAllVisible() { ++refreshes }
        function integrateModifiersIntoKey(modifiers, key) { return (modifiers & 0x0E000000) | key }
    }
    Component { id: standaloneComponent; FakeStandalone {} }
    Component { id: fakeCameraComponent; FakeCameraModel {} }

    // Receives the key presses that the view passes on.
    Item {
        id: host
        width: 640
        height: 480
        property int passedKeys: 0
        Keys.onPressed: function(event) { ++passedKeys }
    }

    function makeView(names) {
        var all = {cameraModel: kdwModel, fontAwesome: font}
        for (var key in names)
            all[key] = names[key]
        var view = harness.createView(mainQml, host, all)
        if (view === null)
            throw new Error(harness.lastError)
        return view
    }
    function child(view, name) {
        var found = findHelper.findChild(view, name)
        if (!found)
            throw new Error("no child " + name)
        return found
    }
    TestCase { id: findHelper; name: "Helpers" }
    SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }

    // The model tells its views once the controller's notification has reached it.
    function setConnected(connected) {
        if (kdwModel.connected === connected)
            return
        connectedSpy.clear()
        harness.setConnected(connected)
        connectedSpy.wait(5000)
    }
    function openConfig(view) {
        view.configPopup.open()
        findHelper.tryCompare(view.configPopup, "opened", true)
    }

    TestCase {
        name: "MainView"
        when: windowShown

        function init() {
            harness.setCapabilities(false, false)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasSsd", false)
            kdwModel.manufacturingMode = false
            setConnected(true)
            host.passedKeys = 0
        }

        function test_0_loaded() {
            verify(pluginLoaded)
            compare(mainQml, "qrc:/kdw/kdwmain.qml")
        }

        function test_layout_data() {
            return [
                {tag: "without stand-alone model", standalone: false},
                {tag: "with stand-alone model", standalone: true}
            ]
        }
        function test_layout(data) {
            var view = makeView(data.standalone ? {standaloneModel: standaloneComponent.createObject(root)} : {})
            compare(child(view, "connectButton").visible, data.standalone)
            compare(child(view, "disconnectButton").visible, data.standalone)
            openConfig(view)
            compare(child(view, "controllerCombo").visible, data.standalone)
            view.configPopup.close()
            var tabBar = child(view, "tabBar")
            compare(tabBar.width, 640 - (data.standalone ? 120 : 40))
            // The tab bar reaches the configuration button.
            var config = child(view, "configButton")
            compare(tabBar.x, config.x + config.width)
            verify(view.enabled)
            view.destroy()
        }

        function test_currentTabIsSelected() {
            var view = makeView({})
            kdwModel.manufacturingMode = true
            var stack = child(view, "tabStack")
            var models = [kdwModel.statusTabModel, kdwModel.setupTabModel, kdwModel.correctionTabModel,
                          kdwModel.videoTabModel, kdwModel.advancedTabModel, kdwModel.ssdTabModel, kdwModel.mfgTabModel]
            compare(stack.children.length, 7)
            for (var current = 0; current < 7; ++current) {
                view.tabBar.currentIndex = current
                for (var i = 0; i < 7; ++i) {
                    compare(stack.children[i].selected, i === current, "tab " + i + " with " + current + " current")
                    verify(stack.children[i].tabModel === models[i], "tab model " + i)
                }
            }
            var status = child(view, "statusTabButton")
            view.tabBar.currentIndex = 0
            compare(status.contentItem.color, Qt.color("#5AABFF"))
            compare(child(view, "setupTabButton").contentItem.color, Qt.color("#FAFAFA"))
            view.destroy()
        }

        function test_noCameraConnected() {
            var view = makeView({})
            setConnected(false)
            var tab = child(view, "tabStack").children[0]
            verify(tab.children[0].visible, "the strip shows while no camera is connected")
            compare(tab.children[0].children[0].text, "No camera connected")
            setConnected(true)
            verify(!tab.children[0].visible)
            view.destroy()
        }

        function test_standaloneButtons_data() {
            return [{tag: "connected", connected: true}, {tag: "not connected", connected: false}]
        }
        function test_standaloneButtons(data) {
            var standalone = standaloneComponent.createObject(root, {connected: data.connected})
            var view = makeView({standaloneModel: standalone})
            compare(child(view, "connectButton").enabled, !data.connected)
            var disconnect = child(view, "disconnectButton")
            compare(disconnect.enabled, data.connected)
            mouseClick(disconnect)
            compare(standalone.disconnects, data.connected ? 1 : 0)
            view.destroy()
        }

        function test_busyIndicator_data() {
            return [
                {tag: "idle", standalone: false, saving: false, loading: false, connecting: false, busy: false, enabled: true},
                {tag: "saving a state", standalone: false, saving: true, loading: false, connecting: false, busy: true, enabled: true},
                {tag: "loading a state", standalone: false, saving: false, loading: true, connecting: false, busy: true, enabled: false},
                {tag: "stand-alone, connecting", standalone: true, saving: false, loading: false, connecting: true, busy: true, enabled: true},
                {tag: "stand-alone, saving", standalone: true, saving: true, loading: false, connecting: false, busy: false, enabled: true}
            ]
        }
        function test_busyIndicator(data) {
            var camera = fakeCameraComponent.createObject(root)
            camera.cameraState.saving = data.saving
            camera.cameraState.loading = data.loading
            var names = {cameraModel: camera}
            if (data.standalone)
                names.standaloneModel = standaloneComponent.createObject(root, {connecting: data.connecting})
            var view = makeView(names)
            compare(child(view, "busyIndicator").running, data.busy)
            compare(view.enabled, data.enabled)
            view.destroy()
        }

        function test_withoutCameraModel() {
            var view = makeView({cameraModel: null})
            verify(!view.enabled)
            verify(child(view, "busyIndicator").running)
            compare(child(view, "saveStateButton").enabled, false)
            view.destroy()
        }

        function test_fakeOverlay() {
            var view = makeView({})
            var overlay = child(view, "fakeOverlay")
            verify(!overlay.visible)
            view.setFakeOverlay(true)
            verify(overlay.visible)
            verify(!view.enabled)
            compare(overlay.width, view.width)
            view.setFakeOverlay(false)
            verify(!overlay.visible)
            verify(view.enabled)
            view.destroy()
        }

        function test_tabWidths_data() {
            return [
                {tag: "five tabs", ssd: false, mfg: false, tabs: 5},
                {tag: "with SSD", ssd: true, mfg: false, tabs: 6},
                {tag: "with manufacturing mode", ssd: false, mfg: true, tabs: 6},
                {tag: "seven tabs", ssd: true, mfg: true, tabs: 7}
            ]
        }
        function test_tabWidths(data) {
            var view = makeView({})
            harness.setCapabilities(data.ssd, false)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasSsd", data.ssd)
            kdwModel.manufacturingMode = data.mfg
            var each = (640 - 40) / data.tabs
            fuzzyCompare(child(view, "statusTabButton").width, each, 1e-6)
            fuzzyCompare(child(view, "advancedTabButton").width, each, 1e-6)
            fuzzyCompare(child(view, "ssdTabButton").width, data.ssd ? each : 0, 1e-6)
            fuzzyCompare(child(view, "mfgTabButton").width, data.mfg ? each : 0, 1e-6)
            view.destroy()
        }

        function test_connectionError_data() {
            return [
                {tag: "connecting ends unconnected", connected: false, error: true},
                {tag: "connecting ends connected", connected: true, error: false}
            ]
        }
        function test_connectionError(data) {
            var standalone = standaloneComponent.createObject(root, {connected: false, connecting: true})
            var view = makeView({standaloneModel: standalone})
            var dialog = view.connectionErrorDialog
            verify(!dialog.visible)
            compare(child(view, "busyIndicator").running, true)
            standalone.connected = data.connected
            standalone.connecting = false
            compare(dialog.opened || dialog.visible, data.error)
            if (data.error) {
                compare(dialog.title, "Error")
                compare(dialog.contentChildren[0].text, "Failed to connect to the camera.")
                dialog.close()
            }
            view.destroy()
        }

        function test_keys_data() {
            return [
                {tag: "hot key", standalone: false, key: Qt.Key_F5, refresh: true},
                {tag: "other key", standalone: false, key: Qt.Key_F6, refresh: false},
                {tag: "hot key in the stand-alone application", standalone: true, key: Qt.Key_F5, refresh: false}
            ]
        }
        function test_keys(data) {
            var names = {refreshCamPanelHotkey: Qt.Key_F5}
            if (data.standalone)
                names.standaloneModel = standaloneComponent.createObject(root)
            var view = makeView(names)
            view.forceActiveFocus()
            var before = harness.sdkCallCount()
            var indicator = view.refreshIndicator
            var tabStack = child(view, "tabStack")
            // The mark shows for 700 ms while the refresh the key starts runs in the same thread:
            // on a loaded machine it can have come and gone by the time the click returns, so its
            // course and the tab stack's are recorded as they change.
            var shown = [], stackEnabled = []
            indicator.visibleChanged.connect(function() { shown.push(indicator.visible) })
            tabStack.enabledChanged.connect(function() { stackEnabled.push(tabStack.enabled) })
            keyClick(data.key)
            compare(host.passedKeys, data.refresh ? 0 : 1)
            if (data.refresh) {
                compare(shown[0], true, "the mark showed")
                compare(stackEnabled[0], false, "the tab stack was disabled")
                tryVerify(function() { return harness.sdkCallCount() > before }, 5000, "refreshAllVisible read the camera")
                tryCompare(indicator, "visible", false, 5000)
                compare(shown, [true, false])
                compare(stackEnabled, [false, true])
                compare(tabStack.enabled, true)
            } else {
                compare(shown, [], "the mark never showed")
                compare(stackEnabled, [])
                compare(indicator.visible, false)
            }
            view.destroy()
        }

        function test_hotkeyCallsRefreshAllVisible() {
            var camera = fakeCameraComponent.createObject(root)
            var view = makeView({cameraModel: camera, refreshCamPanelHotkey: Qt.Key_F5 | 0x04000000})
            view.forceActiveFocus()
            keyClick(Qt.Key_F5)
            compare(camera.refreshes, 0)
            keyClick(Qt.Key_F5, Qt.ControlModifier)
            compare(camera.refreshes, 1)
            view.destroy()
        }

        function test_manufacturingShortcut() {
            var view = makeView({})
            view.Window.window.requestActivate()
            tryVerify(function() { return view.Window.window.active })
            view.forceActiveFocus()
            compare(kdwModel.manufacturingMode, false)
            compare(Number(harness.setting("kdwCamCtrlMfgTabVisibility")), 0)
            keySequence("Ctrl+Shift+M")
            compare(kdwModel.manufacturingMode, true)
            compare(Number(harness.setting("kdwCamCtrlMfgTabVisibility")), 1)
            verify(child(view, "mfgTabButton").visible)
            keySequence("Ctrl+Shift+M")
            compare(kdwModel.manufacturingMode, false)
            compare(Number(harness.setting("kdwCamCtrlMfgTabVisibility")), 0)
            view.destroy()
        }

        readonly property var connectedButtons: ["saveStateAsButton", "loadStateButton", "manageStatesButton",
            "loadFactoryDefaultsButton", "saveFactoryDefaultsButton", "loadHardDefaultsButton", "adjustTimeButton",
            "editFilterNamesButton", "aboutButton"]

        function test_configEnablement_data() {
            return [{tag: "connected", connected: true}, {tag: "not connected", connected: false}]
        }
        function test_configEnablement(data) {
            var view = makeView({})
            kdwModel.manufacturingMode = true
            harness.setCapabilities(false, true)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasFilterWheel", true)
            setConnected(data.connected)
            for (var i = 0; i < connectedButtons.length; ++i)
                compare(child(view, connectedButtons[i]).enabled, data.connected, connectedButtons[i])
            // The camera model's state offers no stored state to save into yet.
            compare(child(view, "saveStateButton").enabled, false)
            compare(child(view, "saveStateButton").text, "Save State")
            view.destroy()
        }

        function test_saveStateNamesTheState_data() {
            return [
                {tag: "named", name: "bench", refreshing: false, text: "Save State (bench)"},
                {tag: "refreshing", name: "bench", refreshing: true, text: "Save State"},
                {tag: "no name", name: "", refreshing: false, text: "Save State"}
            ]
        }
        function test_saveStateNamesTheState(data) {
            var camera = fakeCameraComponent.createObject(root)
            camera.cameraState.currentStateName = data.name
            camera.cameraState.refreshing = data.refreshing
            var view = makeView({cameraModel: camera})
            var button = child(view, "saveStateButton")
            compare(button.text, data.text)
            verify(button.enabled)
            view.configPopup.open()
            tryCompare(view.configPopup, "opened", true)
            mouseClick(button)
            compare(camera.cameraState.saves, 1)
            tryCompare(view.configPopup, "visible", false)
            view.destroy()
        }

        function test_conditionalButtons_data() {
            return [
                {tag: "plain", mfg: false, wheel: false},
                {tag: "manufacturing mode", mfg: true, wheel: false},
                {tag: "filter wheel", mfg: false, wheel: true}
            ]
        }
        function test_conditionalButtons(data) {
            var view = makeView({})
            kdwModel.manufacturingMode = data.mfg
            harness.setCapabilities(false, data.wheel)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasFilterWheel", data.wheel)
            openConfig(view)
            compare(child(view, "saveFactoryDefaultsButton").visible, data.mfg)
            compare(child(view, "loadHardDefaultsButton").visible, data.mfg)
            compare(child(view, "editFilterNamesButton").visible, data.wheel)
            view.destroy()
        }

        function test_buttonCloses_data() {
            var rows = []
            for (var i = 0; i < connectedButtons.length; ++i)
                rows.push({tag: connectedButtons[i]})
            return rows
        }
        function test_buttonCloses(data) {
            var view = makeView({})
            kdwModel.manufacturingMode = true
            harness.setCapabilities(false, true)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasFilterWheel", true)
            view.configPopup.open()
            tryCompare(view.configPopup, "opened", true)
            mouseClick(child(view, data.tag))
            tryCompare(view.configPopup, "visible", false)
            view.destroy()
        }

        function test_zz_screenshot() {
            var view = makeView({})
            waitForRendering(view)
            var path = harness.screenshot(view, "kdw-main-view.png")
            verify(path !== "", "the screenshot was written")
            view.destroy()
        }
    }
}

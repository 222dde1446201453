import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

Item {
    id: root
    width: 900
    height: 700

    // The camera view's part that the wizard uses: its covering overlay.
    component FakeMainView: QtObject {
        property bool overlay: false
        function setFakeOverlay(show) { overlay = show }
    }
    Component { id: mainViewComponent; FakeMainView {} }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }

    // The procedure's settings as a test starts them: a two-point NUC with bad-pixel detection,
    // from the external blackbody.
    function resetProcess() {
        var process = nucHarness.cameraModel.nucProcess
        process.nucType = NucProcessModel.TYPE_TWO_POINT
        process.detectBadPixels = true
        process.nucSource = NucProcessModel.SOURCE_EXTERNAL
        process.preset = 0
        nucHarness.cameraModel.manufacturingMode = false
        nucHarness.setFlag(true, true)
        nucHarness.scriptNucRun([[0, "Ready"]], 0)
        nucHarness.clearNucs()
        nucHarness.addNuc("cold", 100, false)
        nucHarness.addNuc("hot", 200, true)
        nucHarness.setFreeSpace(1048576)
        nucHarness.setWindow(320, 256)
    }

    TestCase {
        name: "NucNewDialog"
        when: windowShown

        property var dialog: null
        property var view: null

        function button(dialog, name) {
            return findChild(dialog.footer, name)
        }

        function init() {
            resetProcess()
            view = createTemporaryObject(mainViewComponent, root)
            dialog = harness.createView("qrc:/kdw/dialogs/NucNewDialog.qml", root,
                                        {cameraModel: nucHarness.cameraModel})
            verify(dialog !== null, harness.lastError)
            dialog.parent = root
            dialog.mainView = view
            acceptedSpy.clear()
            acceptedSpy.target = dialog
        }
        function cleanup() {
            var process = nucHarness.cameraModel.nucProcess
            tryCompare(process, "inProgress", false, 10000)
            if (dialog !== null) {
                var names = ["messageDialog", "overwriteDialog"]
                for (var i = 0; i < names.length; ++i)
                    findChild(dialog.nucListCtrl, names[i]).close()
                dialog.close()
                tryCompare(dialog, "visible", false)
                dialog.destroy()
            }
            dialog = null
        }
        function openWith(name, hasNuc, factory) {
            dialog.nucName = name
            dialog.hasNuc = hasNuc
            dialog.hasFactoryCalibration = factory
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function next() {
            var right = button(dialog, "nextButton")
            verify(right.enabled)
            mouseClick(right)
        }

        function test_twoPointWithDetectionWalksEveryPage() {
            var process = nucHarness.cameraModel.nucProcess
            nucHarness.scriptNucRun([[2, "Waiting for first source"], [4, "Collecting first source"], [0, "Ready"]], 0)
            openWith("", false, false)
            compare(dialog.title, "Perform NUC")
            compare(dialog.width, 600)
            compare(dialog.height, 420)
            verify(!dialog.modal)
            // Open: the controller stays and the camera view is covered.
            compare(dialog.page, "start")
            verify(!nucHarness.cameraModel.allowedToCloseController)
            verify(view.overlay)
            verify(!button(dialog, "previousButton").enabled)
            compare(button(dialog, "centreButton").text, "Cancel")

            next()
            compare(dialog.page, "badPixels")
            verify(button(dialog, "previousButton").enabled)
            compare(findChild(dialog.contentItem, "adcLowField").text, String(process.adcLow))
            next()
            compare(dialog.page, "nucList")
            verify(button(dialog, "previousButton").enabled)
            mouseClick(button(dialog, "previousButton"))
            compare(dialog.page, "badPixels")
            next()
            compare(dialog.page, "nucList")
            tryCompare(dialog.nucListCtrl.nucList, "refreshing", false)
            dialog.nucListCtrl.setName("fresh")
            var before = nucHarness.count("StartNUC")
            var setups = nucHarness.count("SetNUCSetup")
            var continued = nucHarness.count("ContinueNUC")
            var accepted = nucHarness.count("AcceptNUC")
            next()
            compare(dialog.page, "perform")
            compare(dialog.nucName, "fresh")
            compare(button(dialog, "centreButton").text, "Abort")
            // Waiting for the blackbody: Next passes the user's go-ahead on.
            tryCompare(process, "canNext", true, 10000)
            compare(findChild(dialog.contentItem, "statusLabel").text, "Waiting for first source")
            // The camera waits for the user: nothing turns.
            verify(!findChild(dialog.contentItem, "performBusy").running)
            compare(nucHarness.count("StartNUC"), before + 1)
            compare(nucHarness.count("SetNUCSetup"), setups + 1)
            next()
            compare(nucHarness.count("ContinueNUC"), continued + 1)
            verify(!button(dialog, "nextButton").enabled)
            verify(findChild(dialog.contentItem, "performBusy").running)
            // Ready with OK: the accept page with the counts.
            tryCompare(dialog, "page", "accept", 10000)
            compare(button(dialog, "nextButton").text, "Accept")
            compare(button(dialog, "centreButton").text, "Discard")
            verify(findChild(dialog.contentItem, "badPixelCounts").visible)
            compare(findChild(dialog.contentItem, "totalCount").text, "1")
            compare(findChild(dialog.contentItem, "gainCounts").text, "6/5")
            compare(findChild(dialog.contentItem, "source2Counts").text, "10/9")
            next()
            compare(nucHarness.count("AcceptNUC"), accepted + 1)
            compare(acceptedSpy.count, 1)
            tryCompare(dialog, "visible", false)
            verify(nucHarness.cameraModel.allowedToCloseController)
            verify(!view.overlay)
            compare(dialog.pages.length, 0)
        }

        function test_offsetUpdateStartsAtOnce() {
            var process = nucHarness.cameraModel.nucProcess
            openWith("hot", true, true)
            // The settings read as the correction tab starts it: a preset with a NUC turns to an offset update.
            process.refresh()
            tryCompare(process, "refreshing", false)
            compare(process.nucType, NucProcessModel.TYPE_UPDATE_OFFSET)
            verify(!findChild(dialog.contentItem, "factoryBadPixelsBox").enabled)
            verify(!findChild(dialog.contentItem, "badPixelBox").enabled)
            var setups = nucHarness.count("SetNUCSetup")
            next()
            compare(dialog.page, "perform")
            tryCompare(dialog, "page", "accept", 10000)
            compare(nucHarness.count("SetNUCSetup"), setups)
            compare(nucHarness.lastArguments("SetNUCType"), "2")
            verify(!findChild(dialog.contentItem, "badPixelCounts").visible)
            // Discard: the camera drops it and nothing is accepted.
            var discarded = nucHarness.count("DiscardNUC")
            mouseClick(button(dialog, "centreButton"))
            compare(nucHarness.count("DiscardNUC"), discarded + 1)
            tryCompare(dialog, "visible", false)
            compare(acceptedSpy.count, 0)
            verify(!view.overlay)
        }

        function test_correctionTypeButtons_data() {
            return [
                {tag: "plain preset", factory: false, hasNuc: false, mfg: false,
                 oneShown: false, two: true, offset: false},
                {tag: "factory calibration with a NUC", factory: true, hasNuc: true, mfg: true,
                 oneShown: true, one: false, two: false, offset: true},
                {tag: "manufacturing mode", factory: false, hasNuc: false, mfg: true,
                 oneShown: true, one: true, two: true, offset: false}
            ]
        }
        function test_correctionTypeButtons(data) {
            nucHarness.cameraModel.manufacturingMode = data.mfg
            openWith(data.hasNuc ? "hot" : "", data.hasNuc, data.factory)
            var one = findChild(dialog.contentItem, "onePointButton")
            compare(one.visible, data.oneShown)
            if (data.oneShown)
                compare(one.enabled, data.one)
            compare(findChild(dialog.contentItem, "twoPointButton").enabled, data.two)
            compare(findChild(dialog.contentItem, "offsetUpdateButton").enabled, data.offset)
            // The buttons write the model's type.
            if (data.offset) {
                mouseClick(findChild(dialog.contentItem, "offsetUpdateButton"))
                compare(nucHarness.cameraModel.nucProcess.nucType, NucProcessModel.TYPE_UPDATE_OFFSET)
            }
        }

        function test_internalFlag_data() {
            return [
                {tag: "temperature-controlled flag, two-point", flag: true, controlled: true,
                 type: NucProcessModel.TYPE_TWO_POINT, enabled: true, setpoints: true},
                {tag: "plain flag, two-point", flag: true, controlled: false,
                 type: NucProcessModel.TYPE_TWO_POINT, enabled: false, setpoints: false},
                {tag: "plain flag, one-point", flag: true, controlled: false,
                 type: NucProcessModel.TYPE_ONE_POINT, enabled: true, setpoints: false},
                {tag: "no flag", flag: false, controlled: true,
                 type: NucProcessModel.TYPE_ONE_POINT, enabled: false, setpoints: false}
            ]
        }
        function test_internalFlag(data) {
            var process = nucHarness.cameraModel.nucProcess
            nucHarness.setFlag(data.flag, data.controlled)
            process.refresh()
            tryCompare(process, "refreshing", false)
            process.nucType = data.type
            openWith("", false, false)
            compare(findChild(dialog.contentItem, "internalFlagButton").enabled, data.enabled)
            var row = findChild(dialog.contentItem, "setpointRow")
            compare(row.visible, data.setpoints)
            if (!data.setpoints)
                return
            verify(!row.enabled)
            mouseClick(findChild(dialog.contentItem, "internalFlagButton"))
            compare(process.nucSource, NucProcessModel.SOURCE_INTERNAL)
            verify(row.enabled)
            process.flagSetpointType = NucProcessModel.SETPOINT_FIXED
            compare(findChild(row, "lowSetpointLabel").text, "Low Temp (°C)")
            compare(findChild(row, "highSetpointLabel").text, "High Temp (°C)")
            var low = findChild(row, "lowSetpointField")
            compare(low.text, nucHarness.cameraModel.safeConvertFloatToLocaleString(process.flagSetpointTempLow, 2))
            // An edited setpoint is parsed in the user's locale.
            low.text = Number(21.5).toLocaleString(Qt.locale(), "f", 2).replace(Qt.locale().groupSeparator, "")
            low.editingFinished()
            compare(process.flagSetpointTempLow, 21.5)
            process.nucType = NucProcessModel.TYPE_ONE_POINT
            compare(findChild(row, "lowSetpointLabel").text, "Temp (°C)")
            verify(!findChild(row, "highSetpointField").visible)
        }

        function test_nameChecks_data() {
            return [
                {tag: "invalid", name: "a:b", starts: false, error: true},
                {tag: "existing factory NUC", name: "hot", starts: true,
                 warning: "That NUC already exists and is a factory NUC."},
                {tag: "existing", name: "cold", starts: true, warning: "That NUC already exists."},
                {tag: "new", name: "warm", starts: true}
            ]
        }
        function test_nameChecks(data) {
            var process = nucHarness.cameraModel.nucProcess
            process.detectBadPixels = false
            openWith("", false, false)
            next()
            compare(dialog.page, "nucList")
            tryCompare(dialog.nucListCtrl.nucList, "refreshing", false)
            dialog.nucListCtrl.setName(data.name)
            var before = nucHarness.count("StartNUC")
            next()
            if (data.error) {
                var message = findChild(dialog.nucListCtrl, "messageDialog")
                tryCompare(message, "opened", true)
                compare(message.text, dialog.nucListCtrl.invalidNameText)
                compare(dialog.page, "nucList")
                compare(nucHarness.count("StartNUC"), before)
                return
            }
            if (data.warning !== undefined) {
                var warning = findChild(dialog.nucListCtrl, "overwriteDialog")
                tryCompare(warning, "opened", true)
                compare(findChild(warning.contentItem, "overwriteText").text,
                        data.warning + "\n\nDo you want to overwrite it?")
                compare(dialog.page, "nucList")
                mouseClick(warning.standardButton(Dialog.Yes))
            }
            compare(dialog.page, "perform")
            compare(dialog.nucName, data.name)
            tryCompare(dialog, "page", "accept", 10000)
            compare(nucHarness.count("StartNUC"), before + 1)
        }

        function test_otherResultsClose() {
            nucHarness.scriptNucRun([[0, "Ready"]], NucProcessModel.RESULT_ABORT)
            openWith("hot", true, false)
            mouseClick(findChild(dialog.contentItem, "offsetUpdateButton"))
            next()
            tryCompare(dialog, "visible", false, 10000)
            compare(acceptedSpy.count, 0)
            verify(nucHarness.cameraModel.allowedToCloseController)
            verify(!view.overlay)
            // Opened again, it starts over from the start page.
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.page, "start")
        }
    }

    TestCase {
        name: "CorrectionTabNewNuc"
        when: windowShown

        function button(dialog, name) {
            return findChild(dialog.footer, name)
        }

        function test_newNucIsSavedUnderItsName() {
            resetProcess()
            var camera = nucHarness.cameraModel
            var view = harness.createView("qrc:/kdw/CorrectionTab.qml", root, {cameraModel: camera})
            verify(view !== null, harness.lastError)
            var main = createTemporaryObject(mainViewComponent, root)
            view.width = root.width
            view.height = root.height
            view.mainView = main
            view.tabModel = camera.correctionTabModel
            view.selected = true
            tryCompare(camera.correctionTabModel, "hasRefreshed", true)
            tryCompare(camera.correctionTabModel, "refreshing", false)
            tryCompare(camera.setupGeneralModel, "refreshing", false)
            // A single preset: only the active one (0) takes a new NUC.
            compare(camera.setupGeneralModel.sequencingMode, SetupGeneralModel.SINGLE_PRESET)
            var newButton = findChild(findChild(view, "presetRow0"), "newNucButton")
            tryVerify(function() { return newButton.enabled })
            compare(newButton.ToolTip.text, "Perform New NUC")
            verify(!findChild(findChild(view, "presetRow1"), "newNucButton").enabled)
            verify(!view.presetAllowsNewNuc(4))

            mouseClick(newButton)
            var dialog = view.newNucDialog
            tryCompare(dialog, "opened", true)
            verify(main.overlay)
            compare(dialog.nucName, "")
            verify(!dialog.hasNuc)
            compare(camera.nucProcess.preset, 0)
            // The settings read that the button started has come back with the camera's type.
            tryCompare(camera.nucProcess, "refreshing", false)
            mouseClick(findChild(dialog.contentItem, "twoPointButton"))
            camera.nucProcess.detectBadPixels = false
            mouseClick(button(dialog, "nextButton"))
            compare(dialog.page, "nucList")
            tryCompare(camera.nucList, "refreshing", false)
            dialog.nucListCtrl.setName("made")
            mouseClick(button(dialog, "nextButton"))
            tryCompare(dialog, "page", "accept", 10000)
            var saves = nucHarness.count("SaveNUCAs")
            mouseClick(button(dialog, "nextButton"))
            tryCompare(dialog, "visible", false)
            // The accepted NUC is saved in the preset under the chosen name.
            tryCompare(camera.correctionTabModel, "refreshing", false)
            compare(nucHarness.count("SaveNUCAs"), saves + 1)
            compare(nucHarness.lastSavedNuc(), "0:made")
            verify(!main.overlay)
            view.destroy()
        }
    }

    TestCase {
        name: "MainViewNewNuc"
        when: windowShown

        // In the camera view the wizard covers the view with its overlay and stays usable itself.
        function test_theWizardCoversTheView() {
            resetProcess()
            var camera = nucHarness.cameraModel
            var view = harness.createView(mainQml, root, {cameraModel: camera})
            verify(view !== null, harness.lastError)
            var overlay = findChild(view, "fakeOverlay")
            // The wizard's visual parent is the correction tab until it opens on the window's overlay.
            var dialog = findChild(view, "nucNewDialog")
            var tab = dialog.parent
            tab.openNewNuc(0)
            compare(tab.newNucDialog, dialog)
            tryCompare(dialog, "opened", true)
            verify(overlay.visible)
            verify(!view.enabled)
            verify(!camera.allowedToCloseController)
            var cancel = findChild(dialog.footer, "centreButton")
            verify(cancel.enabled)
            tryCompare(camera.nucProcess, "refreshing", false)
            mouseClick(cancel)
            tryCompare(dialog, "visible", false)
            verify(!overlay.visible)
            verify(view.enabled)
            verify(camera.allowedToCloseController)
            view.destroy()
        }
    }
}

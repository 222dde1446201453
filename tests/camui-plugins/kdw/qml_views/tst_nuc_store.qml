import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

Item {
    id: root
    width: 900
    height: 700

    function makeDialog(name, properties) {
        var dialog = harness.createView("qrc:/kdw/dialogs/" + name + ".qml", root, {cameraModel: kdwModel})
        if (dialog === null)
            throw new Error(harness.lastError)
        dialog.parent = root
        for (var key in properties)
            dialog[key] = properties[key]
        return dialog
    }

    TestCase {
        name: "LoadNucOptionsDialog"
        when: windowShown

        function openDialog() {
            var options = kdwModel.loadNucOptions
            var dialog = makeDialog("LoadNucOptionsDialog", {model: options})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function cleanup() {
            var options = kdwModel.loadNucOptions
            options.loadSettings = false
            options.useFilter = false
            options.useColor = true
            options.save()
        }

        function test_boxesFollowTheMasterSwitch() {
            var dialog = openDialog()
            var box = findChild(dialog.contentItem, "useFilterBox")
            verify(!box.enabled)
            mouseClick(findChild(dialog.contentItem, "tableAndSettingsButton"))
            verify(kdwModel.loadNucOptions.loadSettings)
            verify(box.enabled)
            mouseClick(findChild(dialog.contentItem, "selectAllButton"))
            verify(kdwModel.loadNucOptions.useFilter && kdwModel.loadNucOptions.useSkimming)
            mouseClick(findChild(dialog.contentItem, "clearAllButton"))
            verify(!kdwModel.loadNucOptions.useColor && !kdwModel.loadNucOptions.useIntTime)
            verify(kdwModel.loadNucOptions.loadSettings)
            dialog.reject()
            dialog.destroy()
        }

        function test_okKeepsAndCancelRestores_data() {
            return [
                {tag: "ok", button: Dialog.Ok, kept: true},
                {tag: "cancel", button: Dialog.Cancel, kept: false}
            ]
        }
        function test_okKeepsAndCancelRestores(data) {
            var dialog = openDialog()
            mouseClick(findChild(dialog.contentItem, "tableAndSettingsButton"))
            var filter = findChild(dialog.contentItem, "useFilterBox")
            mouseClick(filter)
            var color = findChild(dialog.contentItem, "useColorBox")
            mouseClick(color)
            verify(kdwModel.loadNucOptions.useFilter && !kdwModel.loadNucOptions.useColor)
            mouseClick(dialog.standardButton(data.button))
            tryCompare(dialog, "visible", false)
            compare(kdwModel.loadNucOptions.loadSettings, data.kept)
            compare(kdwModel.loadNucOptions.useFilter, data.kept)
            compare(kdwModel.loadNucOptions.useColor, !data.kept)
            // The boxes show the restored values again.
            compare(filter.checked, data.kept)
            compare(color.checked, !data.kept)
            dialog.destroy()
        }
    }

    // A NucListCtrl over the NUC store's camera model, listed.
    function makeCtrl(mode) {
        var ctrl = harness.createView("qrc:/kdw/controls/NucListCtrl.qml", root,
                                      {cameraModel: nucHarness.cameraModel})
        if (ctrl === null)
            throw new Error(harness.lastError)
        ctrl.width = root.width
        ctrl.height = root.height
        ctrl.mode = mode
        return ctrl
    }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: rejectedSpy; signalName: "rejected" }

    TestCase {
        name: "NucListCtrl"
        when: windowShown

        readonly property string invalidText: "NUC name is not valid. NUC names cannot contain:\n"
            + "   / \\ : \" * ? < > |\n"
            + "must have at least one nonspace character and cannot start with a space character."
        readonly property string noSpaceText: "There is not enough free space on the camera to save the NUC.\n"
            + "Please backup and/or delete existing NUCs to free up space."

        property var ctrl: null

        function listed(ctrl) {
            ctrl.nucList.refresh()
            tryCompare(ctrl.nucList, "refreshing", false)
        }
        function opened(ctrl, name) {
            var dialog = findChild(ctrl, name)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function init() {
            nucHarness.clearNucs()
            nucHarness.addNuc("cold", 100, false)
            nucHarness.addNuc("hot", 200, true)
            nucHarness.setFreeSpace(1048576)
            nucHarness.setWindow(320, 256)
        }
        function cleanup() {
            // A modal dialog destroyed while open would leave the window blocked for the next test.
            if (ctrl !== null) {
                var names = ["messageDialog", "overwriteDialog", "renameDialog", "deleteDialog"]
                for (var i = 0; i < names.length; ++i) {
                    var dialog = findChild(ctrl, names[i])
                    dialog.close()
                    tryCompare(dialog, "visible", false)
                }
                ctrl.destroy()
            }
            ctrl = null
            acceptedSpy.clear()
            rejectedSpy.clear()
        }
        function start(mode) {
            ctrl = makeCtrl(mode)
            acceptedSpy.target = ctrl
            rejectedSpy.target = ctrl
            listed(ctrl)
            return ctrl
        }
        function message() {
            var dialog = opened(ctrl, "messageDialog")
            return dialog.title + ": " + dialog.text
        }

        function test_rowsAndFreeSpace() {
            start("manage")
            var view = findChild(ctrl, "nucListView")
            compare(view.count, 2)
            compare(findChild(ctrl, "freeSpaceLabel").text, "Camera Free Space: 1.00 MB")
            verify(!findChild(ctrl, "nameField").visible)
            verify(!findChild(ctrl, "renameButton").enabled)
            ctrl.selectRow(1)
            compare(ctrl.nameText, "hot")
            verify(findChild(ctrl, "renameButton").enabled && findChild(ctrl, "downloadButton").enabled)
            compare(findChild(ctrl, "doneButton").text, "Done")
            mouseClick(findChild(ctrl, "doneButton"))
            compare(rejectedSpy.count, 1)
        }

        function test_saveChain_data() {
            return [
                {tag: "no space", free: 320 * 256 * 4 + 1024, name: "new", error: "no space"},
                {tag: "invalid name", free: 1048576, name: "a:b", error: "invalid"},
                {tag: "overwrite factory", free: 1048576, name: "hot", overwrite: "That NUC already exists and is a factory NUC."},
                {tag: "overwrite", free: 1048576, name: "cold", overwrite: "That NUC already exists."},
                {tag: "new name", free: 1048576, name: "warm"}
            ]
        }
        function test_saveChain(data) {
            nucHarness.setFreeSpace(data.free)
            start("save")
            compare(findChild(ctrl, "actionButton").text, "Save")
            ctrl.setName(data.name)
            mouseClick(findChild(ctrl, "actionButton"))
            if (data.error === "no space") {
                compare(message(), "Error: " + noSpaceText)
            } else if (data.error === "invalid") {
                compare(message(), "Error: " + invalidText)
            } else if (data.overwrite !== undefined) {
                var warning = opened(ctrl, "overwriteDialog")
                compare(warning.title, "Warning")
                compare(findChild(warning.contentItem, "overwriteText").text,
                        data.overwrite + "\n\nDo you want to overwrite it?")
                compare(acceptedSpy.count, 0)
                mouseClick(warning.standardButton(Dialog.Yes))
                compare(acceptedSpy.count, 1)
                compare(ctrl.nucName, data.name)
                return
            }
            compare(acceptedSpy.count, data.error === undefined ? 1 : 0)
        }

        function test_loadAcceptsAtOnce() {
            start("load")
            compare(findChild(ctrl, "actionButton").text, "Load")
            verify(findChild(ctrl, "nameField").readOnly)
            verify(!findChild(ctrl, "actionButton").enabled)
            ctrl.selectRow(1)
            mouseClick(findChild(ctrl, "actionButton"))
            compare(acceptedSpy.count, 1)
            compare(ctrl.nucName, "hot")
            compare(findChild(ctrl, "doneButton").text, "Cancel")
        }

        function test_uploadChecksSizeAndName() {
            nucHarness.setFreeSpace(1000)
            start("manage")
            ctrl.uploadChosen(nucHarness.localFile("big.nuc", 1000))
            compare(message(), "Error: " + noSpaceText)
            findChild(ctrl, "messageDialog").close()
            // A NUC of that name exists: the warning, then the upload on Yes.
            ctrl.uploadChosen(nucHarness.localFile("cold.nuc", 999))
            var warning = opened(ctrl, "overwriteDialog")
            compare(findChild(warning.contentItem, "overwriteText").text,
                    "That NUC already exists.\n\nDo you want to overwrite it?")
            mouseClick(warning.standardButton(Dialog.Yes))
            tryCompare(ctrl.nucList, "transferring", false)
            verify(ctrl.nucList.transferOk)
            // A new name uploads at once.
            ctrl.uploadChosen(nucHarness.localFile("warm.nuc", 10))
            tryCompare(ctrl.nucList, "transferring", false)
            verify(nucHarness.holdsNuc("warm"))
        }

        function test_failedDownloadIsReported() {
            start("manage")
            ctrl.setName("absent")
            ctrl.downloadChosen(nucHarness.localFile("absent.nuc", -1))
            tryCompare(ctrl.nucList, "transferring", false)
            compare(message(), "Error: Failed to download file.")
        }

        function test_renameDialog() {
            start("manage")
            ctrl.selectRow(0)
            mouseClick(findChild(ctrl, "renameButton"))
            var dialog = opened(ctrl, "renameDialog")
            compare(dialog.title, "Rename NUC")
            compare(findChild(dialog.contentItem, "oldNameField").text, "cold")
            var field = findChild(dialog.contentItem, "newNameField")
            compare(field.text, "cold")
            field.text = " cool"
            mouseClick(findChild(dialog.footer, "renameConfirmButton"))
            compare(message(), "Error: " + invalidText)
            findChild(ctrl, "messageDialog").close()
            field.text = "cool"
            mouseClick(findChild(dialog.footer, "renameConfirmButton"))
            tryCompare(dialog, "visible", false)
            compare(ctrl.nucList.nameAt(1), "cool")
            verify(nucHarness.holdsNuc("cool"))
        }

        function test_deleteDialog_data() {
            return [
                {tag: "factory", row: 1, name: "hot",
                 text: "Are you sure you want to delete hot?\n\nIt is a factory NUC and deleting it may break your factory calibration."},
                {tag: "plain", row: 0, name: "cold", text: "Are you sure you want to delete cold?"}
            ]
        }
        function test_deleteDialog(data) {
            start("manage")
            ctrl.selectRow(data.row)
            mouseClick(findChild(ctrl, "deleteButton"))
            var dialog = opened(ctrl, "deleteDialog")
            compare(dialog.title, "Delete NUC")
            compare(findChild(dialog.contentItem, "deleteText").text, data.text)
            findChild(dialog.footer, "deleteConfirmButton").clicked()
            tryCompare(dialog, "visible", false)
            compare(findChild(ctrl, "nucListView").count, 1)
            verify(!nucHarness.holdsNuc(data.name))
        }

        function test_infoOpensTheDescription() {
            start("manage")
            ctrl.openInfo(0)
            var dialog = ctrl.infoDialog
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "NUC Information")
            tryCompare(dialog.model, "refreshing", false)
            verify(dialog.model.status)
            compare(dialog.model.rowCount(), 41)
            dialog.close()
            // The dialog goes once it has closed.
            tryVerify(function() { return findChild(ctrl, "nucInfoDialog") === null })
        }
    }

    TestCase {
        name: "NucListDialog"
        when: windowShown

        function test_titlesAndSelection_data() {
            return [
                {tag: "manage", mode: "manage", title: "Manage NUCs", selected: -1},
                {tag: "save", mode: "save", title: "Save NUC in Preset 2", selected: 1},
                {tag: "load", mode: "load", title: "Load NUC into Preset 2", selected: -1}
            ]
        }
        function test_titlesAndSelection(data) {
            nucHarness.clearNucs()
            nucHarness.addNuc("cold", 100, false)
            nucHarness.addNuc("hot", 200, false)
            var list = nucHarness.cameraModel.nucList
            var dialog = makeDialog("NucListDialog", {model: list, mode: data.mode, preset: 2, nucName: "hot"})
            // The listing still runs as the dialog shows: the save mode selects once it is in.
            list.refresh()
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.title)
            tryCompare(list, "refreshing", false)
            tryCompare(dialog.control, "currentIndex", data.selected)
            dialog.close()
            dialog.destroy()
        }

        function test_acceptTakesTheName() {
            nucHarness.clearNucs()
            nucHarness.setFreeSpace(1048576)
            nucHarness.setWindow(320, 256)
            var list = nucHarness.cameraModel.nucList
            list.refresh()
            tryCompare(list, "refreshing", false)
            var dialog = makeDialog("NucListDialog", {model: list, mode: "save", preset: 0, nucName: ""})
            var spy = Qt.createQmlObject("import QtTest 1.12; SignalSpy { signalName: 'accepted' }", root)
            spy.target = dialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.control.setName("fresh")
            mouseClick(findChild(dialog.control, "actionButton"))
            compare(spy.count, 1)
            compare(dialog.nucName, "fresh")
            tryCompare(dialog, "visible", false)
            spy.destroy()
            dialog.destroy()
        }
    }

    // The setup-general part the preset label reads, scripted.
    component FakePreset: QtObject {
        property int dwellCount: 0
        property bool subframeEnabled: false
    }
    component FakeSetupGeneral: QtObject {
        property int sequencingMode: SetupGeneralModel.SINGLE_PRESET
        property int activePreset: 0
        property var presets: []
        function ps(index) { return presets[index] }
    }
    Component { id: fakePresetComponent; FakePreset {} }
    Component { id: fakeSetupGeneralComponent; FakeSetupGeneral {} }

    TestCase {
        name: "CorrectionTabPresetNumberLabel"
        when: windowShown

        function test_highlightAndToolTip_data() {
            return [
                {tag: "active preset", mode: SetupGeneralModel.SINGLE_PRESET, preset: 1, active: 1, dwell: 0,
                 subframe: false, lit: true, tip: "This is the Active Preset"},
                {tag: "other preset", mode: SetupGeneralModel.SINGLE_PRESET, preset: 2, active: 1, dwell: 0,
                 subframe: false, lit: false, tip: ""},
                {tag: "in sequence", mode: SetupGeneralModel.PRESET_SEQUENCING, preset: 2, active: 0, dwell: 3,
                 subframe: false, lit: true, tip: "Preset included in sequence. (Dwell is greater than 0)"},
                {tag: "out of sequence", mode: SetupGeneralModel.PRESET_SEQUENCING, preset: 2, active: 2, dwell: 0,
                 subframe: true, lit: false, tip: "Preset excluded from sequence. (Dwell is 0)"},
                {tag: "in superframe", mode: SetupGeneralModel.SUPERFRAMING, preset: 3, active: 0, dwell: 0,
                 subframe: true, lit: true, tip: "Preset included in superframe."},
                {tag: "out of superframe", mode: SetupGeneralModel.SUPERFRAMING, preset: 3, active: 3, dwell: 5,
                 subframe: false, lit: false, tip: "Preset excluded from superframe."}
            ]
        }
        function test_highlightAndToolTip(data) {
            var presets = []
            for (var i = 0; i < 4; ++i)
                presets.push(createTemporaryObject(fakePresetComponent, root,
                                                   {dwellCount: data.dwell, subframeEnabled: data.subframe}))
            var setup = createTemporaryObject(fakeSetupGeneralComponent, root,
                                              {sequencingMode: data.mode, activePreset: data.active, presets: presets})
            var label = harness.createView("qrc:/kdw/controls/CorrectionTabPresetNumberLabel.qml", root, {})
            verify(label !== null, harness.lastError)
            label.presetNumber = data.preset
            label.setupGeneralModel = setup
            compare(label.isHighlighted, data.lit)
            compare(label.toolTipText, data.tip)
            compare(label.font.bold, data.lit)
            compare(label.font.pixelSize, data.lit ? 16 : 15)
            compare(label.background.border.width, data.lit ? 3 : 1)
            label.destroy()
        }
    }

    // The camera model part that the tab's new-NUC rule reads.
    component FakeCamera: QtObject {
        property bool connected: true
        property var setupGeneralModel: null
        property var cameraCapabilitiesModel: null
    }
    Component { id: fakeCameraComponent; FakeCamera {} }

    TestCase {
        name: "CorrectionTabNewNucRule"
        when: windowShown

        // Presets 0 to 3 take a new NUC by the label's rule; others never.
        function test_presetAllowsNewNuc_data() {
            return [
                {tag: "single preset", mode: SetupGeneralModel.SINGLE_PRESET, active: 2, dwell: 0, subframe: false,
                 allowed: [false, false, true, false]},
                {tag: "sequencing with dwell", mode: SetupGeneralModel.PRESET_SEQUENCING, active: 2, dwell: 1,
                 subframe: false, allowed: [true, true, true, true]},
                {tag: "sequencing without dwell", mode: SetupGeneralModel.PRESET_SEQUENCING, active: 2, dwell: 0,
                 subframe: true, allowed: [false, false, false, false]},
                {tag: "superframing", mode: SetupGeneralModel.SUPERFRAMING, active: 0, dwell: 4, subframe: true,
                 allowed: [true, true, true, true]},
                {tag: "superframing without subframes", mode: SetupGeneralModel.SUPERFRAMING, active: 0, dwell: 4,
                 subframe: false, allowed: [false, false, false, false]}
            ]
        }
        function test_presetAllowsNewNuc(data) {
            var presets = []
            for (var i = 0; i < 4; ++i)
                presets.push(createTemporaryObject(fakePresetComponent, root,
                                                   {dwellCount: data.dwell, subframeEnabled: data.subframe}))
            var setup = createTemporaryObject(fakeSetupGeneralComponent, root,
                                              {sequencingMode: data.mode, activePreset: data.active, presets: presets})
            var camera = createTemporaryObject(fakeCameraComponent, root, {setupGeneralModel: setup})
            var view = harness.createView("qrc:/kdw/CorrectionTab.qml", root, {cameraModel: camera})
            verify(view !== null, harness.lastError)
            for (var preset = 0; preset < 4; ++preset) {
                compare(view.presetAllowsNewNuc(preset), data.allowed[preset], "preset " + preset)
                compare(findChild(findChild(view, "presetRow" + preset), "newNucButton").enabled,
                        data.allowed[preset], "button " + preset)
            }
            verify(!view.presetAllowsNewNuc(4))
            verify(!view.presetAllowsNewNuc(-1))
            view.destroy()
        }
    }

    TestCase {
        name: "CorrectionTab"
        when: windowShown

        function test_rowsAndButtons() {
            var camera = nucHarness.cameraModel
            var view = harness.createView("qrc:/kdw/CorrectionTab.qml", root, {cameraModel: camera})
            verify(view !== null, harness.lastError)
            view.width = root.width
            view.height = root.height
            view.tabModel = camera.correctionTabModel
            // Shown and selected while connected: the tab reads the camera.
            view.selected = true
            tryCompare(camera.correctionTabModel, "hasRefreshed", true)
            tryCompare(camera.correctionTabModel, "refreshing", false)
            for (var preset = 0; preset < 4; ++preset) {
                var row = findChild(view, "presetRow" + preset)
                verify(row.visible)
                compare(findChild(row, "nucName").text, "No NUC Loaded")
                verify(!findChild(row, "infoButton").enabled)
                verify(!findChild(row, "saveButton").enabled)
                verify(!findChild(row, "unloadButton").enabled)
                verify(findChild(row, "loadButton").enabled)
            }
            view.destroy()
        }
    }
}

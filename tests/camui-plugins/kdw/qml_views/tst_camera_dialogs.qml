import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

// The dialogs of the configuration menu over real models: the stored states (dialogHarness), the
// camera clock and the filter names (dialogHarness), and the About box (the views' main camera).
Item {
    id: root
    width: 900
    height: 700

    function makeDialog(name, properties) {
        var dialog = harness.createView("qrc:/kdw/dialogs/" + name + ".qml", root,
                                        {cameraModel: dialogHarness.cameraModel})
        if (dialog === null)
            throw new Error(harness.lastError)
        dialog.parent = root
        for (var key in properties)
            dialog[key] = properties[key]
        return dialog
    }
    function closeAll(dialog, names) {
        for (var i = 0; i < names.length; ++i) {
            var inner = findChildIn(dialog, names[i])
            if (inner !== null && inner.visible) {
                inner.close()
                waitHidden(inner)
            }
        }
        dialog.close()
        waitHidden(dialog)
        dialog.destroy()
    }
    // Set by each test case: the functions of QtTest live on the test cases.
    property var findChildIn: null
    property var waitHidden: null

    TestCase {
        name: "CameraStateDialog"
        when: windowShown

        readonly property var states: dialogHarness.cameraModel.cameraState
        readonly property string invalidText: "State name is not valid. They cannot contain these characters:\n\n"
            + " / \\ : \" * ? < > |\n\n"
            + "They must have at least one nonspace character and cannot start with a space character."
        readonly property string overwriteText: "That state already exists.\n\nDo you want to overwrite it?"
        property var dialog: null

        function initTestCase() {
            root.findChildIn = findChild
            root.waitHidden = function(item) { tryCompare(item, "visible", false) }
        }
        function init() {
            dialogHarness.setStall(false)
            dialogHarness.setStates(["a", "b"], 10)
            dialogHarness.setCurrentState("a")
        }
        function cleanup() {
            if (dialog !== null)
                closeAll(dialog, ["errorDialog", "overwriteDialog", "renameDialog", "deleteDialog"])
            dialog = null
            tryCompare(states, "transferring", false)
            tryCompare(states, "saving", false)
            tryCompare(states, "loading", false)
        }
        function start(mode) {
            dialog = makeDialog("CameraStateDialog", {model: states})
            if (mode !== "")
                dialog.mode = mode
            states.refresh()
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(states, "refreshing", false)
            return dialog
        }
        // An inner dialog once shown and laid out: it centres itself again when its text wraps.
        function opened(name) {
            var inner = findChild(dialog, name)
            tryCompare(inner, "opened", true)
            waitForRendering(inner.contentItem)
            return inner
        }
        function errorText() {
            var error = opened("errorDialog")
            compare(error.title, "Error")
            return error.text
        }
        function row(index) {
            // A listing replaces the rows: wait for the row that shows index now.
            var list = findChild(dialog, "stateList")
            tryVerify(function() {
                var item = list.itemAtIndex(index)
                return item !== null && item.index === index
            })
            return list.itemAtIndex(index)
        }

        function test_titleAndButtonsFollowTheMode_data() {
            return [
                {tag: "default", mode: "", title: "Manage States", done: "Done", field: false},
                {tag: "save", mode: "save", title: "Save State", done: "Cancel", field: true, action: "Save"},
                {tag: "load", mode: "load", title: "Load State", done: "Cancel", field: true, action: "Load"}
            ]
        }
        function test_titleAndButtonsFollowTheMode(data) {
            start(data.mode)
            compare(dialog.title, data.title)
            compare(findChild(dialog, "doneButton").text, data.done)
            compare(findChild(dialog, "nameField").visible, data.field)
            compare(findChild(dialog, "stateList").count, 2)
            verify(!findChild(dialog, "renameButton").enabled)
            verify(!findChild(dialog, "deleteButton").enabled)
            verify(!findChild(dialog, "downloadButton").enabled)
            verify(findChild(dialog, "uploadButton").enabled)
            mouseClick(row(1))
            compare(dialog.selectedIndex, 1)
            compare(findChild(dialog, "nameField").text, "b")
            verify(findChild(dialog, "renameButton").enabled && findChild(dialog, "downloadButton").enabled)
            if (data.field) {
                compare(findChild(dialog, "actionButton").text, data.action)
                compare(findChild(dialog, "nameField").readOnly, data.mode === "load")
            }
            mouseClick(findChild(dialog, "doneButton"))
            tryCompare(dialog, "visible", false)
            // Opening again starts with no selection and an empty field.
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.selectedIndex, -1)
            compare(findChild(dialog, "nameField").text, "")
        }

        function test_saveChecksTheName_data() {
            return [
                {tag: "invalid", name: " lead", error: true},
                {tag: "existing", name: "b", overwrite: true},
                {tag: "new", name: "c"}
            ]
        }
        function test_saveChecksTheName(data) {
            start("save")
            var field = findChild(dialog, "nameField")
            var button = findChild(dialog, "actionButton")
            verify(!button.enabled)
            mouseClick(row(0))
            // Typing clears the selection.
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            compare(dialog.selectedIndex, -1)
            field.text = data.name
            mouseClick(button)
            if (data.error) {
                compare(errorText(), invalidText)
                verify(dialog.visible)
                compare(dialogHarness.named("SaveStateAs").length, 0)
                return
            }
            if (data.overwrite) {
                var warning = opened("overwriteDialog")
                compare(warning.title, "Warning")
                compare(findChild(warning.contentItem, "overwriteText").text, overwriteText)
                compare(dialogHarness.named("SaveStateAs").length, 0)
                mouseClick(warning.standardButton(Dialog.Yes))
            }
            tryCompare(dialog, "visible", false)
            tryCompare(states, "saving", false)
            compare(dialogHarness.named("SaveStateAs").slice(-1)[0], data.name)
            compare(states.currentStateName, data.name)
        }

        function test_loadLoadsTheChosenState() {
            var before = dialogHarness.named("LoadState").length
            start("load")
            mouseClick(row(1))
            mouseClick(findChild(dialog, "actionButton"))
            tryCompare(dialog, "visible", false)
            tryCompare(states, "loading", false)
            compare(dialogHarness.named("LoadState").length, before + 1)
            compare(states.currentStateName, "b")
        }

        function test_renameChecksAndSelectsTheFirstRow() {
            start("manage")
            mouseClick(row(0))
            mouseClick(findChild(dialog, "renameButton"))
            var rename = opened("renameDialog")
            compare(rename.title, "Rename State")
            compare(findChild(rename.contentItem, "oldNameField").text, "a")
            var field = findChild(rename.contentItem, "newNameField")
            compare(field.text, "a")
            field.text = "x|y"
            mouseClick(findChild(rename.footer, "renameConfirmButton"))
            compare(errorText(), invalidText)
            findChild(dialog, "errorDialog").close()
            field.text = "z"
            mouseClick(findChild(rename.footer, "renameConfirmButton"))
            tryCompare(rename, "visible", false)
            // The renamed state goes last; the first row is selected.
            compare(states.entries.at(1).name, "z")
            compare(dialog.selectedIndex, 0)
            compare(findChild(dialog, "nameField").text, "b")
            verify(dialogHarness.holdsState("z"))
        }

        function test_deleteAsksFirst() {
            start("manage")
            mouseClick(row(1))
            mouseClick(findChild(dialog, "deleteButton"))
            var remove = opened("deleteDialog")
            compare(remove.title, "Delete State")
            compare(findChild(remove.contentItem, "deleteText").text, "Are you sure you want to delete b?")
            mouseClick(findChild(remove.footer, "deleteConfirmButton"))
            tryCompare(remove, "visible", false)
            compare(findChild(dialog, "stateList").count, 1)
            verify(!dialogHarness.holdsState("b"))
        }

        function test_uploadAsksBeforeOverwriting() {
            start("manage")
            compare(findChild(dialog, "uploadFileDialog").title, "Select State File")
            compare(findChild(dialog, "uploadFileDialog").nameFilters, ["State files (*.rsc)", "All files (*)"])
            dialog.uploadChosen(dialogHarness.localFile("b.rsc", 5))
            var warning = opened("overwriteDialog")
            compare(findChild(warning.contentItem, "overwriteText").text, overwriteText)
            mouseClick(warning.standardButton(Dialog.No))
            tryCompare(warning, "visible", false)
            compare(states.transferring, false)
            dialog.uploadChosen(dialogHarness.localFile("x.y.rsc", 5))
            tryCompare(states, "transferring", false)
            verify(states.transferOk)
            verify(dialogHarness.holdsState("x.y"))
            tryCompare(states, "refreshing", false)
            compare(findChild(dialog, "stateList").count, 3)
        }

        function test_transferFailuresAreReported_data() {
            return [
                {tag: "download", upload: false, text: "Failed to download file."},
                {tag: "upload", upload: true, text: "Failed to upload file."}
            ]
        }
        function test_transferFailuresAreReported(data) {
            start("manage")
            if (data.upload) {
                dialog.uploadChosen(dialogHarness.localFile("missing/none.rsc", -1))
            } else {
                findChild(dialog, "nameField").text = "absent"
                dialog.downloadChosen(dialogHarness.localFile("absent.rsc", -1))
            }
            tryCompare(states, "transferring", false)
            compare(errorText(), data.text)
        }

        function test_progressShowsWhileTransferring() {
            dialogHarness.setStall(true)
            start("manage")
            var progress = findChild(dialog, "transferProgress")
            verify(!progress.visible)
            mouseClick(row(0))
            dialog.downloadChosen(dialogHarness.localFile("a.rsc", 3))
            tryCompare(progress, "visible", true)
            states.abort()
            tryCompare(states, "transferring", false)
            verify(!progress.visible)
            compare(dialogHarness.fileText(dialogHarness.localFile("a.rsc", -1)), "lll")
            compare(errorText(), "Failed to download file.")
        }
    }

    TestCase {
        name: "AdjustTimeDialog"
        when: windowShown

        readonly property var clock: dialogHarness.cameraModel.adjustTime
        property var dialog: null

        function init() {
            dialogHarness.setClock([24, 2, 29, 13, 5, 9])
            dialogHarness.clearCalls()
        }
        function cleanup() {
            if (dialog !== null) {
                dialog.close()
                tryCompare(dialog, "visible", false)
                dialog.destroy()
            }
            dialog = null
        }
        function start() {
            dialog = makeDialog("AdjustTimeDialog", {timeModel: clock})
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(clock, "refreshing", false)
            return dialog
        }
        function field(name) {
            return findChild(dialog, name)
        }
        function fields() {
            return [field("yearField").text, field("monthBox").currentIndex, field("dayField").text,
                    field("hourField").text, field("minuteField").text, field("secondField").text].join(" ")
        }

        function test_openingShowsTheCameraTime() {
            start()
            compare(dialog.title, "Adjust Time")
            compare(fields(), "2024 1 29 13 5 9")
            compare(field("monthBox").currentText, "February")
            compare(field("yearField").placeholderText, "YYYY")
        }

        function test_setWithNoChangeWritesNothing() {
            start()
            mouseClick(findChild(dialog.footer, "setButton"))
            compare(dialogHarness.count("SetRealTimeClock"), 0)
            compare(dialogHarness.count("SetIRIGTime"), 0)
        }

        function test_setWritesTheFields() {
            start()
            field("yearField").text = "2025"
            field("dayField").text = "28"
            field("secondField").text = "30"
            mouseClick(findChild(dialog.footer, "setButton"))
            compare(dialogHarness.arguments("SetRealTimeClock"), ["25,2,28,13,5,30"])
            compare(dialogHarness.arguments("SetIRIGTime"), ["2025,59,13,5,30,0,0"])
            compare(fields(), "2025 1 28 13 5 30")
        }

        function test_fieldsTheClockCannotTakeAreRefused_data() {
            return [
                {tag: "no number", year: "", day: "28"},
                {tag: "before 2000", year: "1999", day: "28"}
            ]
        }
        function test_fieldsTheClockCannotTakeAreRefused(data) {
            start()
            field("yearField").text = data.year
            field("dayField").text = data.day
            mouseClick(findChild(dialog.footer, "setButton"))
            compare(dialogHarness.count("SetRealTimeClock"), 0)
            compare(dialogHarness.count("SetIRIGTime"), 0)
            // The fields fall back to the time the model holds.
            compare(fields(), "2024 1 29 13 5 9")
        }

        function test_getShowsTheCameraTimeOverEdits() {
            start()
            field("hourField").text = "7"
            mouseClick(findChild(dialog.footer, "getButton"))
            tryCompare(clock, "refreshing", false)
            tryCompare(field("hourField"), "text", "13")
        }

        function test_syncWritesBothClocks() {
            start()
            mouseClick(findChild(dialog, "syncButton"))
            compare(dialogHarness.count("SetRealTimeClock"), 1)
            compare(dialogHarness.count("SetIRIGTime"), 1)
            compare(field("yearField").text, String(new Date().getFullYear()))
        }
    }

    TestCase {
        name: "EditFilterNamesDialog"
        when: windowShown

        readonly property var names: dialogHarness.cameraModel.editFilterNamesModel
        property var dialog: null

        function init() {
            dialogHarness.setFilterNames(false)
        }
        function cleanup() {
            if (dialog !== null) {
                var invalid = findChild(dialog, "invalidDialog")
                if (invalid.visible) {
                    invalid.close()
                    tryCompare(invalid, "visible", false)
                }
                dialog.close()
                tryCompare(dialog, "visible", false)
                dialog.destroy()
            }
            dialog = null
        }
        function start() {
            dialog = makeDialog("EditFilterNamesDialog", {model: names})
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(names, "refreshing", false)
            tryCompare(names, "hasRefreshed", true)
            verify(names.visible)
            return dialog
        }
        function row(index) {
            var list = findChild(dialog, "filterList")
            list.positionViewAtIndex(index, ListView.Contain)
            // A read replaces the rows: wait for the row that shows the current row object.
            tryVerify(function() {
                var item = list.itemAtIndex(index)
                return item !== null && item.modelData === names.filterListModel.at(index)
            })
            return list.itemAtIndex(index)
        }

        function test_editResetAndSave() {
            start()
            compare(findChild(dialog, "filterList").count, 64)
            var first = row(0)
            var field = findChild(first, "nameField")
            var reset = findChild(first, "resetButton")
            var builtIn = field.text
            verify(!reset.enabled)
            field.text = "Clear"
            compare(names.filterListModel.at(0).name, "Clear")
            verify(reset.enabled)
            // The button's own signal: a row of the scrolled list may still be settling under the cursor.
            reset.clicked()
            compare(field.text, builtIn)
            verify(!reset.enabled)
            var before = dialogHarness.writtenFilterNames().length
            mouseClick(findChild(dialog.footer, "saveButton"))
            tryCompare(dialog, "visible", false)
            verify(!names.visible)
            // The row edited back is written again.
            compare(dialogHarness.writtenFilterNames().slice(before), ["0:" + builtIn])
        }

        function test_anEmptyNameKeepsTheDialogOpen() {
            start()
            var field = findChild(row(3), "nameField")
            field.text = ""
            var before = dialogHarness.writtenFilterNames().length
            mouseClick(findChild(dialog.footer, "saveButton"))
            var invalid = findChild(dialog, "invalidDialog")
            tryCompare(invalid, "visible", true)
            compare(invalid.title, "Invalid Filter Name(s)")
            compare(invalid.text, "At least one name is invalid. Please check and try again.")
            verify(dialog.visible)
            compare(dialogHarness.writtenFilterNames().length, before)
        }

        function test_cancelWritesNothing() {
            start()
            findChild(row(1), "nameField").text = "Edited"
            var before = dialogHarness.writtenFilterNames().length
            mouseClick(findChild(dialog.footer, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(dialogHarness.writtenFilterNames().length, before)
            verify(!names.visible)
        }
    }

    TestCase {
        name: "AboutDialog"
        when: windowShown

        function test_rowsAndHeading() {
            var about = kdwModel.aboutModel
            var dialog = makeDialog("AboutDialog", {aboutModel: about})
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(about, "hasRefreshed", true)
            tryCompare(about, "refreshing", false)
            compare(dialog.title, "About")
            compare(findChild(dialog, "heading").text, kdwModel.model + " Cam Panel")
            compare(findChild(dialog, "heading").font.pixelSize, 24)
            var list = findChild(dialog, "aboutList")
            verify(list.count >= 2)
            var first = null
            tryVerify(function() { first = findChild(list, "aboutRow0"); return first !== null })
            compare(findChild(first, "nameLabel").text, "Camera Model")
            compare(findChild(first, "valueLabel").text, kdwModel.model)
            compare(findChild(first, "nameLabel").horizontalAlignment, Text.AlignRight)
            var second = findChild(list, "aboutRow1")
            verify(!Qt.colorEqual(first.color, second.color))
            compare(findChild(dialog, "saveFileDialog").title, "Select File")
            compare(findChild(dialog, "saveFileDialog").nameFilters, ["Text Files (*.txt)", "All Files (*)"])
            mouseClick(findChild(dialog.footer, "closeButton"))
            tryCompare(dialog, "visible", false)
            dialog.destroy()
        }
    }

    TestCase {
        name: "ConfigurationMenu"
        when: windowShown

        readonly property var camera: dialogHarness.cameraModel
        property var view: null

        function init() {
            dialogHarness.setStall(false)
            dialogHarness.setStates(["a"], 10)
            dialogHarness.setCurrentState("a")
            view = harness.createView(mainQml, root, {cameraModel: camera})
            if (view === null)
                throw new Error(harness.lastError)
        }
        function cleanup() {
            var names = ["stateDialog", "timeDialog", "filterNamesDialog", "aboutDialog"]
            for (var i = 0; i < names.length; ++i) {
                var dialog = findChild(view, names[i])
                if (dialog.visible) {
                    dialog.close()
                    tryCompare(dialog, "visible", false)
                }
            }
            view.destroy()
            view = null
            tryCompare(camera.cameraState, "loading", false)
        }
        function choose(button) {
            view.configPopup.open()
            tryCompare(view.configPopup, "opened", true)
            mouseClick(findChild(view, button))
            tryCompare(view.configPopup, "visible", false)
        }

        function test_stateEntriesOpenTheDialogInTheirMode_data() {
            return [
                {tag: "save as", button: "saveStateAsButton", mode: "save", title: "Save State"},
                {tag: "load", button: "loadStateButton", mode: "load", title: "Load State"},
                {tag: "manage", button: "manageStatesButton", mode: "manage", title: "Manage States"}
            ]
        }
        function test_stateEntriesOpenTheDialogInTheirMode(data) {
            choose(data.button)
            var dialog = findChild(view, "stateDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.mode, data.mode)
            compare(dialog.title, data.title)
            // The entry listed the store.
            tryCompare(camera.cameraState, "hasRefreshed", true)
            tryCompare(findChild(dialog, "stateList"), "count", 1)
        }

        function test_factoryDefaultsLoadWhileTheViewWaits() {
            verify(view.enabled)
            choose("loadFactoryDefaultsButton")
            tryCompare(camera.cameraState, "loading", false)
            compare(camera.cameraState.currentStateName, "Factory Defaults")
            verify(!camera.cameraState.canSaveState)
            verify(!findChild(view, "saveStateButton").enabled)
            verify(view.enabled)
        }

        function test_dialogEntriesOpenTheirDialogs_data() {
            return [
                {tag: "clock", button: "adjustTimeButton", dialog: "timeDialog", title: "Adjust Time"},
                {tag: "about", button: "aboutButton", dialog: "aboutDialog", title: "About"}
            ]
        }
        function test_dialogEntriesOpenTheirDialogs(data) {
            choose(data.button)
            var dialog = findChild(view, data.dialog)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.title)
        }
    }
}

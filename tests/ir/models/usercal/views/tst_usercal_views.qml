// The calibration editor loaded from the library's resources as a host loads it, with the test's
// tab record, offscreen.
import QtQuick
import QtQuick.Controls
import QtTest
import Vurkware.tyxir 1.0

Item {
    id: top
    width: 1400
    height: 900

    Component {
        id: hostComponent
        TestHost {}
    }
    Component {
        id: fileDocument
        DocumentModel {}
    }
    Component {
        id: liveDocument
        QtObject {
            property bool isLive: true
        }
    }

    TestCase {
        id: tc
        name: "UserCalViews"
        when: windowShown

        property var editor: null
        property var host: null

        function load(properties) {
            var component = Qt.createComponent(editorUrl)
            compare(component.status, Component.Ready, component.errorString())
            var item = createTemporaryObject(component, top, properties)
            verify(item !== null)
            return item
        }
        function standAlone(url) {
            host = createTemporaryObject(hostComponent, top, {"fileUrl": url || ""})
            editor = load({"standAlone": true, "tabRecord": host, "width": 1400, "height": 900,
                           "successColor": "#0000ff", "failureColor": "#ff0000"})
            return editor
        }
        function find(name) {
            var found = findChild(editor, name)
            verify(found !== null, name)
            return found
        }

        function test_layoutFollowsTheFixedColumns() {
            standAlone()
            compare(editor.tabColumnWidth, 240)
            compare(editor.tutorialWidth, 1400 * 0.22)
            compare(editor.configWidth, 1400 - 240 - (1400 * 0.22 + 8) - 24)
            editor.showTutorial = false
            compare(editor.configWidth, 1400 - 240 - 4 - 24)
        }

        function test_tabTextsInOrder() {
            standAlone()
            var expected = ["Introduction", "Camera Spectral Response", "Atmospheric Compensation (MODTRAN)",
                            "Additional Spectral Responses", "Calibration Points", "Coefficients", "SAF Tags",
                            "Non-Uniformity Corrections"]
            for (var i = 0; i < expected.length; ++i)
                compare(find("tab" + i).text, expected[i])
        }

        function test_tabEnableRules_data() {
            return [
                {tag: "Cal", type: UserCalibrationModel.Cal, nucs: false},
                {tag: "CalPack", type: UserCalibrationModel.CalPack, nucs: true},
                {tag: "NucPack", type: UserCalibrationModel.NucPack, nucs: true},
                {tag: "ImagerFile", type: UserCalibrationModel.ImagerFile, nucs: true},
            ]
        }
        function test_tabEnableRules(data) {
            standAlone()
            var calibrationTabs = data.type !== UserCalibrationModel.NucPack
            verify(editor.tabEnabled(0, data.type, data.nucs))
            for (var i = 1; i <= 6; ++i)
                compare(editor.tabEnabled(i, data.type, data.nucs), calibrationTabs, "tab " + i)
            compare(editor.tabEnabled(7, data.type, data.nucs), data.nucs)
        }

        function test_newCalibrationFileEnablesItsTabs() {
            standAlone()
            // A calibration file: every tab but the NUC tab.
            for (var i = 0; i < 7; ++i)
                verify(find("tab" + i).enabled, "tab " + i)
            verify(!find("tab7").enabled)
        }

        function test_presetLabel_data() {
            return [{tag: "none", pages: 0, text: "No Calibration"}, {tag: "one", pages: 1, text: "1 Preset"},
                    {tag: "three", pages: 3, text: "3 Presets"}]
        }
        function test_presetLabel(data) {
            standAlone()
            editor.userCalibrationModel.numPages = data.pages
            compare(find("fileTypeLabel").text, "Calibration File\n" + data.text)
        }

        function test_liveDocumentHidesNucTabAndFileType() {
            editor = load({"document": liveDocument.createObject(top), "width": 1400, "height": 900})
            verify(editor.liveSource)
            verify(!find("tab7").visible)
            verify(!find("fileTypeLabel").visible)
            verify(find("tab6").visible)
        }

        function test_reversedTophatReplacesTheGraph() {
            standAlone()
            var model = editor.userCalibrationModel
            editor.currentTab = 1
            model.setSpectralResponseTophat(3.0, 5.0)
            var placeholder = findChild(find("spectralGraph"), "graphPlaceholder")
            verify(!placeholder.visible)
            // The user enters a start behind the end: the calibration keeps its band, the view
            // shows the error instead of the graph.
            var start = find("tophatStartField")
            start.text = Number(6.0).toLocaleString(Qt.locale(), 'f', 3)
            start.editingFinished()
            compare(model.tophatStart, 3.0)
            verify(placeholder.visible)
            compare(placeholder.text, "Error:\nTophat values are reversed")
            verify(!findChild(find("spectralGraph"), "graphView").visible)
            // A band in order again takes the graph's place back and reaches the calibration.
            start.text = Number(4.0).toLocaleString(Qt.locale(), 'f', 3)
            start.editingFinished()
            compare(model.tophatStart, 4.0)
            verify(!placeholder.visible)
        }

        function test_responseGraphReachesItsViewComplete() {
            standAlone()
            editor.currentTab = 1
            editor.userCalibrationModel.setSpectralResponseTophat(3.0, 5.0)
            editor.createResponseGraphs()
            compare(editor.spectralGraph.items.count, 1)
            // The view was configured with the graph's item, not with an empty graph.
            compare(findChild(find("spectralGraph"), "graphView").items.count, 1)
        }

        function test_messagePopups_data() {
            return [{tag: "success", success: true, interval: 2200, colour: "#0000ff"},
                    {tag: "failure", success: false, interval: 5000, colour: "#ff0000"}]
        }
        function test_messagePopups(data) {
            standAlone()
            var popup = find("messagePopup")
            // When it closes, against a time taken once its timer runs: read from the test's own
            // clock after a wait, a loaded machine's late timer looked like a popup that stayed.
            var closedAt = 0
            popup.visibleChanged.connect(function() { if (!popup.visible && closedAt === 0) closedAt = Date.now() })
            editor.showMessage("Export successful", data.success)
            var shownAt = Date.now()
            tryVerify(() => popup.opened)
            compare(popup.interval, data.interval)
            compare(popup.text, "Export successful")
            verify(Qt.colorEqual(popup.accent, data.colour))
            // It closes by itself, not before its interval (less the timer's coarseness).
            tryVerify(() => closedAt !== 0, data.interval + 10000, "the popup closed by itself")
            verify(closedAt - shownAt >= data.interval - 800, `closed ${closedAt - shownAt} ms after it showed`)
        }

        function test_cleanCalibrationClosesAtOnce() {
            standAlone()
            editor.prepareToClose()
            compare(host.closeCalls, 1)
            verify(!find("confirmDialog").visible)
        }

        function test_dirtyCalibrationAsks_data() {
            return [{tag: "Don't Save", button: "dontSaveButton", closes: 1, names: 0},
                    {tag: "Don't Close", button: "dontCloseButton", closes: 0, names: 0},
                    {tag: "Save without a file", button: "saveButton", closes: 0, names: 1}]
        }
        function test_dirtyCalibrationAsks(data) {
            standAlone()
            editor.userCalibrationModel.slantRange = 12.5
            verify(editor.userCalibrationModel.dirty)
            editor.prepareToClose()
            var dialog = find("confirmDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Confirm")
            compare(host.closeCalls, 0)
            // Untitled and dirty: a later save-as closes the tab.
            verify(host.closeAfterSave)
            mouseClick(findChild(dialog, data.button))
            tryVerify(() => !dialog.visible)
            compare(host.closeCalls, data.closes)
            compare(host.nameRequests, data.names)
        }

        function test_controlsReachTheModel() {
            standAlone()
            var model = editor.userCalibrationModel
            editor.currentTab = 6
            var slant = find("slantRangeSwitch")
            tryVerify(() => slant.visible)
            verify(!model.slantRangeValid)
            mouseClick(slant)
            verify(model.slantRangeValid)
            var bandpass = find("bandpassSwitch")
            mouseClick(bandpass)
            verify(model.bandpassOverride)
            mouseClick(bandpass)
            verify(!model.bandpassOverride)

            editor.currentTab = 1
            var method = find("methodSelector")
            tryVerify(() => method.visible)
            compare(method.count, 2)
            method.currentIndex = 1
            method.activated(1)
            compare(model.specRespMethodIndex, 1)
            compare(findChild(find("spectralGraph"), "graphPlaceholder").text, "No file loaded")

            // The points table empties through its button.
            model.numPages = 1
            for (var t of [30.0, 60.0]) {
                var row = model.createRow()
                row.temperature = t
                var counts = row.measurements.at(0)
                counts.value = 100.0 * t
                counts.exists = true
                counts.enabled = true
                model.addRow(row)
                row.destroy()
            }
            compare(model.rows.count, 2)
            editor.currentTab = 4
            var removeAll = find("removeAllPointsButton")
            tryVerify(() => removeAll.visible && removeAll.enabled)
            mouseClick(removeAll)
            compare(model.rows.count, 0)
            tryVerify(() => !removeAll.enabled)
        }

        function test_tooFewPointsForTheFitShowCalculationFailed() {
            standAlone()
            editor.userCalibrationModel.numPages = 1
            editor.currentTab = 5
            var button = find("autoCalculateButton")
            tryVerify(() => button.visible)
            mouseClick(button)
            var dialog = find("calculationFailedDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Calculation Failed")
        }

        function test_responseThatDoesNotLoadShowsTheError() {
            standAlone()
            var model = editor.userCalibrationModel
            editor.currentTab = 3
            find("additionalResponsesForm").addResponse("file:///nonexistent/response.csv")
            var dialog = find("errorDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Error")
            compare(dialog.text, "File not opened. It was empty or malformed.")
            compare(model.additionalResponses.count, 0)
            dialog.accept()
            tryVerify(() => !dialog.visible)
        }

        function test_presetsDialogSetsThePageCount() {
            standAlone()
            var model = editor.userCalibrationModel
            model.numPages = 1
            editor.editNumberOfPresets()
            var dialog = find("presetsDialog")
            tryVerify(() => dialog.opened)
            findChild(dialog, "presetCount").value = 3
            dialog.accept()
            compare(model.numPages, 3)
            compare(find("fileTypeLabel").text, "Calibration File\n3 Presets")
        }

        function test_standAloneSetUpWithoutFile() {
            standAlone()
            editor.setupStandAlone()
            verify(editor.userCalibrationModel.hasCal)
            verify(editor.spectralGraph !== null && editor.modtranGraph !== null && editor.responsesGraph !== null)
        }

        function test_fileThatDoesNotLoadShowsLoadFailed() {
            standAlone("file:///nonexistent/not-a-calibration.cal")
            editor.setupStandAlone()
            compare(find("messagePopup").text, "Load failed")
            // The editor stays usable.
            editor.currentTab = 6
            mouseClick(find("slantRangeSwitch"))
            verify(editor.userCalibrationModel.slantRangeValid)
        }

        function test_cancellingThePointDialogStopsMeasuringAndKeepsRows() {
            standAlone()
            var model = editor.userCalibrationModel
            model.numPages = 1
            var rows = model.rows.count
            editor.currentTab = 4
            var dialog = find("pointDialog")
            dialog.openFor(null, false)
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "cancelButton"))
            tryVerify(() => !dialog.visible)
            verify(!model.dataIsBeingGrabbedForARow)
            compare(model.rows.count, rows)
        }
    
        function test_documentSetUpCreatesAndMakesTheThreeGraphs() {
            var doc = createTemporaryObject(fileDocument, top)
            editor = load({"width": 1400, "height": 900})
            editor.setupWithDocument(doc)
            var model = editor.userCalibrationModel
            verify(model.document === doc)
            verify(model.hasCal)
            compare(model.url, "")
            verify(!model.dirty)
            // The three response graphs, each its own graph with its own items.
            verify(editor.spectralGraph !== null && editor.modtranGraph !== null && editor.responsesGraph !== null)
            verify(editor.spectralGraph !== editor.modtranGraph && editor.modtranGraph !== editor.responsesGraph)
            compare(editor.spectralGraph.items.count, 1)
            compare(editor.spectralGraph.items.at(0).type, UserCalibrationGraphItem.TYPE_SPECTRAL_RESPONSE)
            verify(editor.modtranGraph.useColorBlindSafePalette)
            verify(editor.responsesGraph.useColorBlindSafePalette)
            // A file document keeps the NUC tab and the file type.
            verify(!editor.liveSource)
            verify(find("tab7").visible)
            verify(find("fileTypeLabel").visible)
        }

        function test_graphsAreAddedEditedAndRemovedThroughTheirButtons() {
            standAlone()
            editor.setupStandAlone()
            var model = editor.userCalibrationModel
            editor.currentTab = 4
            var dialog = find("graphDialog")
            var add = find("addGraphButton")
            tryVerify(() => add.visible)
            compare(model.graphs.count, 0)
            // Without a graph the empty plot says so and how to get one.
            var points = find("pointsGraph")
            compare(findChild(points, "graphPlaceholder").text, "No graphs available")
            verify(findChild(points, "graphHint").visible)
            verify(findChild(points, "graphHint").text.indexOf("Add Graph") >= 0)
            // A cancelled graph stays out of the list.
            mouseClick(add)
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Add Calibration Graph")
            dialog.reject()
            tryVerify(() => !dialog.visible)
            compare(model.graphs.count, 0)
            // An accepted one is appended and shown.
            mouseClick(add)
            tryVerify(() => dialog.opened)
            dialog.accept()
            tryVerify(() => !dialog.visible)
            compare(model.graphs.count, 1)
            compare(model.graphs.at(0).name, "Graph 1")
            compare(find("graphSelector").currentIndex, 0)
            // Editing works on a copy that takes the original's place when accepted.
            var original = model.graphs.at(0)
            mouseClick(find("editGraphButton"))
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Edit Calibration Graph")
            verify(dialog.graph !== original)
            dialog.graph.name = "Edited"
            compare(original.name, "Graph 1")
            var copy = dialog.graph
            dialog.accept()
            tryVerify(() => !dialog.visible)
            compare(model.graphs.count, 1)
            verify(model.graphs.at(0) === copy)
            compare(model.graphs.at(0).name, "Edited")
            compare(find("graphSelector").currentIndex, 0)
            mouseClick(find("removeGraphButton"))
            compare(model.graphs.count, 0)
        }

        function test_backgroundDialogRunsThePagesCalculator_data() {
            return [
                {tag: "contrast value", reference: 0, counts: 1000, closes: true, type: UserCalibrationPageModel.Value, value: 1000},
                {tag: "missing file", reference: 1, counts: 1000, closes: false, type: UserCalibrationPageModel.None, value: 0},
            ]
        }
        function test_backgroundDialogRunsThePagesCalculator(data) {
            standAlone()
            editor.setupStandAlone()
            var model = editor.userCalibrationModel
            model.numPages = 1
            var page = model.pages.at(0)
            page.overrideCoeffs = true
            page.overrideOrder = -1
            page.overrideCoeff0 = 5.0
            var before = page.backgroundType
            editor.currentTab = 5
            var button = find("backgroundButton")
            tryVerify(() => button.visible)
            mouseClick(button)
            var dialog = find("backgroundDialog")
            tryVerify(() => dialog.opened)
            var type = findChild(dialog, "backgroundType")
            type.currentIndex = 1
            type.activated(1)
            var reference = findChild(dialog, "backgroundReference")
            reference.currentIndex = data.reference
            reference.activated(data.reference)
            page.backgroundCorrection.fileUrl = "file:///nonexistent/background.qfmov"
            var counts = findChild(dialog, "backgroundCounts")
            counts.text = Number(data.counts).toLocaleString(Qt.locale(), 'f', 2)
            counts.editingFinished()
            compare(page.backgroundCorrection.type, UserCalibrationBackgroundCorrectionModel.Contrast)
            compare(page.backgroundCorrection.counts, data.counts)
            mouseClick(findChild(dialog, "backgroundSaveButton"))
            if (data.closes) {
                tryVerify(() => !dialog.visible)
                compare(page.backgroundType, data.type)
                compare(page.backgroundValue, data.value)
                compare(page.overrideCoeff0, 0.0)
            } else {
                // The file cannot be read: the dialog stays and the calibration is unchanged.
                wait(50)
                verify(dialog.visible)
                compare(page.backgroundType, before)
                compare(page.overrideCoeff0, 5.0)
                mouseClick(findChild(dialog, "backgroundCancelButton"))
                tryVerify(() => !dialog.visible)
            }
        }

        function test_tagDialogAddsEditsAndRefusesSwitchTags() {
            standAlone()
            editor.setupStandAlone()
            var model = editor.userCalibrationModel
            var tags = model.tags
            var before = tags.size
            editor.currentTab = 6
            var dialog = find("tagDialog")
            var name = findChild(dialog, "tagName")
            var value = findChild(dialog, "tagValue")
            var save = findChild(dialog, "tagSaveButton")
            dialog.openFor(tags, -1, "All Presets")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Add Tag - All Presets")
            name.text = "OURTAG"
            value.text = "1"
            verify(save.enabled)
            mouseClick(save)
            tryVerify(() => !dialog.visible)
            compare(tags.size, before + 1)
            var row = tags.indexOf("OURTAG")
            compare(tags.valueAt(row), "1")
            // Editing the row changes it in place.
            var edit = findChild(find("allPresetsTags"), "editTag" + row)
            mouseClick(edit)
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Edit Tag - All Presets")
            compare(name.text, "OURTAG")
            compare(value.text, "1")
            value.text = "2"
            mouseClick(save)
            tryVerify(() => !dialog.visible)
            compare(tags.size, before + 1)
            compare(tags.valueAt(row), "2")
            // A tag the panel's switches set is refused with its note.
            dialog.openFor(tags, -1, "All Presets")
            tryVerify(() => dialog.opened)
            name.text = "SLTRNG"
            verify(findChild(dialog, "switchNote").visible)
            verify(!save.enabled)
            // A tag of one preset is refused for all presets and taken for a preset.
            var onePreset = model.safTagsLookupListModel.specPresetTagDefListModel.at(0)
            verify(onePreset !== null)
            name.text = onePreset.name
            verify(findChild(dialog, "onePresetNote").visible)
            verify(!save.enabled)
            dialog.reject()
            tryVerify(() => !dialog.visible)
            compare(tags.size, before + 1)
            dialog.openFor(model.pages.at(0).tags, 0, "Preset 1")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Add Tag - Preset 1")
            name.text = onePreset.name
            verify(!findChild(dialog, "onePresetNote").visible)
            verify(save.enabled)
            dialog.reject()
            tryVerify(() => !dialog.visible)
        }

        function test_responsesGraphDrawsEveryResponse() {
            standAlone()
            editor.setupStandAlone()
            var model = editor.userCalibrationModel
            editor.currentTab = 3
            var form = find("additionalResponsesForm")
            var view = findChild(find("responsesGraph"), "graphView")
            for (var url of responseUrls)
                form.addResponse(url)
            compare(model.additionalResponses.count, 2)
            var items = editor.responsesGraph.items
            compare(items.count, 2)
            compare(items.at(0).index, 0)
            compare(items.at(1).index, 1)
            compare(view.items.count, 2)
            model.removeAdditionalResponse(model.additionalResponses.at(0))
            compare(items.count, 1)
            compare(view.items.count, 1)
        }

        function test_fitGraphFillsOnceThePageHasEnoughPoints() {
            standAlone()
            editor.setupStandAlone()
            var model = editor.userCalibrationModel
            model.numPages = 1
            editor.currentTab = 5
            var section = findChild(find("coefficientsForm"), "pageSection0")
            verify(section !== null)
            var graph = section.fitGraph
            compare(graph.items.count, 0)
            verify(!findChild(section, "autoCalculateHint").visible)
            for (var t of [20.0, 40.0, 60.0, 80.0]) {
                var row = model.createRow()
                row.temperature = t
                var counts = row.measurements.at(0)
                counts.value = 1000.0 + 50.0 * t
                counts.exists = true
                counts.enabled = true
                model.addRow(row)
                row.destroy()
            }
            tryVerify(() => graph.items.count === 2)
            // Fitted by nobody yet: the section says what fits them, until coefficients are given.
            var hint = findChild(section, "autoCalculateHint")
            tryVerify(() => hint.visible)
            section.page.overrideCoeffs = true
            tryVerify(() => !hint.visible)
            section.page.overrideCoeffs = false
            tryVerify(() => hint.visible)
            compare(graph.items.at(0).type, UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE)
            compare(graph.items.at(1).type, UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE_FIT)
            compare(findChild(section, "graphView").items.count, 2)
        }
}
}

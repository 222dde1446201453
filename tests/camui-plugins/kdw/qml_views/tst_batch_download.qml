// The batch download dialog and its results dialog over a stand-in batch model: the empty list's
// text, rows coloured by status with the duplicate warning, "Start" refused while names repeat,
// the footer while running ("Cancel", the file number), the results on completion, and the list
// emptied when the dialog closes after a run.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyxui 1.0

Item {
    id: root
    width: 1300
    height: 800

    function makeDialog(name, properties) {
        var dialog = harness.createView("qrc:/kdw/dialogs/" + name + ".qml", root, {})
        if (dialog === null)
            throw new Error(harness.lastError)
        dialog.parent = root
        for (var key in properties)
            dialog[key] = properties[key]
        return dialog
    }

    Component {
        id: entryComponent
        QtObject {
            property int index
            property int number
            property string file
            property string outFile
            property int status: 0
            property int rangeType: 0
            property var startFrame: 0
            property var endFrame: 5
            property var totalFrames: 6
            property string startTimeString: "045:13:07:09.250"
            property string endTimeString: "045:13:07:11.000"
            property real progress: 0
            property bool validAll: outFile !== ""
            property bool hasDuplicateOutputName: false
        }
    }
    QtObject {
        id: batch
        property string outputDir: "file:///tmp/out"
        property var entries: ObjectListModel {}
        property bool downloading: false
        property var currentEntry: null
        property real progress: 0
        property int currentEntryFileNumber: -1
        property int itemsSucceeded: 0
        property int itemsFailed: 0
        property int itemsNotStarted: 0
        property bool convertToQfmov: false
        property bool keepZdqFile: true
        property bool addCalFile: false
        property string calFilename: ""
        property var ssdTabModel: null
        property int starts: 0
        property int cancels: 0
        property int removeAlls: 0
        signal doneDownloading()
        function urlToLocalFile(url) {
            return url.replace("file://", "")
        }
        function checkAndSetDuplicateOutputs() {
            var found = false
            for (var i = 0; i < entries.size; ++i) {
                var dup = false
                for (var j = 0; j < entries.size; ++j)
                    if (i !== j && entries.at(i).outFile !== "" && entries.at(i).outFile === entries.at(j).outFile)
                        dup = true
                entries.at(i).hasDuplicateOutputName = dup
                found = found || dup
            }
            return found
        }
        function start() { ++starts; downloading = true; currentEntryFileNumber = 1 }
        function cancel() { ++cancels }
        function removeAll() {
            ++removeAlls
            while (entries.size > 0)
                entries.remove(entries.at(0))
        }
        function resetAllStatusOnEntries() {}
        function remove(entry) { entries.remove(entry) }
    }

    TestCase {
        name: "BatchDownloadDialog"
        when: windowShown

        function init() {
            batch.removeAll()
            batch.removeAlls = 0
            batch.starts = 0
            batch.downloading = false
            batch.currentEntryFileNumber = -1
        }
        function addEntries(names) {
            for (var i = 0; i < names.length; ++i)
                batch.entries.append(entryComponent.createObject(root, {index: i, number: i + 1, file: "m" + i,
                    outFile: names[i]}))
        }
        function openDialog() {
            var dialog = makeDialog("BatchDownloadDialog", {model: batch})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function rowItem(dialog, row) {
            var list = findChild(dialog.contentItem, "entries")
            tryVerify(function() { return list.itemAtIndex(row) !== null })
            return list.itemAtIndex(row)
        }
        function closeDialog(dialog) {
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.destroy()
        }

        function test_emptyList() {
            var dialog = openDialog()
            verify(findChild(dialog.contentItem, "noEntries").visible)
            compare(findChild(dialog.contentItem, "noEntries").text, "No output files.")
            verify(!findChild(dialog.footer, "startButton").enabled)
            compare(findChild(dialog.footer, "closeButton").text, "Close")
            compare(dialog.title, "Batch Download")
            closeDialog(dialog)
        }

        function test_rowColours_data() {
            return [{tag: "not started", status: 0, color: "#202020"}, {tag: "working", status: 3, color: "#48484f"},
                {tag: "failed", status: 6, color: "#78281f"}, {tag: "succeeded", status: 7, color: "#186a3b"}]
        }
        function test_rowColours(data) {
            addEntries(["a"])
            batch.entries.at(0).status = data.status
            var dialog = openDialog()
            compare(String(rowItem(dialog, 0).color), data.color)
            closeDialog(dialog)
        }

        function test_duplicatesRefuseStart() {
            addEntries(["a", "b", "a"])
            var dialog = openDialog()
            mouseClick(findChild(dialog.footer, "startButton"))
            compare(batch.starts, 0)
            var message = dialog.duplicatesMessage
            tryCompare(message, "opened", true)
            compare(message.text, "All output filenames must be unique.")
            compare(message.title, "Batch Download")
            verify(findChild(rowItem(dialog, 0), "duplicateIcon").visible)
            verify(!findChild(rowItem(dialog, 1), "duplicateIcon").visible)
            message.close()
            closeDialog(dialog)
        }

        function test_runAndResults() {
            addEntries(["a", "b"])
            var dialog = openDialog()
            mouseClick(findChild(dialog.footer, "startButton"))
            compare(batch.starts, 1)
            var cancel = findChild(dialog.footer, "closeButton")
            compare(cancel.text, "Cancel")
            verify(findChild(dialog.footer, "batchProgress").visible)
            compare(findChild(dialog.footer, "fileNumber").text, "1 / 2")
            verify(!findChild(rowItem(dialog, 0), "outFileField").enabled)
            mouseClick(cancel)
            compare(batch.cancels, 1)
            batch.itemsSucceeded = 1
            batch.itemsFailed = 1
            batch.itemsNotStarted = 0
            batch.downloading = false
            batch.doneDownloading()
            var results = dialog.resultsDialog
            tryCompare(results, "opened", true)
            compare(results.title, "Batch Download Results")
            compare(findChild(findChild(results.contentItem, "succeeded"), "count").text, "1")
            compare(findChild(results.contentItem, "notStarted").opacity, 0.4)
            mouseClick(findChild(results.footer, "okButton"))
            tryCompare(results, "visible", false)
            // Closing after a run empties the batch.
            mouseClick(findChild(dialog.footer, "closeButton"))
            tryCompare(dialog, "visible", false)
            compare(batch.removeAlls, 1)
            compare(batch.entries.size, 0)
            dialog.destroy()
        }

        // The dialog over the camera model's own batch model: its options and texts bind to the real
        // properties.
        function test_realModel() {
            var real = kdwModel.ssdTabModel.batchDownload
            verify(real !== null)
            var dialog = makeDialog("BatchDownloadDialog", {model: real})
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(findChild(dialog.contentItem, "noEntries").visible)
            compare(findChild(dialog.contentItem, "outputDirField").text, real.urlToLocalFile(real.outputDir))
            verify(findChild(dialog.contentItem, "outputDirField").text !== "")
            var keep = findChild(dialog.contentItem, "keepSwitch")
            verify(!keep.enabled)
            mouseClick(findChild(dialog.contentItem, "convertSwitch"))
            verify(real.convertToQfmov)
            verify(keep.enabled)
            verify(keep.checked)
            mouseClick(findChild(dialog.contentItem, "calSwitch"))
            verify(real.addCalFile)
            verify(findChild(dialog.contentItem, "calButton").enabled)
            compare(real.currentEntryFileNumber, -1)
            verify(!findChild(dialog.footer, "startButton").enabled)
            real.convertToQfmov = false
            real.addCalFile = false
            closeDialog(dialog)
        }

        function test_invalidEntryShowsItsBar() {
            addEntries([""])
            var dialog = openDialog()
            compare(String(findChild(rowItem(dialog, 0), "validBar").color), "#ff0000")
            batch.entries.at(0).outFile = "x"
            compare(findChild(rowItem(dialog, 0), "validBar").color, Qt.rgba(0, 0, 0, 0))
            closeDialog(dialog)
        }
    }
}

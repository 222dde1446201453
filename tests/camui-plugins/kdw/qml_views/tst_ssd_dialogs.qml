// The recorder's movie-list dialog over a stand-in tab model (clicks with and without Ctrl and
// Shift, double click, titles and button texts, no record modes) and the three message dialogs
// (their default texts, and a confirmation without texts still accepting and rejecting).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12
import Vurkware.tyxui 1.0

Item {
    id: root
    width: 900
    height: 700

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
        id: movieComponent
        QtObject {
            property int index
            property bool selected: false
            property int number
            property string name
            property int numFrames: 10
            property int width: 640
            property int height: 480
            property string startTimeString: "001:02:03:04.005006"
            property string endTimeString: "001:02:03:05.005006"
        }
    }
    QtObject {
        id: tabModel
        property bool recordModeAvailable: true
        property bool fileListLoading: false
        property string totalSpace: "1.00 TB"
        property string freeSpace: "512.00 GB"
        property string usedSpace: "512.00 GB"
        property int listings: 0
        property var fileListModel: ObjectListModel {}
        function loadAndViewFiles() {
            ++listings
        }
    }

    TestCase {
        name: "SsdMovieListDialog"
        when: windowShown

        function init() {
            tabModel.recordModeAvailable = true
            while (tabModel.fileListModel.size > 0)
                tabModel.fileListModel.remove(tabModel.fileListModel.at(0))
            for (var i = 0; i < 6; ++i)
                tabModel.fileListModel.append(movieComponent.createObject(root, {index: i, number: 10 + i,
                    name: "movie" + i}))
        }
        function openDialog(multiple) {
            var dialog = makeDialog("SsdMovieListDialog", {model: tabModel, multipleSelection: multiple})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function rowItem(dialog, row) {
            var list = findChild(dialog.contentItem, "movies")
            tryVerify(function() { return list.itemAtIndex(row) !== null })
            return list.itemAtIndex(row)
        }
        function click(dialog, row, modifiers) {
            mouseClick(rowItem(dialog, row), 5, 5, Qt.LeftButton, modifiers)
        }
        function selection() {
            var rows = []
            for (var i = 0; i < tabModel.fileListModel.size; ++i) {
                if (tabModel.fileListModel.at(i).selected)
                    rows.push(i)
            }
            return rows
        }
        function closeDialog(dialog) {
            dialog.close()
            dialog.destroy()
        }

        function test_clicks_data() {
            return [
                {tag: "click", clicks: [[2, 0]], rows: [2]},
                {tag: "click replaces", clicks: [[2, 0], [4, 0]], rows: [4]},
                {tag: "ctrl toggles", clicks: [[1, 0], [3, Qt.ControlModifier], [1, Qt.ControlModifier]], rows: [3]},
                {tag: "shift below", clicks: [[1, 0], [4, Qt.ShiftModifier]], rows: [1, 2, 3, 4]},
                {tag: "shift above", clicks: [[4, 0], [1, Qt.ShiftModifier]], rows: [1, 2, 3, 4]},
                {tag: "shift without a click", clicks: [[3, Qt.ShiftModifier]], rows: []},
                {tag: "ctrl shift above all", clicks: [[3, 0], [4, Qt.ControlModifier],
                    [0, Qt.ControlModifier | Qt.ShiftModifier]], rows: [0, 1, 2, 3, 4]},
                {tag: "ctrl shift below all", clicks: [[1, 0], [2, Qt.ControlModifier],
                    [5, Qt.ControlModifier | Qt.ShiftModifier]], rows: [1, 2, 3, 4, 5]},
                {tag: "ctrl shift between", clicks: [[1, 0], [5, Qt.ControlModifier],
                    [3, Qt.ControlModifier | Qt.ShiftModifier]], rows: [1, 3, 5]}
            ]
        }
        function test_clicks(data) {
            var dialog = openDialog(true)
            for (var i = 0; i < data.clicks.length; ++i)
                click(dialog, data.clicks[i][0], data.clicks[i][1])
            compare(selection(), data.rows)
            compare(dialog.selectionCount, data.rows.length)
            closeDialog(dialog)
        }

        function test_singleModeIgnoresModifiers() {
            var dialog = openDialog(false)
            click(dialog, 1, 0)
            click(dialog, 3, Qt.ControlModifier)
            click(dialog, 5, Qt.ShiftModifier)
            compare(selection(), [5])
            closeDialog(dialog)
        }

        function test_openingClearsAndLists() {
            tabModel.fileListModel.at(2).selected = true
            var listings = tabModel.listings
            var dialog = openDialog(true)
            compare(tabModel.listings, listings + 1)
            compare(selection(), [])
            closeDialog(dialog)
        }

        function test_titlesAndButtons_data() {
            return [
                {tag: "load", multiple: false, modes: true, title: "Load Movie", clicks: [[0, 0]], button: "Load Movie"},
                {tag: "list", multiple: false, modes: false, title: "Movies List", clicks: [], button: ""},
                {tag: "add none", multiple: true, modes: true, title: "Add Movies", clicks: [], button: "Add Movie"},
                {tag: "add one", multiple: true, modes: true, title: "Add Movies", clicks: [[0, 0]],
                    button: "Add 1 Movie"},
                {tag: "add three", multiple: true, modes: true, title: "Add Movies",
                    clicks: [[0, 0], [2, Qt.ShiftModifier]], button: "Add 3 Movies"}
            ]
        }
        function test_titlesAndButtons(data) {
            tabModel.recordModeAvailable = data.modes
            var dialog = openDialog(data.multiple)
            compare(dialog.title, data.title)
            for (var i = 0; i < data.clicks.length; ++i)
                click(dialog, data.clicks[i][0], data.clicks[i][1])
            var accept = findChild(dialog.footer, "acceptButton")
            compare(accept.visible, data.modes)
            if (data.modes) {
                compare(accept.text, data.button)
                compare(accept.enabled, data.clicks.length > 0)
            }
            closeDialog(dialog)
        }

        function test_acceptCollectsInListOrder() {
            var dialog = openDialog(true)
            click(dialog, 4, 0)
            click(dialog, 1, Qt.ControlModifier)
            var accepted = signalSpyComponent.createObject(root, {target: dialog, signalName: "accepted"})
            mouseClick(findChild(dialog.footer, "acceptButton"))
            compare(accepted.count, 1)
            compare(dialog.selectedMovies.length, 2)
            compare(dialog.selectedMovie.index, 1)
            compare(dialog.selectedMovies[1].index, 4)
            dialog.destroy()
        }

        function test_doubleClickAccepts() {
            var dialog = openDialog(false)
            click(dialog, 1, 0)
            var accepted = signalSpyComponent.createObject(root, {target: dialog, signalName: "accepted"})
            mouseDoubleClickSequence(rowItem(dialog, 3), 5, 5)
            tryCompare(accepted, "count", 1)
            compare(selection(), [3])
            compare(dialog.selectedMovies.length, 1)
            compare(dialog.selectedMovie.index, 3)
            dialog.destroy()
        }

        function test_noRecordModesSelectNothing() {
            tabModel.recordModeAvailable = false
            var dialog = openDialog(true)
            var accepted = signalSpyComponent.createObject(root, {target: dialog, signalName: "accepted"})
            click(dialog, 2, 0)
            mouseDoubleClickSequence(rowItem(dialog, 3), 5, 5)
            compare(selection(), [])
            compare(accepted.count, 0)
            verify(dialog.opened)
            closeDialog(dialog)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    TestCase {
        name: "MessageDialogs"
        when: windowShown

        function test_defaults() {
            var info = makeDialog("InformationDialog", {title: "Note", text: "Saved."})
            info.open()
            tryCompare(info, "opened", true)
            compare(findChild(info.footer, "closeButton").text, "Close")
            var accepted = signalSpyComponent.createObject(root, {target: info, signalName: "accepted"})
            mouseClick(findChild(info.footer, "closeButton"))
            compare(accepted.count, 1)
            info.destroy()

            var notice = makeDialog("GenericMessageDialog", {text: "Done."})
            compare(notice.title, "Vurk Quorvel")
            compare(findChild(notice.footer, "okButton").text, "OK")
            notice.open()
            tryCompare(notice, "opened", true)
            var noticed = signalSpyComponent.createObject(root, {target: notice, signalName: "accepted"})
            mouseClick(findChild(notice.footer, "okButton"))
            compare(noticed.count, 1)
            notice.destroy()
        }

        function test_informationTextsAreTheUsers() {
            var info = makeDialog("InformationDialog", {text: "Saved.", closeButtonText: "Dismiss"})
            compare(findChild(info.footer, "closeButton").text, "Dismiss")
            compare(findChild(info.contentItem, "message").text, "Saved.")
            info.destroy()
        }

        function test_confirmationWithoutTexts_data() {
            return [
                {tag: "confirm", button: "confirmButton", signal: "accepted"},
                {tag: "deny", button: "denyButton", signal: "rejected"}
            ]
        }
        function test_confirmationWithoutTexts(data) {
            var confirm = makeDialog("ConfirmationDialog", {title: "Confirm"})
            confirm.open()
            tryCompare(confirm, "opened", true)
            var button = findChild(confirm.footer, data.button)
            compare(button.text, "")
            var spy = signalSpyComponent.createObject(root, {target: confirm, signalName: data.signal})
            mouseClick(button)
            compare(spy.count, 1)
            tryCompare(confirm, "visible", false)
            confirm.destroy()
        }
    }
}

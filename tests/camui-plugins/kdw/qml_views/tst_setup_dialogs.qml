import QtQuick 2.12
import QtTest 1.12

// The Setup tab's lens-state and focus-position dialogs over a scripted tab model that records
// what the dialogs ask of it.
Item {
    id: root
    width: 640
    height: 480

    component FakeTabModel: QtObject {
        property bool focusEncoderHasAscendingValuesNearToFar: true
        property int fullRangeFocusMinimum: 100
        property int fullRangeFocusMaximum: 900
        property int selectedFocusPosition: 450
        property int narrowNearFocusPosition: 200
        property int narrowFarFocusPosition: 800
        property int wideNearFocusPosition: 150
        property int wideFarFocusPosition: 850
        property var calls: []
        function addLensState(name) { calls.push("add:" + name) }
        function renameLensState(oldName, newName) { calls.push("rename:" + oldName + ">" + newName) }
        function deleteLensState(name) { calls.push("delete:" + name) }
        function setNarrowWideNearFarPositions(a, b, c, d) { calls.push("positions:" + [a, b, c, d].join(",")) }
    }
    Component { id: fakeModelComponent; FakeTabModel {} }

    TestCase {
        id: test
        name: "SetupDialogs"
        when: windowShown

        property var model: null

        function init() {
            model = fakeModelComponent.createObject(root)
        }
        function make(file, properties) {
            var component = Qt.createComponent("qrc:/kdw/dialogs/" + file)
            compare(component.status, Component.Ready, component.errorString())
            var all = file === "InformationDialog.qml" ? {} : {tabModel: model}
            for (var key in properties)
                all[key] = properties[key]
            var dialog = component.createObject(root, all)
            verify(dialog !== null)
            return dialog
        }
        function open(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        // A named item of the dialog's content or of its footer.
        function child(item, name) {
            var found = findChild(item.contentItem, name)
            if (found === null && item.footer)
                found = findChild(item.footer, name)
            verify(found !== null, "no child " + name)
            return found
        }

        function test_name_rule_data() {
            var longest = "abcdefghij" + "abcdefghij" + "abcdefghij" + "a"
            return [
                {tag: "one character", name: "a", valid: true},
                {tag: "31 characters", name: longest, valid: true},
                {tag: "32 characters", name: longest + "b", valid: false},
                {tag: "inner blanks", name: "zoom 2  near", valid: true},
                {tag: "trailing blank", name: "wide ", valid: true},
                {tag: "leading blank", name: " wide", valid: false},
                {tag: "empty", name: "", valid: false},
                {tag: "tab inside", name: "a\tb", valid: false},
                {tag: "line break inside", name: "a\nb", valid: false}
            ]
        }
        function test_name_rule(data) {
            var files = ["AddLensStateDialog.qml", "RenameLensStateDialog.qml"]
            for (var i = 0; i < files.length; ++i) {
                var dialog = make(files[i], i === 1 ? {currentName: "old"} : {})
                open(dialog)
                dialog.nameField.text = data.name
                compare(dialog.nameField.nameValid, data.valid, files[i])
                compare(child(dialog, "saveButton").enabled, data.valid, files[i])
                dialog.destroy()
            }
        }

        function test_add_clears_field_and_accepts_with_enter() {
            var dialog = make("AddLensStateDialog.qml", {})
            open(dialog)
            compare(dialog.title, "Add Lens State")
            compare(dialog.width, 300)
            dialog.nameField.text = "left over"
            dialog.close()
            tryCompare(dialog, "visible", false)
            open(dialog)
            compare(dialog.nameField.text, "")
            tryCompare(dialog.nameField, "activeFocus", true)
            // Enter without a valid name keeps the dialog open and calls nothing.
            dialog.nameField.text = " blank first"
            keyClick(Qt.Key_Return)
            compare(dialog.opened, true)
            compare(model.calls.length, 0)
            dialog.nameField.text = "Bench 1"
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(model.calls, ["add:Bench 1"])
            dialog.destroy()
        }

        function test_add_cancel_calls_nothing() {
            var dialog = make("AddLensStateDialog.qml", {})
            open(dialog)
            dialog.nameField.text = "never"
            mouseClick(child(dialog, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(model.calls.length, 0)
            dialog.destroy()
        }

        function test_rename_starts_with_selected_name() {
            var dialog = make("RenameLensStateDialog.qml", {currentName: "Outdoor"})
            open(dialog)
            compare(dialog.title, "Rename Lens State")
            compare(dialog.nameField.text, "Outdoor")
            dialog.nameField.text = "Outdoor far"
            mouseClick(child(dialog, "saveButton"))
            tryCompare(dialog, "visible", false)
            compare(model.calls, ["rename:Outdoor>Outdoor far"])
            dialog.destroy()
        }

        function test_confirm_delete() {
            var dialog = make("ConfirmDeleteLensStateDialog.qml", {currentName: "Lab"})
            open(dialog)
            compare(dialog.title, "Confirm")
            compare(child(dialog, "nameLabel").text, "Lab")
            mouseClick(child(dialog, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(model.calls.length, 0)
            open(dialog)
            mouseClick(child(dialog, "deleteButton"))
            tryCompare(dialog, "visible", false)
            compare(model.calls, ["delete:Lab"])
            dialog.destroy()
        }

        function test_near_far_filled_when_shown() {
            var dialog = make("EditNearFarPositions.qml", {})
            open(dialog)
            compare(dialog.title, "Edit Nearest/Farthest Positions")
            compare(dialog.width, 360)
            compare(dialog.narrowNearField.text, "200")
            compare(dialog.narrowFarField.text, "800")
            compare(dialog.wideNearField.text, "150")
            compare(dialog.wideFarField.text, "850")
            compare(child(dialog, "currentPositionLabel").text, "450")
            compare(child(dialog, "fullRangeLabel").text, "100 - 900")
            model.focusEncoderHasAscendingValuesNearToFar = false
            compare(child(dialog, "fullRangeLabel").text, "900 - 100")
            dialog.destroy()
        }

        function test_near_far_rule_data() {
            return [
                {tag: "ascending, ordered", ascending: true, values: ["200", "800", "150", "850"], ok: true},
                {tag: "ascending, equal", ascending: true, values: ["500", "500", "150", "850"], ok: true},
                {tag: "ascending, narrow reversed", ascending: true, values: ["800", "200", "150", "850"], ok: false},
                {tag: "ascending, wide reversed", ascending: true, values: ["200", "800", "850", "150"], ok: false},
                {tag: "descending, ordered", ascending: false, values: ["800", "200", "850", "150"], ok: true},
                {tag: "descending, ascending order", ascending: false, values: ["200", "800", "850", "150"], ok: false},
                {tag: "full range ends", ascending: true, values: ["100", "900", "100", "900"], ok: true},
                {tag: "below the range", ascending: true, values: ["99", "800", "150", "850"], ok: false},
                {tag: "above the range", ascending: true, values: ["200", "800", "150", "901"], ok: false},
                {tag: "empty field", ascending: true, values: ["200", "", "150", "850"], ok: false},
                {tag: "not a number", ascending: true, values: ["200", "8x0", "150", "850"], ok: false}
            ]
        }
        function test_near_far_rule(data) {
            model.focusEncoderHasAscendingValuesNearToFar = data.ascending
            var dialog = make("EditNearFarPositions.qml", {})
            open(dialog)
            var fields = [dialog.narrowNearField, dialog.narrowFarField, dialog.wideNearField, dialog.wideFarField]
            for (var i = 0; i < fields.length; ++i) {
                fields[i].text = ""
                fields[i].insert(0, data.values[i])
            }
            compare(child(dialog, "okButton").enabled, data.ok)
            mouseClick(child(dialog, "okButton"))
            if (data.ok) {
                tryCompare(dialog, "visible", false)
                compare(model.calls, ["positions:" + data.values.join(",")])
            } else {
                compare(dialog.opened, true)
                compare(model.calls.length, 0)
            }
            dialog.destroy()
        }

        function test_information_dialog_accepts() {
            var dialog = make("InformationDialog.qml", {title: "Replace Filter", text: "Done?", closeButtonText: "OK"})
            var accepted = 0
            dialog.accepted.connect(function() { ++accepted })
            open(dialog)
            compare(child(dialog, "message").text, "Done?")
            compare(child(dialog, "closeButton").text, "OK")
            mouseClick(child(dialog, "closeButton"))
            tryCompare(dialog, "visible", false)
            compare(accepted, 1)
            dialog.destroy()
        }
    }
}

import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.12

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
}

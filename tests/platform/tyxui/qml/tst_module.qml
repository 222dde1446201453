import QtQuick
import QtTest
import Vurkware.tyxui 1.0

Item {
    id: root
    width: 400
    height: 600

    WidgetFileDialog {
        id: subtractionDialog
        title: "Select Subtraction File"
        folder: shortcuts.documents
        selectExisting: true
        selectMultiple: false
        selectFolder: false
        nameFilters: ["Supported Files (*.zdq *.png)", "All Files (*)"]
        selectedNameFilter: nameFilters[0]
    }

    WidgetFileDialog {
        id: saveDialog
        title: "Select File"
        selectExisting: false
        defaultName: "notes.txt"
    }

    ListView {
        id: stringView
        width: 200
        height: 400
        model: fixture.strings
        delegate: Text {
            property string viaModelData: modelData
            height: 20
            text: display
        }
    }

    StringListModel {
        id: qmlStrings
    }

    ListView {
        id: qmlStringView
        x: 200
        width: 200
        height: 200
        model: qmlStrings
        delegate: Text {
            height: 20
            text: modelData
        }
    }

    Repeater {
        id: objectRepeater
        model: fixture.objects
        delegate: Item {
            property string byModelData: modelData.objectName
            property string byItem: item.objectName
        }
    }

    TextInput {
        id: offsetField
        validator: IntValidatorEx {
            bottom: 0
            top: 100
            increment: 4
        }
    }

    ColorBlindSafePaletteModel {
        id: palette
    }

    TestCase {
        id: testCase
        name: "TyxuiModule"
        when: windowShown

        function init() {
            fixture.reset(["alpha", "beta", "gamma"])
        }

        function test_fileDialogKeepsItsSettings() {
            compare(subtractionDialog.title, "Select Subtraction File")
            compare(subtractionDialog.folder.toString(), documentsUrl.toString())
            compare(subtractionDialog.shortcuts.documents.toString(), documentsUrl.toString())
            compare(subtractionDialog.nameFilters.length, 2)
            compare(subtractionDialog.nameFilters[1], "All Files (*)")
            compare(subtractionDialog.selectedNameFilter, "Supported Files (*.zdq *.png)")
            verify(subtractionDialog.selectExisting)
            verify(!subtractionDialog.selectMultiple)
            verify(!subtractionDialog.selectFolder)
            verify(!subtractionDialog.visible)
            compare(subtractionDialog.fileUrl.toString(), "")
            compare(saveDialog.defaultName, "notes.txt")
            verify(!saveDialog.selectExisting)
        }

        function test_fileDialogFolderFromPlainPath() {
            saveDialog.folder = "/tmp"
            compare(saveDialog.folder.toString(), "file:///tmp")
        }

        function test_viewFollowsCppStringList() {
            compare(stringView.count, 3)
            waitForRendering(stringView)
            compare(stringView.itemAtIndex(1).text, "beta")
            compare(stringView.itemAtIndex(1).viaModelData, "beta")
            fixture.appendString("delta")
            compare(stringView.count, 4)
            tryVerify(function() { return stringView.itemAtIndex(3) !== null })
            compare(stringView.itemAtIndex(3).text, "delta")
            fixture.strings.stringList = ["one"]
            compare(stringView.count, 1)
            compare(fixture.strings.size, 1)
        }

        function test_viewFollowsQmlStringList() {
            qmlStrings.removeAll()
            qmlStrings.push_back("b")
            qmlStrings.push_front("a")
            compare(qmlStringView.count, 2)
            compare(qmlStrings.at(0), "a")
            compare(qmlStrings.indexOf("b"), 1)
            verify(qmlStrings.remove("a"))
            compare(qmlStringView.count, 1)
        }

        function test_objectListRoles() {
            compare(objectRepeater.count, 3)
            compare(fixture.objects.size, 3)
            compare(fixture.objects.count, 3)
            compare(fixture.objects.rowCount(), 3)
            compare(fixture.objects.at(2).objectName, "gamma")
            compare(fixture.objects.at(3), null)
            compare(fixture.objects.at(-1), null)
            compare(objectRepeater.itemAt(0).byModelData, "alpha")
            compare(objectRepeater.itemAt(0).byItem, "alpha")
            verify(fixture.removeObjectAt(0))
            compare(objectRepeater.count, 2)
            compare(objectRepeater.itemAt(0).byItem, "beta")
        }

        function test_validator() {
            offsetField.text = "12"
            verify(offsetField.acceptableInput)
            offsetField.text = "13"
            verify(!offsetField.acceptableInput)
        }

        function test_palette() {
            palette.resetIndex()
            var first = palette.getNextColor()
            var second = palette.getNextColor()
            verify(!Qt.colorEqual(first, second))
            palette.resetIndex()
            verify(Qt.colorEqual(palette.getNextColor(), first))
        }

        function test_windowResizerAttached() {
            var window = root.Window.window
            verify(window !== null)
            var before = Qt.size(window.minimumWidth, window.minimumHeight)
            root.DialogWindowResizer.pushMinSize(Qt.size(640, 480))
            compare(window.minimumWidth, Math.max(640, before.width))
            compare(window.minimumHeight, Math.max(480, before.height))
            verify(window.width >= 640)
            // A second resizer over the same window stacks on the first.
            offsetField.DialogWindowResizer.pushMinSize(Qt.size(800, 100))
            compare(window.minimumWidth, 800)
            compare(window.minimumHeight, 480)
            compare(root.DialogWindowResizer.depth(), 2)
            offsetField.DialogWindowResizer.popMinSize()
            compare(window.minimumWidth, Math.max(640, before.width))
            root.DialogWindowResizer.popMinSize()
            compare(window.minimumWidth, before.width)
            compare(window.minimumHeight, before.height)
            root.DialogWindowResizer.popMinSize()
            compare(window.minimumWidth, before.width)
        }
    }
}

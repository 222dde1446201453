import QtQuick
import QtQuick.Controls
import QtTest
import Vurkware.tyxir 1.0

Item {
    id: host
    width: 400
    height: 300

    PyrroxModel {
        id: root
        canUseAllFilters: true
    }

    property var document: root.createDocument()
    property var chain: document.filterChain

    function child(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = child(item.children[i], name)
            if (found !== null)
                return found
        }
        return null
    }
    function load(filterName) {
        var model = chain.createFilter(filterName)
        var page = setup.loadPage("qrc:" + model.configQml, model, host)
        return {
            "model": model,
            "page": page
        }
    }

    TestCase {
        id: pages
        name: "Pages"

        function test_filterModelIsNotCreatable() {
            var message = ""
            try {
                Qt.createQmlObject("import Vurkware.tyxir 1.0\nFilterModel {}", pages, "filter")
            } catch (e) {
                message = e.qmlErrors[0].message
            }
            compare(message, "Must create with filter chain.")
        }

        function test_everyPageLoadsWithItsModel_data() {
            var rows = []
            var names = chain.filterNames
            for (var i = 0; i < names.length; ++i)
                rows.push({
                              "tag": names[i],
                              "name": names[i]
                          })
            return rows
        }
        function test_everyPageLoadsWithItsModel(data) {
            var model = chain.createFilter(data.name)
            verify(model !== null)
            if (!model.canConfigure)
                skip("no settings")
            var page = setup.loadPage("qrc:" + model.configQml, model, host)
            verify(page !== null, setup.lastError())
            page.destroy()
        }

        function test_choicesMapToSettings_data() {
            return [{
                        "tag": "Power exponent 2",
                        "filter": "Power", "box": "exponentBox", "property": "exponent",
                        "start": 2, "shown": 5, "choose": 6, "set": 3
                    }, {
                        "tag": "Power exponent -1",
                        "filter": "Power", "box": "exponentBox", "property": "exponent",
                        "start": -1, "shown": 4, "choose": 0, "set": -5
                    }, {
                        "tag": "Gaussian kernel",
                        "filter": "Gaussian", "box": "kernelSizeBox", "property": "kernelSize",
                        "start": 3, "shown": 0, "choose": 1, "set": 5
                    }, {
                        "tag": "Window Average kernel",
                        "filter": "Window Average", "box": "kernelSizeBox", "property": "kernelSize",
                        "start": 5, "shown": 1, "choose": 0, "set": 3
                    }, {
                        "tag": "Median kernel",
                        "filter": "Median", "box": "kernelSizeBox", "property": "kernelSize",
                        "start": 3, "shown": 0, "choose": 1, "set": 5
                    }, {
                        "tag": "Frame Average depth",
                        "filter": "Frame Average", "box": "depthBox", "property": "depth",
                        "start": 3, "shown": 1, "choose": 14, "set": 16
                    }, {
                        "tag": "Frame Interval depth",
                        "filter": "Min - Frame Interval", "box": "depthBox", "property": "depth",
                        "start": 3, "shown": 1, "choose": 0, "set": 2
                    }, {
                        "tag": "High Sensitivity depth",
                        "filter": "High Sensitivity Mode (HSM)", "box": "depthBox", "property": "depth",
                        "start": 3, "shown": 1, "choose": 14, "set": 16
                    }, {
                        "tag": "Sliding delay",
                        "filter": "Sliding Subtraction", "box": "delayBox", "property": "delay",
                        "start": 1, "shown": 0, "choose": 15, "set": 16
                    }, {
                        "tag": "Sliding method",
                        "filter": "Sliding Subtraction", "box": "methodBox", "property": "isAbsolute",
                        "start": false, "shown": 0, "choose": 1, "set": true
                    }, {
                        "tag": "File method",
                        "filter": "File Subtraction", "box": "methodBox", "property": "isAbsolute",
                        "start": true, "shown": 1, "choose": 0, "set": false
                    }, {
                        "tag": "Reference method",
                        "filter": "Reference Frame Subtraction", "box": "methodBox", "property": "isAbsolute",
                        "start": false, "shown": 0, "choose": 1, "set": true
                    }]
        }
        function test_choicesMapToSettings(data) {
            var loaded = load(data.filter)
            verify(loaded.page !== null, setup.lastError())
            loaded.model[data.property] = data.start
            var box = child(loaded.page, data.box)
            verify(box !== null)
            compare(box.currentIndex, data.shown)
            box.activated(data.choose)
            compare(loaded.model[data.property], data.set)
            loaded.page.destroy()
        }

        function test_frameNumberIsShownFromOne() {
            var loaded = load("File Subtraction")
            compare(loaded.model.frameNumber, 0)
            var field = child(loaded.page, "frameNumberField")
            compare(field.text, "1")
            field.text = "0"
            verify(!field.acceptableInput)
            field.text = "1"
            verify(field.acceptableInput)
            field.editingFinished()
            compare(loaded.model.frameNumber, 0)
            field.text = "12"
            field.editingFinished()
            compare(loaded.model.frameNumber, 11)
            compare(field.text, "12")
            loaded.page.destroy()
        }

        function test_grabReferenceOnlyInTheChain() {
            var loaded = load("Reference Frame Subtraction")
            var button = child(loaded.page, "grabButton")
            compare(button.text, "Grab Reference")
            verify(!button.enabled)
            chain.addFilter(loaded.model)
            verify(button.enabled)
            loaded.page.destroy()
            chain.removeAllFilters()
        }

        function test_fileDialogFilters() {
            var loaded = load("File Subtraction")
            var filters = loaded.page.fileDialog.nameFilters
            compare(filters.length, 2)
            verify(filters[0].indexOf("Supported Files (") === 0)
            verify(filters[0].indexOf("*.zdq") > 0)
            compare(filters[1], "All Files (*)")
            compare(loaded.page.fileDialog.selectedNameFilter, filters[0])
            compare(loaded.page.fileDialog.title, "Select Subtraction File")
            loaded.model.file = "file:///data/movies/ref.zdq"
            compare(child(loaded.page, "fileField").text, "ref.zdq")
            loaded.page.destroy()
        }

        function test_gainInTheEnglishLocale() {
            if (Qt.locale().decimalPoint !== ".")
                skip("needs a locale with a decimal point")
            var loaded = load("Gain")
            loaded.model.gain = 1.5
            var field = child(loaded.page, "gainField")
            compare(field.text, "1.50")
            loaded.page.destroy()
        }
    }

    TestCase {
        name: "GermanGain"

        function test_gainWithADecimalComma() {
            if (Qt.locale().decimalPoint !== ",")
                skip("needs a locale with a decimal comma")
            var loaded = load("Gain")
            loaded.model.gain = 1.5
            var field = child(loaded.page, "gainField")
            compare(field.text, "1,50")
            field.text = "2,25"
            verify(field.acceptableInput)
            field.editingFinished()
            compare(loaded.model.gain, 2.25)
            compare(field.text, "2,25")
            loaded.page.destroy()
        }
    }
}

import QtQuick
import QtTest
import Vurkware.tyxir 1.0

TestCase {
    id: testCase
    name: "MeasFuncTreeRegistration"

    Component {
        id: rootComponent
        PyrroxModel {}
    }
    Component {
        id: treeComponent
        MeasFuncVariablesTreeModel {}
    }

    function test_theTreeIsCreatableAndShowsTheDocumentsOfItsRegistry() {
        var root = createTemporaryObject(rootComponent, testCase)
        var doc = root.createDocument()
        doc.moduleName = "M"
        var tree = createTemporaryObject(treeComponent, testCase)
        compare(tree.nodes.count, 0)
        tree.measurementFunctions = root.measurementFunctions
        // The document, its three groups and eight object parameters.
        compare(tree.nodes.count, 12)
        var first = tree.nodes.at(0)
        compare(first.name, "M")
        compare(first.depth, 0)
        verify(first.expandable)
        verify(first.visible)
        compare(first.children.count, 3)
        first.expanded = true
        verify(first.children.at(0).visible)
        compare(tree.nodes.at(2).symbol, "doc[\"M\"].objPar.emiss")
        tree.filter = "humidity"
        verify(tree.nodes.at(7).visible)
        verify(!tree.nodes.at(2).visible)
    }

    function test_theNodeIsMadeByTheTree() {
        var message = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxir 1.0\nMeasFuncVariablesNodeModel {}", testCase)
        } catch (error) {
            message = error.qmlErrors.length > 0 ? error.qmlErrors[0].message : String(error)
        }
        verify(message.indexOf("Must get from MeasFuncVariablesTreeModel.") >= 0, message)
    }

    function test_theRootModelMakesFunctionViews() {
        var root = createTemporaryObject(rootComponent, testCase)
        var view = root.createFunctionViewModel("F", "red", "1 > 0", Enums.Error)
        verify(view !== null)
        compare(view.func.name, "F")
        compare(root.functionViewListModel.count, 1)
        verify(!view.usedAsStartCondition)
        compare(view.conditionListModel.count, 0)
        compare(view.dependentCamerasStringList.length, 0)
        root.updateFuncConditionsForAllCameras()
        root.removeFunctionViewModel(view)
        compare(root.functionViewListModel.count, 0)
        compare(root.measurementFunctions.funcs.count, 0)
    }
}

// One preset of the coefficients form: order and override, the fit and its graph, the measurement
// ROI, background correction, look-up table, check and range of one page model.
pragma ComponentBehavior: Bound

import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxir 1.0

ColumnLayout {
    id: section
    property var page: null
    property var editor: null
    property string title: ""
    property bool expanded: true
    readonly property var model: editor ? editor.userCalibrationModel : null
    signal calculationFailed
    signal backgroundRequested
    // The page's counts against radiance and its fit.
    property var fitGraph: null
    // Enough points for the order, yet no fit: every coefficient, R² and every override
    // coefficient (which Auto Calculate fills) still 0.
    readonly property bool fitPending: {
        if (!page || page.overrideCoeffs || page.points.count < page.numCoeffs)
            return false
        if (page.coeffR2 !== 0)
            return false
        for (let i = 0; i < page.numCoeffs; ++i)
            if (page["coeff" + i] !== 0)
                return false
        for (let k = 0; k < page.numOverrideCoeffs; ++k)
            if (page["overrideCoeff" + k] !== 0)
                return false
        return true
    }

    // The items exist once the page has points: the graph is filled when it is made and again
    // while it is empty and the page's graphs change. A graph offers items only for the points
    // it knew at its last change of items, so an empty one is emptied again to look anew.
    function fillFitGraph() {
        var graph = fitGraph ? fitGraph : model.createGraph()
        graph.filterPage = page.index
        if (graph.items.count === 0)
            graph.removeAllItems()
        graph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE, page.index)
        graph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE_FIT, page.index)
        fitGraph = graph
    }
    Component.onCompleted: {
        if (model && page)
            fillFitGraph()
    }
    Connections {
        target: section.model
        function onUpdateGraph(flags, index) {
            if (section.page && section.fitGraph && section.fitGraph.items.count === 0
                    && (index === section.page.index || index === -1))
                section.fillFitGraph()
        }
    }

    component Caption: Label {
        color: "white"
    }
    component Value: NumberField {
        Layout.preferredWidth: 110
    }

    Button {
        objectName: "sectionHeader"
        text: (section.expanded ? "− " : "+ ") + section.title
        onClicked: section.expanded = !section.expanded
    }
    GridLayout {
        visible: section.expanded && section.page !== null
        columns: 4
        Layout.leftMargin: 16
        Caption {
            text: qsTr("Order:")
        }
        SpinBox {
            from: 1
            to: 4
            value: section.page ? section.page.order : 1
            onValueModified: section.page.order = value
        }
        CheckBox {
            text: qsTr("Override")
            checked: section.page ? section.page.overrideCoeffs : false
            onToggled: section.page.overrideCoeffs = checked
        }
        Button {
            objectName: "autoCalculateButton"
            text: qsTr("Auto Calculate Coefficients")
            onClicked: {
                if (!section.page.calculateOverrideCoeffs())
                    section.calculationFailed()
            }
        }
        Caption {
            text: qsTr("R²:")
        }
        Caption {
            text: section.page ? Number(section.page.coeffR2).toLocaleString(Qt.locale(), 'f', 7) : qsTr("N/A")
        }
        // Until the fit is calculated its coefficients and R² read 0: say what makes them.
        Label {
            objectName: "autoCalculateHint"
            Layout.columnSpan: 4
            Layout.fillWidth: true
            visible: section.page !== null && section.fitPending
            color: "#ffd27f"
            wrapMode: Text.Wrap
            text: qsTr("The points are not fitted yet: press Auto Calculate Coefficients to fit them.")
        }
        Label {
            Layout.columnSpan: 4
            color: "white"
            text: qsTr("Counts to Radiance") + "  (" + qsTr("Counts") + " → " + qsTr("Radiance (W/(sr·cm²))") + ", "
                  + qsTr("Temperature (°C)") + ")"
        }
        ResponseGraph {
            objectName: "fitGraph"
            Layout.columnSpan: 4
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            graph: section.fitGraph
        }
        Repeater {
            model: section.page ? section.page.numCoeffs : 0
            delegate: Caption {
                required property int index
                text: "C" + index + ": " + Number(section.page["coeff" + index]).toLocaleString(Qt.locale(), 'f', 7)
            }
        }
        Caption {
            text: qsTr("Measurement ROI:")
        }
        ComboBox {
            model: section.model ? section.model.roiNames : []
            // Without a ROI in the image the box says so rather than stay blank.
            displayText: count > 0 ? currentText : qsTr("No ROIs")
            currentIndex: section.model ? section.model.roiIndex : -1
            onActivated: index => section.model.roiIndex = index
        }
        Button {
            objectName: "backgroundButton"
            text: qsTr("Calculate Background Correction...")
            onClicked: section.backgroundRequested()
        }
        Caption {
            text: qsTr("Background Correction:")
        }
        ComboBox {
            model: [qsTr("None"), qsTr("From Value"), qsTr("From File")]
            currentIndex: section.page ? section.page.backgroundType - 1 : 0
            onActivated: index => section.page.backgroundType = index + 1
        }
        Caption {
            text: section.page && section.page.backgroundFileLoaded ? qsTr("File Loaded") : qsTr("No File")
        }
        Caption {
            text: qsTr("Counts:")
        }
        Value {
            decimals: 2
            allowEmpty: true
            value: section.page ? section.page.backgroundValue : 0
            onEdited: number => section.page.backgroundValue = number
        }
        Button {
            text: qsTr("Load")
            onClicked: backgroundChooser.open()
        }
        Button {
            text: qsTr("Unload")
            onClicked: section.page.unloadBackgroundFile()
        }
        Caption {
            text: qsTr("Lookup Table")
            Layout.columnSpan: 2
        }
        // Spans the rest of its row, so that each caption below sits beside its own field.
        CheckBox {
            text: qsTr("Auto Start/End")
            Layout.columnSpan: 2
            checked: section.page ? section.page.lookupAutoRange : false
            onToggled: section.page.lookupAutoRange = checked
        }
        Caption {
            text: qsTr("Start:")
        }
        Value {
            decimals: 1
            lowest: -273.15
            highest: 1000000
            value: section.page ? section.page.lookupStart : 0
            onEdited: number => section.page.lookupStart = number
        }
        Caption {
            text: qsTr("End:")
        }
        Value {
            decimals: 1
            lowest: -273.15
            highest: 1000000
            value: section.page ? section.page.lookupEnd : 0
            onEdited: number => section.page.lookupEnd = number
        }
        Caption {
            text: qsTr("Increment:")
        }
        Value {
            decimals: 1
            lowest: 0
            value: section.page ? section.page.lookupIncrement : 0
            onEdited: number => section.page.lookupIncrement = number
        }
        Caption {
            text: qsTr("Emissivity:")
        }
        Value {
            decimals: 2
            lowest: 0.01
            highest: 1.0
            value: section.page ? section.page.lookupEmissivity : 1
            onEdited: number => section.page.lookupEmissivity = number
        }
        Caption {
            text: qsTr("Check")
        }
        Value {
            decimals: 2
            value: section.page ? section.page.checkCounts : 0
            onEdited: number => section.page.checkCounts = number
        }
        Value {
            decimals: 6
            lowest: -100000
            highest: 100000
            value: section.page ? section.page.checkRadiance : 0
            onEdited: number => section.page.checkRadiance = number
        }
        Value {
            decimals: 1
            lowest: -273.15
            highest: 1000000
            value: section.page ? section.page.checkTemperature : 0
            onEdited: number => section.page.checkTemperature = number
        }
        Caption {
            text: qsTr("Range")
        }
        CheckBox {
            text: qsTr("Automatic")
            Layout.columnSpan: 3
            checked: section.page ? section.page.autoRange : false
            onToggled: section.page.autoRange = checked
        }
    }
    FileChooser {
        id: backgroundChooser
        editor: section.editor
        title: qsTr("Open Background Correction File")
        nameFilters: [qsTr("Supported Files") + " (*.qfmov *.qfimg *.abmov *.abimg *.zdq *.zjv *.seq *.img *.fts *.ptw)",
            qsTr("All Files") + " (*)"]
        onChosen: url => section.page.loadBackgroundFile(url)
    }
}

// The user-calibration editor, stand-alone, over a calibration made here: two presets, a tophat
// band, six points with the counts of both presets, a slant range and a tag. The argument is the
// tab to show, optionally followed by "/" and the dialog of that tab to open
// ("4/CalibrationGraphDialog", "4/CalibrationPointDialog", "6/CalcFovDialog"); the graph dialog
// shows the first preset's points with their fit.
import QtQuick
import QtQuick.Controls
import Vurkware.tyxir 1.0

Item {
    id: scene
    readonly property int tab: Number(sceneArgument.split("/")[0])
    readonly property string dialogType: sceneArgument.split("/")[1] || ""
    property var dialog: null
    property bool filled: false
    readonly property bool ready: filled && (dialog === null || dialog.opened)

    // (temperature in °C, counts of preset 1, counts of preset 2)
    readonly property var points: [[20, 7400, 3800], [35, 8300, 4300], [50, 9300, 4900],
                                   [65, 10400, 5600], [80, 11600, 6300], [95, 12900, 7100]]

    Loader {
        id: loader
        anchors.fill: parent
        source: "qrc:/usercal/UserCalConfigItem.qml"
        onLoaded: {
            const editor = item
            editor.standAlone = true
            const model = editor.userCalibrationModel
            model.numPages = 2
            model.setSpectralResponseTophat(7.5, 13.5)
            for (const p of scene.points) {
                const row = model.createRow()
                row.temperature = p[0]
                for (let page = 0; page < 2; ++page) {
                    const measurement = row.measurements.at(page)
                    measurement.value = p[page + 1]
                    measurement.exists = true
                    measurement.enabled = true
                }
                model.addRow(row)
            }
            model.slantRange = 25.0
            model.tags.add("Operator", "bench 3")
            editor.createResponseGraphs()
            editor.currentTab = scene.tab
            scene.filled = true
        }
    }
    function start() {
        if (scene.dialogType !== "")
            openDialog()
    }
    function openDialog() {
        {
            const dialog = host.find(loader.item, scene.dialogType)
            if (dialog === null) {
                console.warn("no dialog " + scene.dialogType)
                return
            }
            if (scene.dialogType === "CalibrationGraphDialog") {
                // The first preset's points and their fit.
                const model = loader.item.userCalibrationModel
                const graph = model.createGraph()
                graph.filterPage = 0
                graph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE, 0)
                graph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_COUNTS_VS_RADIANCE_FIT, 0)
                dialog.editing = false
                dialog.original = null
                dialog.graph = graph
                dialog.open()
            } else if (scene.dialogType === "CalibrationPointDialog") {
                dialog.openFor(null, false)
            } else {
                dialog.open()
            }
            scene.dialog = dialog
        }
    }
}

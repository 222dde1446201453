// A page as the program shows plots: a dark background and the plot filling it.
import QtQuick
import Vurkware.tyxir 1.0

Rectangle {
    width: 640
    height: 400
    color: "#282830"

    GraphView {
        objectName: "plot"
        anchors.fill: parent
        plotTitle: "Temporal plot"
        xAxisTitle: "Frame"
        yAxisLeftTitle: "Temperature"
        yAxisLeftFormat: "%0.1f"
    }
}

// A calibration graph in a graph view, or a centred text in its place (an error, a status, a
// placeholder) while `placeholder` is not empty.
import QtQml
import QtQuick
import QtQuick.Controls
import Vurkware.tyxir 1.0

Item {
    id: root
    property var graph: null
    property string placeholder: ""

    // A dark ground of its own, so that the light placeholder reads on a light dialog too.
    Rectangle {
        anchors.fill: parent
        color: "#1c1c1c"
    }
    GraphView {
        id: view
        objectName: "graphView"
        anchors.fill: parent
        visible: root.placeholder === ""
    }
    Label {
        objectName: "graphPlaceholder"
        anchors.centerIn: parent
        visible: root.placeholder !== ""
        text: root.placeholder
        color: "white"
        horizontalAlignment: Text.AlignHCenter
    }
    function configure() {
        if (graph)
            graph.configureGraphView(view)
    }
    function resetView() {
        if (graph)
            graph.resetGraphView(view)
    }
    onGraphChanged: configure()
    Connections {
        target: root.graph ? root.graph.cal : null
        function onUpdateGraph() {
            root.configure()
        }
    }
    // Items added or taken out change the view's curves, colours and axes.
    Connections {
        target: root.graph ? root.graph.items : null
        function onSizeChanged() {
            root.configure()
        }
    }
}

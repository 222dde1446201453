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
    // A second line under the placeholder: what the user can do about it.
    property string hint: ""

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
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        spacing: 8
        visible: root.placeholder !== ""
        Label {
            objectName: "graphPlaceholder"
            width: parent.width
            text: root.placeholder
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "graphHint"
            width: parent.width
            visible: root.hint !== ""
            text: root.hint
            color: "#c8c8c8"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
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

// One row of the manufacturing tab's camera model list, or its header: `texts` in the list's six
// columns (model, type, subtype, Pleora board, wheel, variant).
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12

Row {
    id: cells
    property var texts: []
    readonly property var widths: [200, 150, 150, 150, 60, 120]

    Repeater {
        model: cells.texts
        Label {
            required property var modelData
            required property int index
            width: cells.widths[index]
            height: cells.height
            verticalAlignment: Text.AlignVCenter
            leftPadding: 6
            text: modelData
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }
}

// One row of the manufacturing tab's camera model list, or its header: `texts` in the list's six
// columns (model, type, subtype, Pleora board, wheel, variant). The columns narrow in proportion
// when `availableWidth` is less than their full widths, so that the list fits a small window.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12

Row {
    id: cells
    property var texts: []
    readonly property var widths: [170, 130, 130, 130, 70, 140]
    readonly property real fullWidth: 770
    property real availableWidth: fullWidth
    readonly property real columnScale: Math.min(1, Math.max(availableWidth, 0) / fullWidth)

    Repeater {
        model: cells.texts
        Label {
            required property var modelData
            required property int index
            width: Math.floor(cells.widths[index] * cells.columnScale)
            height: cells.height
            verticalAlignment: Text.AlignVCenter
            leftPadding: 6
            text: modelData
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }
}

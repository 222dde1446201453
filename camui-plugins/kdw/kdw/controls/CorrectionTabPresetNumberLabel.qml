// A preset number of the correction tab, highlighted (bold, larger, an accent-coloured thick
// frame) when the preset can take a new NUC by the sequencing mode of `setupGeneralModel`: the
// active preset (single preset), a preset with a dwell count above 0 (preset sequencing) or an
// enabled subframe (superframing). Its tooltip tells why.
import QtQuick 2.12
import QtQuick.Controls 2.12
import Vurkware.tyx.cam.ui.kdw 1.0

Label {
    id: label

    property int presetNumber: 0
    property var setupGeneralModel: null
    property color accentColor: "#18aae2"

    readonly property int mode: setupGeneralModel ? setupGeneralModel.sequencingMode : SetupGeneralModel.SINGLE_PRESET
    readonly property var preset: setupGeneralModel ? setupGeneralModel.ps(presetNumber) : null
    readonly property bool isHighlighted: {
        if (!setupGeneralModel || presetNumber < 0 || presetNumber > 3)
            return false
        if (mode === SetupGeneralModel.SINGLE_PRESET)
            return setupGeneralModel.activePreset === presetNumber
        if (mode === SetupGeneralModel.PRESET_SEQUENCING)
            return preset !== null && preset.dwellCount > 0
        if (mode === SetupGeneralModel.SUPERFRAMING)
            return preset !== null && preset.subframeEnabled
        return false
    }
    readonly property string toolTipText: {
        if (mode === SetupGeneralModel.PRESET_SEQUENCING)
            return isHighlighted ? qsTr("Preset included in sequence. (Dwell is greater than 0)")
                                 : qsTr("Preset excluded from sequence. (Dwell is 0)")
        if (mode === SetupGeneralModel.SUPERFRAMING)
            return isHighlighted ? qsTr("Preset included in superframe.") : qsTr("Preset excluded from superframe.")
        return isHighlighted ? qsTr("This is the Active Preset") : ""
    }

    width: 30
    height: 30
    text: String(presetNumber)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.bold: isHighlighted
    font.pixelSize: isHighlighted ? 16 : 15
    color: isHighlighted ? accentColor : palette.windowText

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && toolTipText !== ""
    ToolTip.delay: 800
    ToolTip.text: toolTipText

    background: Rectangle {
        objectName: "background"
        color: "transparent"
        border.width: label.isHighlighted ? 3 : 1
        border.color: label.isHighlighted ? label.accentColor : "#333333"
    }
}

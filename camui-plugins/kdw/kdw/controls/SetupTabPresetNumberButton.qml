// A preset number of the setup tab. What it shows and does depends on the sequencing mode of
// `setupGeneralModel`: the active preset (single preset), the presets with a dwell count above 0
// (preset sequencing) or the subframes of the superframe (superframing).
import QtQuick 2.12
import QtQuick.Controls 2.12
import Vurkware.tyx.cam.ui.kdw 1.0

AbstractButton {
    id: button

    property int presetNumber: 0
    property var setupGeneralModel: null
    property color accentColor: "#18aae2"

    readonly property int mode: setupGeneralModel ? setupGeneralModel.sequencingMode : SetupGeneralModel.SINGLE_PRESET
    readonly property var preset: setupGeneralModel ? setupGeneralModel.ps(presetNumber) : null
    readonly property bool isHighlighted: {
        if (!setupGeneralModel)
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
        return isHighlighted ? qsTr("This is the Active Preset") : qsTr("Make Preset Active")
    }

    implicitWidth: 30
    implicitHeight: 30
    width: 30
    hoverEnabled: true
    text: String(presetNumber)
    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: toolTipText

    onClicked: {
        if (!setupGeneralModel)
            return
        if (mode === SetupGeneralModel.SINGLE_PRESET)
            setupGeneralModel.activePreset = presetNumber
        else if (mode === SetupGeneralModel.SUPERFRAMING && preset !== null)
            preset.subframeEnabled = !preset.subframeEnabled
    }

    contentItem: Text {
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.bold: button.isHighlighted
        font.pixelSize: button.isHighlighted ? 16 : 15
        color: button.isHighlighted ? button.accentColor : "white"
    }
    background: Rectangle {
        objectName: "background"
        color: button.isHighlighted && button.hovered && button.mode === SetupGeneralModel.SUPERFRAMING
               ? "#333333" : "transparent"
        border.width: button.isHighlighted ? 3 : 1
        border.color: button.isHighlighted || button.hovered ? button.accentColor : "#333333"
    }
}

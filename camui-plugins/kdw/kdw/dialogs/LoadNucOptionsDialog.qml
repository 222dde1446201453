// The choice of what a NUC load also applies of the settings recorded in the NUC file. Showing the
// dialog takes a backup of the options; Cancel puts the backup back, OK keeps what was chosen.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
import Vurkware.tyxui 1.0

Dialog {
    id: dialog
    property var model: null
    title: qsTr("Load NUC Options")
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 500
    standardButtons: Dialog.Ok | Dialog.Cancel

    readonly property bool settingsEnabled: model !== null && model.loadSettings
    // The twelve recorded settings that the check boxes and Select All / Clear All set.
    readonly property var fields: ["useIntTime", "useFrameSyncMode", "useWindowSize", "useDigitalGainOffset",
        "useInvertRevert", "useAnalogOffset", "useFrameRate", "useDetectorBias", "useFilter", "useFPAGainLevel",
        "useSkimming", "useColor"]

    // One recorded setting's check box, enabled while settings are loaded at all.
    component OptionBox: CheckBox {
        id: box
        property string field
        property var options: null
        function current() { return box.options !== null && box.options[box.field] }
        objectName: field + "Box"
        enabled: options !== null && options.loadSettings
        checked: current()
        // A click breaks the binding; it is put back so that restore() shows again.
        onToggled: {
            box.options[box.field] = box.checked
            box.checked = Qt.binding(box.current)
        }
    }

    function field(name) {
        return model !== null && model[name]
    }
    function setLoadSettings(value) {
        if (model !== null)
            model.loadSettings = value
    }
    function setAll(value) {
        if (model === null)
            return
        for (var i = 0; i < fields.length; ++i)
            model[fields[i]] = value
    }

    onVisibleChanged: {
        if (visible) {
            if (model !== null)
                model.save()
            resizer.pushMinSize(Qt.size(width + 64, height + 64))
        } else {
            resizer.popMinSize()
        }
    }
    // Raises the window's minimum size while the dialog is shown.
    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }
    onRejected: {
        if (model !== null)
            model.restore()
    }

    contentItem: ColumnLayout {
        spacing: 6
        RadioButton {
            objectName: "tableOnlyButton"
            text: qsTr("Load Table Only")
            checked: !dialog.settingsEnabled
            onClicked: {
                dialog.setLoadSettings(false)
                checked = Qt.binding(function() { return !dialog.settingsEnabled })
            }
        }
        RadioButton {
            objectName: "tableAndSettingsButton"
            text: qsTr("Load Table and the Following Settings")
            checked: dialog.settingsEnabled
            onClicked: {
                dialog.setLoadSettings(true)
                checked = Qt.binding(function() { return dialog.settingsEnabled })
            }
        }
        GridLayout {
            Layout.leftMargin: 32
            columns: 2
            OptionBox { field: "useIntTime"; options: dialog.model; text: qsTr("Integration Time") }
            OptionBox { field: "useFrameSyncMode"; options: dialog.model; text: qsTr("Frame Sync Mode") }
            OptionBox { field: "useWindowSize"; options: dialog.model; text: qsTr("Window Size") }
            OptionBox { field: "useDigitalGainOffset"; options: dialog.model; text: qsTr("Digital Gain/Offset") }
            OptionBox { field: "useInvertRevert"; options: dialog.model; text: qsTr("Invert/Revert") }
            OptionBox { field: "useAnalogOffset"; options: dialog.model; text: qsTr("Analog Offset") }
            OptionBox { field: "useFrameRate"; options: dialog.model; text: qsTr("Frame Rate") }
            OptionBox { field: "useDetectorBias"; options: dialog.model; text: qsTr("Detector Bias") }
            OptionBox { field: "useFilter"; options: dialog.model; text: qsTr("Filter") }
            OptionBox { field: "useFPAGainLevel"; options: dialog.model; text: qsTr("FPA Gain Level") }
            OptionBox { field: "useSkimming"; options: dialog.model; text: qsTr("Skimming") }
            OptionBox { field: "useColor"; options: dialog.model; text: qsTr("Color") }
        }
        RowLayout {
            Layout.leftMargin: 32
            Button {
                objectName: "selectAllButton"
                text: qsTr("Select All")
                enabled: dialog.settingsEnabled
                onClicked: dialog.setAll(true)
            }
            Button {
                objectName: "clearAllButton"
                text: qsTr("Clear All")
                enabled: dialog.settingsEnabled
                onClicked: dialog.setAll(false)
            }
        }
    }
}

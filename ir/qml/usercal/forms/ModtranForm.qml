// The MODTRAN file of the atmospheric compensation, its two flags, its status and its graph.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

ColumnLayout {
    id: form
    objectName: "modtranForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    readonly property bool loaded: model !== null && model.modtranUrl !== ""

    function placeholderText() {
        if (!loaded)
            return qsTr("No file loaded")
        if (!model.modtranUseTotalTrans && !model.modtranUsePathThermal)
            return qsTr("File loaded\nNo items selected")
        return ""
    }

    RowLayout {
        Layout.margins: 8
        Label {
            text: qsTr("File:")
            color: "white"
        }
        Label {
            objectName: "modtranUrl"
            Layout.fillWidth: true
            color: "white"
            elide: Text.ElideMiddle
            text: form.model ? form.model.modtranUrl : ""
        }
        Button {
            objectName: "loadModtranButton"
            text: qsTr("Load File")
            onClicked: modtranChooser.open()
        }
        Button {
            objectName: "unloadModtranButton"
            text: qsTr("Unload File")
            onClicked: form.model.modtranUrl = ""
        }
    }
    ValueSwitch {
        objectName: "useTotalTransSwitch"
        Layout.leftMargin: 8
        text: qsTr("Use Total Transmission")
        enabled: form.loaded
        checked: form.model ? form.model.modtranUseTotalTrans : false
        onToggled: form.model.modtranUseTotalTrans = checked
    }
    ValueSwitch {
        objectName: "usePathThermalSwitch"
        Layout.leftMargin: 8
        text: qsTr("Use Path Thermal Radiance")
        enabled: form.loaded
        checked: form.model ? form.model.modtranUsePathThermal : false
        onToggled: form.model.modtranUsePathThermal = checked
    }
    Label {
        Layout.leftMargin: 8
        color: "white"
        text: form.model ? form.model.modtranStatusString : ""
    }
    ResponseGraph {
        objectName: "modtranGraph"
        Layout.fillWidth: true
        Layout.fillHeight: true
        graph: form.editor ? form.editor.modtranGraph : null
        placeholder: form.placeholderText()
    }
    FileChooser {
        id: modtranChooser
        editor: form.editor
        title: qsTr("Open MODTRAN File")
        nameFilters: [qsTr("MODTRAN Files") + " (*.csv *.txt *.7sc)", qsTr("All Files") + " (*)"]
        onChosen: url => form.model.setModtranFile(url, true, true)
    }
}

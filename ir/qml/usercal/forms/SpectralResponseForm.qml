// The camera spectral response: a tophat band or a response file, and its graph (or why there is
// none).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxir 1.0
import "../controls"

ColumnLayout {
    id: form
    objectName: "spectralResponseForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    readonly property bool useFile: model !== null && model.specRespMethodIndex === 1
    // The calibration refuses a reversed band and keeps the last good one, so the entered values
    // decide whether the error shows.
    readonly property bool reversed: model !== null && !useFile && startField.enteredValue() > endField.enteredValue()

    function placeholderText() {
        if (!model)
            return ""
        if (!useFile)
            return reversed ? qsTr("Error:\nTophat values are reversed") : ""
        if (model.spectralResponseUrl === "")
            return qsTr("No file loaded")
        if (model.spectralResponseStatus !== UserCalibrationModel.Okay
                && model.spectralResponseStatus !== UserCalibrationModel.NotLoaded)
            return model.spectralResponseStatusString
        return ""
    }

    ComboBox {
        objectName: "methodSelector"
        Layout.margins: 8
        Layout.preferredWidth: 300
        model: form.model ? form.model.specRespMethodNames : []
        currentIndex: form.model ? form.model.specRespMethodIndex : 0
        onActivated: index => form.model.specRespMethodIndex = index
    }
    RowLayout {
        visible: !form.useFile
        Layout.margins: 8
        Label {
            text: qsTr("Bandpass (microns)")
            color: "white"
        }
        NumberField {
            id: startField
            objectName: "tophatStartField"
            decimals: 3
            lowest: 0
            highest: 1000
            value: form.model ? form.model.tophatStart : 0
            onEdited: number => form.model.setSpectralResponseTophat(number, form.model.tophatEnd)
        }
        NumberField {
            id: endField
            objectName: "tophatEndField"
            decimals: 3
            lowest: 0
            highest: 1000
            value: form.model ? form.model.tophatEnd : 0
            onEdited: number => form.model.setSpectralResponseTophat(form.model.tophatStart, number)
        }
    }
    RowLayout {
        visible: form.useFile
        Layout.margins: 8
        Label {
            color: "white"
            text: form.model ? form.model.spectralResponseUrl : ""
            Layout.fillWidth: true
            elide: Text.ElideMiddle
        }
        Button {
            objectName: "loadResponseButton"
            text: qsTr("Load File")
            onClicked: responseChooser.open()
        }
        Button {
            objectName: "unloadResponseButton"
            text: qsTr("Unload File")
            onClicked: form.model.setSpectralResponseFile("")
        }
    }
    ResponseGraph {
        objectName: "spectralGraph"
        Layout.fillWidth: true
        Layout.fillHeight: true
        graph: form.editor ? form.editor.spectralGraph : null
        placeholder: form.placeholderText()
    }
    FileChooser {
        id: responseChooser
        editor: form.editor
        title: qsTr("Open Response File")
        nameFilters: [qsTr("Response Files") + " (*.csv *.txt)", qsTr("All Files") + " (*)"]
        onChosen: url => form.model.setSpectralResponseFile(url)
    }
}

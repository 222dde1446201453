// The additional spectral responses: the list of files, adding and removing them, and their
// graph. A file that does not load shows the form's error message in the editor's dialog.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

ColumnLayout {
    id: form
    objectName: "additionalResponsesForm"
    property var editor: null
    readonly property var model: editor ? editor.userCalibrationModel : null
    property string errorMessage: ""

    // A chosen file joins the responses; one the calibration does not accept sets the error.
    function addResponse(url) {
        if (model.addAdditionalResponse(url, true) === null)
            errorMessage = qsTr("File not opened. It was empty or malformed.")
    }

    onErrorMessageChanged: {
        if (errorMessage !== "" && editor) {
            editor.showError(errorMessage)
            errorMessage = ""
        }
    }

    RowLayout {
        Layout.margins: 8
        Button {
            objectName: "addResponseButton"
            text: qsTr("Add File")
            onClicked: responseChooser.open()
        }
        Button {
            objectName: "removeResponseButton"
            text: qsTr("Remove File")
            enabled: list.currentIndex >= 0
            onClicked: form.model.removeAdditionalResponse(form.model.additionalResponses.at(list.currentIndex))
        }
        Button {
            objectName: "removeAllResponsesButton"
            text: qsTr("Remove All Files")
            enabled: form.model !== null && form.model.additionalResponses.count > 0
            onClicked: form.model.removeAllAdditionalResponses()
        }
    }
    ListView {
        id: list
        objectName: "responseList"
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        clip: true
        model: form.model ? form.model.additionalResponses : null
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: qsTr("Response %1").arg(index + 1)
            highlighted: ListView.isCurrentItem
            onClicked: list.currentIndex = index
        }
        Label {
            anchors.centerIn: parent
            visible: list.count === 0
            color: "white"
            text: qsTr("No file(s) loaded")
        }
    }
    ResponseGraph {
        objectName: "responsesGraph"
        Layout.fillWidth: true
        Layout.fillHeight: true
        graph: form.editor ? form.editor.responsesGraph : null
    }
    FileChooser {
        id: responseChooser
        editor: form.editor
        title: qsTr("Open Response File")
        nameFilters: [qsTr("Spectral Response Files") + " (*.csv *.txt)", qsTr("All Files") + " (*)"]
        onChosen: url => form.addResponse(url)
    }
}

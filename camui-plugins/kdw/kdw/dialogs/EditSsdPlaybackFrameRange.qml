// The recorder's playback range: on opening it copies the model's start, current and end frames
// into its fields; Save writes start, current and end, in that order, once all three are valid.
// Start lies in 0 … end − 1, current in start … end, end in start … the recording's last frame.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog
    // The SsdTabModel whose range is edited.
    property var model: null
    readonly property int lastFrame: model !== null ? model.totalFramesInFile - 1 : -1
    readonly property int start: number(startField.text)
    readonly property int current: number(currentField.text)
    readonly property int end: number(endField.text)
    readonly property bool startValid: inRange(start, 0, end - 1)
    readonly property bool currentValid: inRange(current, start, end)
    readonly property bool endValid: inRange(end, start, lastFrame)
    readonly property bool allValid: startValid && currentValid && endValid

    title: qsTr("Edit Playback Range")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 300

    // A field's whole number, -1 when it holds none.
    function number(text) {
        return /^[0-9]+$/.test(text) ? parseInt(text, 10) : -1
    }
    function inRange(value, lowest, highest) {
        return value >= 0 && value >= lowest && value <= highest
    }
    function save() {
        if (!allValid || model === null)
            return
        model.startFrame = start
        model.currentFrame = current
        model.endFrame = end
        close()
    }

    onAboutToShow: {
        if (model === null)
            return
        startField.text = model.startFrame
        currentField.text = model.currentFrame
        endField.text = model.endFrame
    }

    GridLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 2

        Label { text: qsTr("Frame Number Range:") }
        Label {
            objectName: "rangeText"
            text: "0 - " + dialog.lastFrame
            font.bold: !dialog.allValid
            color: dialog.allValid ? "white" : "red"
        }
        Label { text: qsTr("Start:") }
        TextField {
            id: startField
            objectName: "startField"
            Layout.fillWidth: true
            selectByMouse: true
            validator: IntValidator { bottom: 0 }
            color: dialog.startValid ? "white" : "red"
        }
        Label { text: qsTr("Current:") }
        TextField {
            id: currentField
            objectName: "currentField"
            Layout.fillWidth: true
            selectByMouse: true
            validator: IntValidator { bottom: 0 }
            color: dialog.currentValid ? "white" : "red"
        }
        Label { text: qsTr("End:") }
        TextField {
            id: endField
            objectName: "endField"
            Layout.fillWidth: true
            selectByMouse: true
            validator: IntValidator { bottom: 0 }
            color: dialog.endValid ? "white" : "red"
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            enabled: dialog.allValid
            onClicked: dialog.save()
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        }
    }
}

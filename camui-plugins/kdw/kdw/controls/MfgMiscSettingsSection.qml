// The body of the manufacturing tab's "Miscellaneous Settings" section. `sectionModel` is the
// camera model's mfgMiscSettingsModel. A field writes the model once it loses the keyboard focus
// with acceptable input: Enter alone writes nothing. "Apply" writes the model to the camera.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    visible: !!sectionModel && sectionModel.visible
    enabled: !!sectionModel && sectionModel.hasRefreshed

    component FocusField: TextField {
        id: focusField
        property int value: 0
        property int maximum: 0
        signal committed(int number)
        Layout.preferredWidth: 120
        selectByMouse: true
        text: String(value)
        validator: IntValidator { bottom: 0; top: focusField.maximum }
        onActiveFocusChanged: {
            if (!activeFocus && acceptableInput)
                committed(parseInt(text, 10))
        }
    }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 3
        columnSpacing: 10
        rowSpacing: 6

        Label { text: qsTr("DDE Threshold:") }
        FocusField {
            objectName: "ddeThresholdField"
            maximum: 16383
            value: section.sectionModel ? section.sectionModel.ddeThreshold : 0
            onCommitted: (number) => section.sectionModel.ddeThreshold = number
        }
        Item { Layout.fillWidth: true }

        Label { text: qsTr("FPA Clock Phase Shift:") }
        FocusField {
            objectName: "fpaClockPhaseShiftField"
            maximum: 100000000
            value: section.sectionModel ? section.sectionModel.fpaClockPhaseShift : 0
            onCommitted: (number) => section.sectionModel.fpaClockPhaseShift = number
        }
        Item { Layout.fillWidth: true }

        Button {
            objectName: "miscApplyButton"
            Layout.columnSpan: 3
            Layout.preferredWidth: 300
            text: qsTr("Apply")
            onClicked: section.sectionModel.applySettings()
        }
    }
}

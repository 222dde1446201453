// The body of the manufacturing tab's "ROIC Config" section. `sectionModel` is the tab model's
// roicConfig. Every change goes to the camera at once through the model, which keeps only what the
// camera takes and signals back, so a refused value snaps back in its field. The fields are enabled
// only while the defaults are overridden; each width is shown also as a time in microseconds, and
// a time typed in sets its width.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null
    readonly property bool overriding: !!sectionModel && sectionModel.overrideDefaults

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    enabled: !!sectionModel && sectionModel.hasRefreshed

    component ClockField: TextField {
        id: clockField
        property real value: 0
        signal committed(int number)
        Layout.preferredWidth: 100
        selectByMouse: true
        text: String(value)
        validator: IntValidator { bottom: 0 }
        onEditingFinished: {
            if (acceptableInput)
                committed(parseInt(text, 10))
        }
    }
    component TimeField: LocaleNumberField {
        Layout.preferredWidth: 100
        decimals: 2
        minimum: 0
    }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 4
        columnSpacing: 10
        rowSpacing: 6

        Switch {
            objectName: "overrideDefaultsSwitch"
            Layout.columnSpan: 4
            text: qsTr("Override Defaults")
            checked: !!section.sectionModel && section.sectionModel.overrideDefaults
            onToggled: section.sectionModel.overrideDefaults = checked
        }

        Label { text: qsTr("Line Dead Width:") }
        ClockField {
            enabled: section.overriding
            objectName: "lineDeadWidthField"
            value: section.sectionModel ? section.sectionModel.lineDeadWidth : 0
            onCommitted: (number) => section.sectionModel.lineDeadWidth = number
        }
        Label { text: qsTr("Time (us):") }
        TimeField {
            enabled: section.overriding
            objectName: "lineDeadTimeField"
            value: section.sectionModel ? section.sectionModel.lineDeadTime : 0
            onCommitted: (number) => section.sectionModel.lineDeadTime = number
        }

        Label { text: qsTr("Pre Int Width:") }
        ClockField {
            enabled: section.overriding
            objectName: "preIntWidthField"
            value: section.sectionModel ? section.sectionModel.preIntWidth : 0
            onCommitted: (number) => section.sectionModel.preIntWidth = number
        }
        Label { text: qsTr("Time (us):") }
        TimeField {
            enabled: section.overriding
            objectName: "preIntTimeField"
            value: section.sectionModel ? section.sectionModel.preIntTime : 0
            onCommitted: (number) => section.sectionModel.preIntTime = number
        }

        Label { text: qsTr("Post Int Width:") }
        ClockField {
            enabled: section.overriding
            objectName: "postIntWidthField"
            value: section.sectionModel ? section.sectionModel.postIntWidth : 0
            onCommitted: (number) => section.sectionModel.postIntWidth = number
        }
        Label { text: qsTr("Time (us):") }
        TimeField {
            enabled: section.overriding
            objectName: "postIntTimeField"
            value: section.sectionModel ? section.sectionModel.postIntTime : 0
            onCommitted: (number) => section.sectionModel.postIntTime = number
        }

        Label { text: qsTr("Pre Dead Rows:") }
        ClockField {
            enabled: section.overriding
            objectName: "preDeadRowsField"
            value: section.sectionModel ? section.sectionModel.preDeadRows : 0
            onCommitted: (number) => section.sectionModel.preDeadRows = number
        }
        Label { text: qsTr("Post Dead Rows:") }
        ClockField {
            enabled: section.overriding
            objectName: "postDeadRowsField"
            value: section.sectionModel ? section.sectionModel.postDeadRows : 0
            onCommitted: (number) => section.sectionModel.postDeadRows = number
        }

        Switch {
            objectName: "extraLSyncSwitch"
            Layout.columnSpan: 4
            text: qsTr("Has Extra LSync")
            enabled: section.overriding
            checked: !!section.sectionModel && section.sectionModel.hasExtraLSync
            onToggled: section.sectionModel.hasExtraLSync = checked
        }
    }
}

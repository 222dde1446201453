// The body of the manufacturing tab's "Emulator Settings" section over `sectionModel` (the camera
// model itself): the emulated camera's record and SSD switches, its test pattern and the
// blackbody and chamber values, each written as it is changed (the text fields when editing
// finishes).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

GridLayout {
    id: section

    property var sectionModel: null

    columns: 2
    columnSpacing: 12

    // The number of a field in the user's locale, or NaN.
    function number(text) {
        try {
            return Number.fromLocaleString(Qt.locale(), text)
        } catch (error) {
            return NaN
        }
    }

    Switch {
        objectName: "recordStartSwitch"
        Layout.columnSpan: 2
        text: qsTr("Record Start")
        checked: section.sectionModel !== null && section.sectionModel.recordStart
        onToggled: section.sectionModel.recordStart = checked
    }
    Switch {
        objectName: "ssdTransferSwitch"
        Layout.columnSpan: 2
        text: qsTr("SSD Transfer")
        checked: section.sectionModel !== null && section.sectionModel.ssdTransfer
        onToggled: section.sectionModel.ssdTransfer = checked
    }
    Label {
        text: qsTr("Test Pattern")
    }
    ComboBox {
        objectName: "testPatternBox"
        Layout.preferredWidth: 200
        model: [qsTr("Unit Test"), qsTr("One Blackbody"), qsTr("Two Blackbodies"), qsTr("Area Blackbody")]
        currentIndex: section.sectionModel !== null ? section.sectionModel.testPattern : 0
        onActivated: index => section.sectionModel.testPattern = index
    }
    Label {
        text: qsTr("BB1 Temp")
    }
    TextField {
        objectName: "bb1TempField"
        Layout.preferredWidth: 100
        text: section.sectionModel !== null ? Number(section.sectionModel.bb1Temp).toLocaleString(Qt.locale(), "f", 2) : ""
        onEditingFinished: {
            var value = section.number(text)
            if (!isNaN(value))
                section.sectionModel.bb1Temp = value
        }
    }
    Label {
        text: qsTr("BB2 Temp")
    }
    TextField {
        objectName: "bb2TempField"
        Layout.preferredWidth: 100
        text: section.sectionModel !== null ? Number(section.sectionModel.bb2Temp).toLocaleString(Qt.locale(), "f", 2) : ""
        onEditingFinished: {
            var value = section.number(text)
            if (!isNaN(value))
                section.sectionModel.bb2Temp = value
        }
    }
    Label {
        text: qsTr("Chamber Profile")
    }
    TextField {
        objectName: "chamberProfileField"
        Layout.preferredWidth: 300
        text: section.sectionModel !== null ? section.sectionModel.chamberProfile : ""
        onEditingFinished: section.sectionModel.chamberProfile = text
    }
}

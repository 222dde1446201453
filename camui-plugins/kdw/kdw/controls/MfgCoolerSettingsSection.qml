// The body of the manufacturing tab's "TE Cooler Settings" section. `sectionModel` is the camera
// model's mfgCoolerSettingsModel. The switch writes the model at once; the regulation fields write
// it when editing finishes (numbers in the user's locale, no range); "Apply" writes the camera.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null
    // qmllint disable unqualified
    readonly property var formatter: typeof cameraModel !== "undefined" ? cameraModel : null
    // qmllint enable unqualified

    function localeText(number, decimals) {
        if (formatter)
            return formatter.safeConvertFloatToLocaleString(number, decimals)
        return Number(number).toFixed(decimals).replace(".", Qt.locale().decimalPoint)
    }

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    visible: !!sectionModel && sectionModel.visible
    enabled: !!sectionModel && sectionModel.hasRefreshed

    component GainField: LocaleNumberField {
        Layout.preferredWidth: 90
        decimals: 2
    }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 4
        columnSpacing: 10
        rowSpacing: 6

        Label { text: qsTr("Cooler Type:") }
        Label {
            objectName: "coolerTypeLabel"
            text: section.sectionModel ? section.sectionModel.coolerType : ""
        }
        Label { text: qsTr("Actual Temperature:") }
        Label {
            objectName: "actualTempLabel"
            text: section.sectionModel ? section.localeText(section.sectionModel.actualTemp, 2) : ""
        }

        Label { text: qsTr("Cooler Enabled:") }
        Switch {
            objectName: "coolerEnabledSwitch"
            checked: !!section.sectionModel && section.sectionModel.coolerEnabled
            onToggled: section.sectionModel.coolerEnabled = !section.sectionModel.coolerEnabled
        }
        Label { text: qsTr("Internal Temperature:") }
        Label {
            objectName: "internalTempLabel"
            text: section.sectionModel ? section.localeText(section.sectionModel.internalTemp, 2) : ""
        }

        Label {
            Layout.columnSpan: 4
            text: qsTr("Setup Variables:")
        }
        Label { text: qsTr("kP") }
        GainField {
            objectName: "kPField"
            value: section.sectionModel ? section.sectionModel.kP : 0
            onCommitted: (number) => section.sectionModel.kP = number
        }
        Label { text: qsTr("kD") }
        GainField {
            objectName: "kDField"
            value: section.sectionModel ? section.sectionModel.kD : 0
            onCommitted: (number) => section.sectionModel.kD = number
        }
        Label { text: qsTr("kOff") }
        GainField {
            objectName: "kOffField"
            value: section.sectionModel ? section.sectionModel.kOff : 0
            onCommitted: (number) => section.sectionModel.kOff = number
        }
        Label { text: qsTr("Setpoint") }
        GainField {
            objectName: "setpointField"
            value: section.sectionModel ? section.sectionModel.setpoint : 0
            onCommitted: (number) => section.sectionModel.setpoint = number
        }
        Label { text: qsTr("kI") }
        GainField {
            objectName: "kIField"
            value: section.sectionModel ? section.sectionModel.kI : 0
            onCommitted: (number) => section.sectionModel.kI = number
        }
        Item {
            Layout.columnSpan: 2
            Layout.fillWidth: true
        }

        Button {
            objectName: "coolerApplyButton"
            Layout.columnSpan: 4
            Layout.preferredWidth: 300
            text: qsTr("Apply")
            onClicked: section.sectionModel.applySettings()
        }
    }
}

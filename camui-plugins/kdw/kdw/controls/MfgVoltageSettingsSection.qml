// The body of the manufacturing tab's "Voltage Settings" section. `sectionModel` is the camera
// model's mfgVoltageSettingsModel; each row is one of its VoltageItemModel items. An editable
// voltage has a field that accepts values within the item's limits (three decimals, the user's
// locale) and writes `volts` when editing finishes; the item writes the camera and signals back the
// value kept, which the field then shows. Other voltages are shown as text.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null
    property color warningColor: "#ff6a00"
    readonly property var list: sectionModel ? sectionModel.voltageListModel : null
    readonly property bool empty: !list || list.size === 0
    // qmllint disable unqualified
    readonly property var formatter: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified

    function localeText(number, decimals) {
        if (formatter)
            return formatter.safeConvertFloatToLocaleString(number, decimals)
        return Number(number).toFixed(decimals).replace(".", Qt.locale().decimalPoint)
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    visible: !!sectionModel && sectionModel.visible
    enabled: !!sectionModel && !sectionModel.refreshing && sectionModel.hasRefreshed

    component VoltageRow: RowLayout {
        id: row
        required property int index
        required property var modelData
        // The column the rows lie in holds the section.
        readonly property var holder: parent
        readonly property var owner: holder ? holder.owner : null
        objectName: "voltageRow" + index
        width: 280
        height: 30

        Label {
            objectName: "voltageName"
            Layout.preferredWidth: 140
            text: row.modelData ? row.modelData.displayName : ""
            elide: Text.ElideRight
        }
        LocaleNumberField {
            objectName: "voltageField"
            visible: !!row.modelData && row.modelData.editable
            Layout.preferredWidth: 120
            decimals: 3
            minimum: row.modelData ? row.modelData.minVolts : 0
            maximum: row.modelData ? row.modelData.maxVolts : 0
            value: row.modelData ? row.modelData.volts : 0
            onCommitted: (number) => row.modelData.volts = number
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: row.modelData && row.owner ? qsTr("%1 to %2").arg(row.owner.localeText(row.modelData.minVolts, 3))
                                                           .arg(row.owner.localeText(row.modelData.maxVolts, 3))
                                        : ""
        }
        Label {
            objectName: "voltageLabel"
            visible: !!row.modelData && !row.modelData.editable
            Layout.preferredWidth: 120
            text: row.modelData && row.owner ? row.owner.localeText(row.modelData.volts, 3) : ""
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        Label {
            objectName: "noVoltagesLabel"
            visible: section.empty && !!section.sectionModel && !section.sectionModel.refreshing
            text: qsTr("No voltages available.")
            font.pixelSize: 14
        }
        Rectangle {
            objectName: "voltageWarning"
            visible: !section.empty
            implicitWidth: warning.implicitWidth + 16
            implicitHeight: warning.implicitHeight + 12
            color: "transparent"
            border.color: section.warningColor
            border.width: 1
            Label {
                id: warning
                anchors.centerIn: parent
                text: qsTr("Warning: Setting voltages improperly can damage the camera.")
                color: section.warningColor
            }
        }
        ColumnLayout {
            objectName: "voltageTable"
            readonly property var owner: section
            visible: !section.empty
            Layout.preferredWidth: 280
            spacing: 0

            RowLayout {
                Layout.preferredWidth: 280
                Label {
                    Layout.preferredWidth: 140
                    text: qsTr("Name")
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Value")
                    font.bold: true
                }
                ToolButton {
                    objectName: "voltageRefreshButton"
                    text: "\uf021"
                    font.family: section.iconFamily
                    onClicked: section.sectionModel.refresh()
                }
            }
            Rectangle {
                Layout.preferredWidth: 280
                implicitHeight: 1
                color: "#555555"
            }
            Repeater {
                model: section.list
                delegate: VoltageRow {}
            }
        }
    }
}

// The body of the manufacturing tab's "Camera Settings" section over `sectionModel` (the camera
// model's mfgTabModel): the camera model table filtered by the camera's board, detector and
// readout codes and by the search words, the names of the picked row, the serial number and
// "Apply". Picking a row copies its identity into the model; selectCameraRow() selects the row
// of the camera's own codes, as the tab does when it is shown and whenever the list changes size.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

ColumnLayout {
    id: section

    property var sectionModel: null
    property string iconFamily: ""
    property color accentColor: "#1780EC"

    readonly property bool ready: sectionModel !== null && !sectionModel.refreshing && sectionModel.hasRefreshed
    readonly property var filtered: table.filteredModels
    // Read again whenever the table refills its filtered list, whatever its size.
    readonly property var selectedRow: sectionModel !== null ? table.filteredModels.at(sectionModel.selectedFilteredIndex)
                                                             : null
    readonly property int rowCount: filtered.size
    // The table's rows, for the tab's tests and its own look-up.
    readonly property alias modelTable: table
    readonly property alias modelList: list

    spacing: 8

    // Selects the camera's own row of the filtered list, when it holds one.
    function selectCameraRow() {
        if (sectionModel === null || filtered.size === 0)
            return
        var m = sectionModel
        var found = table.getIndexBasedOnCameraInfo(m.boardType, m.cameraType, m.cameraSubType, m.detector,
                                                    m.readout)
        if (found < 0)
            return
        m.selectedFilteredIndex = found
        list.currentIndex = found
        list.positionViewAtIndex(found, ListView.Contain)
    }
    // Copies the row at index of the filtered list into the model and selects it.
    function pickRow(index) {
        var row = filtered.at(index)
        if (sectionModel === null || row === null)
            return
        list.currentIndex = index
        sectionModel.selectedFilteredIndex = index
        sectionModel.model = row.name
        sectionModel.cameraType = row.type
        sectionModel.cameraSubType = row.subType
        sectionModel.detector = row.detectorType
        sectionModel.readout = row.roicType
        sectionModel.pleoraBoardType = row.pleoraBoard
        sectionModel.variant = row.variant
    }
    function codeText(code, name) {
        return code + ": " + name
    }

    KdwModelTable {
        id: table
        boardTypeFilter: section.sectionModel !== null ? section.sectionModel.boardType : -1
        detectorTypeFilter: section.sectionModel !== null ? section.sectionModel.detector : -1
        readoutTypeFilter: section.sectionModel !== null ? section.sectionModel.readout : -1
        textFilter: searchField.text
    }
    Connections {
        target: section.filtered
        function onSizeChanged() {
            section.selectCameraRow()
        }
    }
    Component.onCompleted: selectCameraRow()

    RowLayout {
        objectName: "pickedNames"
        visible: section.ready
        spacing: 8
        Repeater {
            model: [{title: qsTr("Board Set"), key: "boardSetName"}, {title: qsTr("Detector"), key: "detectorTypeName"},
                    {title: qsTr("ROIC"), key: "roicTypeName"}]
            Rectangle {
                id: box
                required property var modelData
                implicitWidth: 200
                implicitHeight: 48
                // Three boxes side by side fit the list's width.
                Layout.preferredWidth: Math.min(implicitWidth, (list.width - 16) / 3)
                color: "#22222b"
                border.color: "#48484F"
                radius: 4
                Column {
                    anchors.centerIn: parent
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: box.modelData.title
                        font.pixelSize: 11
                        color: "#aaaaaa"
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: section.selectedRow !== null ? section.selectedRow[box.modelData.key] : ""
                    }
                }
            }
        }
    }

    RowLayout {
        spacing: 6
        Label {
            text: "\uf002"
            font.family: section.iconFamily
            font.pixelSize: 16
        }
        TextField {
            id: searchField
            objectName: "searchField"
            Layout.preferredWidth: 300
            enabled: section.ready
            placeholderText: qsTr("Search")
        }
    }

    // The header row and the rows, in the same columns.
    MfgModelListCells {
        objectName: "listHeader"
        height: 20
        availableWidth: list.width - 10
        texts: [qsTr("Model"), qsTr("Type"), qsTr("Subtype"), qsTr("Pleora Board"), qsTr("Wheel"), qsTr("Variant")]
    }
    ListView {
        id: list
        objectName: "modelList"
        Layout.fillWidth: true
        Layout.preferredHeight: 200
        clip: true
        model: section.filtered
        currentIndex: -1
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        delegate: Item {
            id: rowItem
            required property var modelData
            required property int index
            width: list.width
            height: 28
            // The current row's frame, drawn by the row itself so that it moves at once.
            Rectangle {
                anchors.fill: parent
                visible: rowItem.ListView.isCurrentItem
                color: "transparent"
                radius: 4
                border.width: 2
                border.color: section.accentColor
            }
            MfgModelListCells {
                anchors.fill: parent
                availableWidth: list.width - 10
                texts: [rowItem.modelData.name, section.codeText(rowItem.modelData.type, rowItem.modelData.typeName),
                        section.codeText(rowItem.modelData.subType, rowItem.modelData.subTypeName),
                        section.codeText(rowItem.modelData.pleoraBoard, rowItem.modelData.pleoraBoardName),
                        rowItem.modelData.filterWheelText,
                        section.codeText(rowItem.modelData.variant, rowItem.modelData.variantName)]
            }
            MouseArea {
                anchors.fill: parent
                onClicked: section.pickRow(rowItem.index)
            }
        }
    }

    RowLayout {
        spacing: 6
        Label {
            text: qsTr("Serial:")
        }
        TextField {
            id: serialField
            objectName: "serialField"
            Layout.preferredWidth: 300
            text: section.sectionModel !== null ? section.sectionModel.serial : ""
            onTextEdited: {
                if (section.sectionModel !== null)
                    section.sectionModel.serial = text
            }
        }
    }
    Button {
        objectName: "applyButton"
        Layout.preferredWidth: 300
        text: qsTr("Apply")
        enabled: section.sectionModel !== null && section.sectionModel.selectedFilteredIndex >= 0 && section.rowCount > 0
        onClicked: section.sectionModel.applyCameraSettings()
    }
}

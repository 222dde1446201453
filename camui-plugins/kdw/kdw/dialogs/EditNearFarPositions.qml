// The nearest and farthest focus positions of both fields of view of a two-position lens.
// `tabModel` is the Setup tab's model. Every position must lie in the lens's full focus range,
// and per field of view the nearest position must come before the farthest in the direction the
// encoder counts (near <= far when its values grow from near to far, near >= far otherwise).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog

    property var tabModel: null
    property var scrollParent: null

    readonly property bool ascending: tabModel ? tabModel.focusEncoderHasAscendingValuesNearToFar : true
    readonly property int rangeMinimum: tabModel ? tabModel.fullRangeFocusMinimum : 0
    readonly property int rangeMaximum: tabModel ? tabModel.fullRangeFocusMaximum : 0
    readonly property alias narrowNearField: narrowNearField
    readonly property alias narrowFarField: narrowFarField
    readonly property alias wideNearField: wideNearField
    readonly property alias wideFarField: wideFarField

    function ordered(nearText, farText) {
        var nearValue = parseInt(nearText, 10)
        var farValue = parseInt(farText, 10)
        return ascending ? nearValue <= farValue : nearValue >= farValue
    }
    readonly property bool inputValid: narrowNearField.acceptableInput && narrowFarField.acceptableInput
                                       && wideNearField.acceptableInput && wideFarField.acceptableInput
                                       && ordered(narrowNearField.text, narrowFarField.text)
                                       && ordered(wideNearField.text, wideFarField.text)

    title: qsTr("Edit Nearest/Farthest Positions")
    width: 360
    modal: true
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        if (!tabModel)
            return
        narrowNearField.text = String(tabModel.narrowNearFocusPosition)
        narrowFarField.text = String(tabModel.narrowFarFocusPosition)
        wideNearField.text = String(tabModel.wideNearFocusPosition)
        wideFarField.text = String(tabModel.wideFarFocusPosition)
    }
    onAccepted: {
        if (tabModel)
            tabModel.setNarrowWideNearFarPositions(parseInt(narrowNearField.text, 10),
                                                   parseInt(narrowFarField.text, 10),
                                                   parseInt(wideNearField.text, 10),
                                                   parseInt(wideFarField.text, 10))
    }

    component PositionField: TextField {
        id: positionField
        property int rangeBottom: 0
        property int rangeTop: 0
        Layout.preferredWidth: 90
        horizontalAlignment: TextInput.AlignHCenter
        selectByMouse: true
        validator: IntValidator { bottom: positionField.rangeBottom; top: positionField.rangeTop }
        color: acceptableInput ? "white" : "#ff6666"
    }

    ColumnLayout {
        anchors.fill: parent
        GridLayout {
            columns: 2
            Label { text: qsTr("Current Position:") }
            Label {
                objectName: "currentPositionLabel"
                text: dialog.tabModel ? String(dialog.tabModel.selectedFocusPosition) : ""
            }
            Label { text: qsTr("Full Range (Near to Far):") }
            Label {
                objectName: "fullRangeLabel"
                text: dialog.ascending ? dialog.rangeMinimum + " - " + dialog.rangeMaximum
                                       : dialog.rangeMaximum + " - " + dialog.rangeMinimum
            }
            Label {
                text: qsTr("Narrow Field Of View")
                font.bold: true
                Layout.columnSpan: 2
                Layout.topMargin: 6
            }
            Label { text: qsTr("Nearest:") }
            PositionField {
                id: narrowNearField
                objectName: "narrowNearField"
                rangeBottom: dialog.rangeMinimum
                rangeTop: dialog.rangeMaximum
            }
            Label { text: qsTr("Farthest:") }
            PositionField {
                id: narrowFarField
                objectName: "narrowFarField"
                rangeBottom: dialog.rangeMinimum
                rangeTop: dialog.rangeMaximum
            }
            Label {
                text: qsTr("Wide Field Of View")
                font.bold: true
                Layout.columnSpan: 2
                Layout.topMargin: 6
            }
            Label { text: qsTr("Nearest:") }
            PositionField {
                id: wideNearField
                objectName: "wideNearField"
                rangeBottom: dialog.rangeMinimum
                rangeTop: dialog.rangeMaximum
            }
            Label { text: qsTr("Farthest:") }
            PositionField {
                id: wideFarField
                objectName: "wideFarField"
                rangeBottom: dialog.rangeMinimum
                rangeTop: dialog.rangeMaximum
            }
        }
        RowLayout {
            Layout.topMargin: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "okButton"
                text: qsTr("OK")
                enabled: dialog.inputValid
                onClicked: dialog.accept()
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
        }
    }
}

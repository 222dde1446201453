// The camera clock's dialog: the camera's date and time in fields the user edits, "Set" to write
// them into the camera, "Get" to read the camera's time again over any edits, and a button that
// gives the camera the computer's time. Every opening reads the camera's clock.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Dialog {
    id: dialog
    // The camera model's AdjustTimeModel.
    property var timeModel: null
    title: qsTr("Adjust Time")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent

    // The fields show the camera's time again, edited or not.
    function showTime() {
        var time = timeModel !== null ? timeModel.cameraTime : undefined
        var hasTime = time !== undefined && time !== null && !isNaN(time.getTime())
        monthBox.currentIndex = hasTime ? time.getMonth() : -1
        dayField.text = hasTime ? time.getDate() : ""
        yearField.text = hasTime ? time.getFullYear() : ""
        hourField.text = hasTime ? time.getHours() : ""
        minuteField.text = hasTime ? time.getMinutes() : ""
        secondField.text = hasTime ? time.getSeconds() : ""
    }
    // The local date-time of the fields, 0 ms; invalid when a field holds no number.
    function enteredTime() {
        return new Date(parseInt(yearField.text, 10), monthBox.currentIndex, parseInt(dayField.text, 10),
                        parseInt(hourField.text, 10), parseInt(minuteField.text, 10),
                        parseInt(secondField.text, 10), 0)
    }

    onVisibleChanged: {
        if (visible && timeModel !== null) {
            showTime()
            timeModel.refresh()
        }
    }
    Connections {
        target: dialog.timeModel
        // Also when the time is unchanged ("Get", or a refused write).
        function onCameraTimeChanged() { dialog.showTime() }
    }

    GridLayout {
        columns: 6
        columnSpacing: 8

        ComboBox {
            id: monthBox
            objectName: "monthBox"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            model: [qsTr("January"), qsTr("February"), qsTr("March"), qsTr("April"), qsTr("May"), qsTr("June"),
                qsTr("July"), qsTr("August"), qsTr("September"), qsTr("October"), qsTr("November"),
                qsTr("December")]
        }
        Label { text: qsTr("day") }
        TextField {
            id: dayField
            objectName: "dayField"
            placeholderText: "DD"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.preferredWidth: 64
        }
        Label { text: qsTr("year") }
        TextField {
            id: yearField
            objectName: "yearField"
            placeholderText: "YYYY"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.preferredWidth: 64
        }
        Label { text: qsTr("hour") }
        TextField {
            id: hourField
            objectName: "hourField"
            placeholderText: "HH"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.preferredWidth: 64
        }
        Label { text: qsTr("minute") }
        TextField {
            id: minuteField
            objectName: "minuteField"
            placeholderText: "MM"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.preferredWidth: 64
        }
        Label { text: qsTr("second") }
        TextField {
            id: secondField
            objectName: "secondField"
            placeholderText: "SS"
            inputMethodHints: Qt.ImhDigitsOnly
            Layout.preferredWidth: 64
        }
        Button {
            objectName: "syncButton"
            Layout.columnSpan: 6
            Layout.fillWidth: true
            text: qsTr("Sync camera time to PC time")
            onClicked: dialog.timeModel.syncCameraTimeToPC()
        }
    }

    // The buttons right-aligned in the foot bar, in this order.
    footer: Rectangle {
        implicitHeight: 48
        color: "transparent"
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                objectName: "getButton"
                text: qsTr("Get")
                onClicked: dialog.timeModel.getCameraTime()
            }
            Button {
                objectName: "setButton"
                text: qsTr("Set")
                onClicked: {
                    var time = dialog.enteredTime()
                    // A field without a number makes no time; the fields show the camera's again.
                    if (isNaN(time.getTime()))
                        dialog.showTime()
                    else
                        dialog.timeModel.cameraTime = time
                }
            }
            Button {
                objectName: "closeButton"
                text: qsTr("Close")
                onClicked: dialog.close()
            }
        }
    }
}

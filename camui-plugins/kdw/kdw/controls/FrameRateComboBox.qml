// A combo box of texts that can be typed into (frame rates, integration times). Enter, or leaving
// the field with a changed text, takes the typed text as `currentText` and emits accepted(); the
// list opens below the control when it fits or there is more room below, else above.
import QtQuick 2.12
import QtQuick.Controls 2.12

FocusScope {
    id: combo

    property string editText: ""
    property string currentText: ""
    property bool editable: true
    property var model: []
    property int currentIndex: -1
    property bool showMaxOnFirstIndexText: false
    readonly property bool hovered: hoverArea.containsMouse || field.hovered
    property int rowHeight: 28
    // The host's icon font.
    // qmllint disable unqualified
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    readonly property alias popup: listPopup
    readonly property alias fadingIndicator: fadingIndicator

    signal accepted()
    signal activated(int index)

    implicitWidth: 120
    implicitHeight: 32

    onCurrentIndexChanged: {
        if (model && currentIndex >= 0 && currentIndex < model.length)
            currentText = String(model[currentIndex])
    }
    onModelChanged: {
        if (model && currentIndex >= 0 && currentIndex < model.length)
            currentText = String(model[currentIndex])
    }

    function accept() {
        currentText = field.text
        accepted()
    }
    // Where the list goes, in the control's coordinates: {y, height}.
    function listPlacement() {
        var window = combo.Window.window
        var wanted = (model ? model.length : 0) * rowHeight + 2
        var top = combo.mapToItem(null, 0, 0).y
        var roomAbove = Math.max(0, top)
        var roomBelow = Math.max(0, (window ? window.height : top + height + wanted) - top - height)
        if (wanted <= roomBelow || roomBelow >= roomAbove)
            return {y: height, height: Math.min(wanted, roomBelow)}
        var h = Math.min(wanted, roomAbove)
        return {y: -h, height: h}
    }
    function openList() {
        var placement = listPlacement()
        listPopup.y = placement.y
        listPopup.height = placement.height
        listPopup.open()
    }
    function showFadingIntWidthUpdatedIndicator() {
        fadingIndicator.start()
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        enabled: !combo.editable
        onClicked: combo.openList()
    }
    Rectangle {
        anchors.fill: parent
        color: "#1e1e1e"
        border.width: 1
        border.color: combo.hovered ? "#18aae2" : "#555555"
        radius: 2
    }
    TextField {
        id: field
        objectName: "field"
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        readOnly: !combo.editable
        enabled: combo.editable
        text: combo.editable ? combo.editText : combo.currentText
        background: Item {}
        onAccepted: combo.accept()
        onActiveFocusChanged: {
            if (!activeFocus && combo.editable && text !== combo.currentText)
                combo.accept()
        }
    }
    Text {
        id: arrow
        objectName: "arrow"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        horizontalAlignment: Text.AlignHCenter
        text: "\uf0d7"
        font.family: combo.iconFamily
        font.pixelSize: 16
        color: "white"
        MouseArea {
            anchors.fill: parent
            onClicked: combo.openList()
        }
    }

    // The check and information marks that tell the user a typed value was adjusted.
    Item {
        id: fadingIndicator
        objectName: "fadingIndicator"
        anchors.left: parent.right
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: marks.width
        height: marks.height
        visible: false
        property color markColor: "white"

        function start() {
            fade.stop()
            markColor = "white"
            visible = true
            fade.start()
        }

        Row {
            id: marks
            spacing: 2
            Text { text: "\uf00c"; font.family: combo.iconFamily; color: fadingIndicator.markColor }
            Text { text: "\uf05a"; font.family: combo.iconFamily; color: fadingIndicator.markColor }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            ToolTip.visible: containsMouse
            ToolTip.text: qsTr("The integration time has been updated. It may have been adjusted to the nearest valid value.")
            onEntered: {
                fade.stop()
                fadingIndicator.markColor = "white"
            }
            onExited: fadingIndicator.start()
        }

        SequentialAnimation {
            id: fade
            PauseAnimation { duration: 1500 }
            ColorAnimation { target: fadingIndicator; property: "markColor"; to: "#666666"; duration: 1100 }
            PauseAnimation { duration: 4000 }
            ColorAnimation { target: fadingIndicator; property: "markColor"; to: "transparent"; duration: 600 }
            PropertyAction { target: fadingIndicator; property: "visible"; value: false }
        }
    }

    Popup {
        id: listPopup
        objectName: "listPopup"
        x: 0
        width: combo.width
        padding: 1
        background: Rectangle { color: "#1e1e1e"; border.color: "#555555" }

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: combo.model
            // What the rows need of the control.
            readonly property int rowHeight: combo.rowHeight
            readonly property int current: combo.currentIndex
            readonly property bool showMax: combo.showMaxOnFirstIndexText
            function choose(index, text) {
                combo.currentText = text
                combo.activated(index)
                listPopup.close()
            }
            delegate: ItemDelegate {
                id: entry
                required property int index
                required property var modelData
                // The list with the values the rows need of the control.
                readonly property var view: ListView.view
                width: entry.view.width
                height: entry.view.rowHeight
                text: String(entry.modelData)
                onClicked: entry.view.choose(entry.index, String(entry.modelData))
                Rectangle {
                    width: 4
                    height: parent.height
                    color: "#1780EC"
                    visible: entry.index === entry.view.current
                }
                MaxFrameRateIcon {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    scale: 0.7
                    visible: entry.view.showMax && entry.index === 0
                }
            }
        }
    }
}

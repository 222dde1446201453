// The header of a collapsible panel. It only reports clicks: the panel decides what expanding
// means (refresh its model first, then flip `sectionExpanded`). While `sectionLoading` is set a
// busy indicator runs below the header.
import QtQuick 2.12
import QtQuick.Controls 2.12

Item {
    id: header

    signal clicked()
    signal refreshSection()

    property int buttonHeight: 36
    property bool sectionExpanded: false
    property string sectionTitle: ""
    property bool sectionLoading: false
    property color outlineColor: "#555555"
    property color bkCollapsedColor: "transparent"
    property color bkExpandedColor: "#222222"
    property color bkHoveredColor: "#333333"
    property color accentColor: "#18aae2"
    // The host's icon font.
    // qmllint disable unqualified
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified

    implicitWidth: 300
    implicitHeight: sectionLoading ? buttonHeight * 2 + 5 : buttonHeight

    Rectangle {
        id: headerButton
        objectName: "headerButton"
        x: 0
        y: 0
        width: header.sectionExpanded ? header.width - refreshButton.width - 5 : header.width
        height: header.buttonHeight
        radius: 6
        color: headerArea.containsMouse ? header.bkHoveredColor
                                        : (header.sectionExpanded ? header.bkExpandedColor : header.bkCollapsedColor)
        border.width: 1
        border.color: headerArea.containsMouse ? "white" : header.outlineColor

        Rectangle {
            id: caretSquare
            width: header.buttonHeight
            height: header.buttonHeight
            radius: 6
            color: headerArea.containsMouse ? header.accentColor : "transparent"

            Text {
                anchors.centerIn: parent
                text: header.sectionExpanded ? "\uf0d7" : "\uf0da"
                font.family: header.iconFamily
                font.pixelSize: 22
                color: "white"
            }
        }
        Label {
            anchors.left: caretSquare.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: header.sectionTitle
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        MouseArea {
            id: headerArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: header.clicked()
        }
    }

    Button {
        id: refreshButton
        objectName: "refreshButton"
        anchors.right: parent.right
        y: 0
        width: header.buttonHeight
        height: header.buttonHeight
        visible: header.sectionExpanded
        text: "\uf021"
        font.family: header.iconFamily
        font.pixelSize: 22
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: qsTr("Refresh Section")
        onClicked: header.refreshSection()
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: header.buttonHeight + 5
        height: header.buttonHeight
        width: header.buttonHeight
        running: header.sectionLoading
        visible: running
    }
}

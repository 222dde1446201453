// A modal dialog that searches for cameras each time it is about to show, lists them with the
// selected camera's comm parameters, and is accepted to connect the selected camera.
import QtQuick
import QtQuick.Controls
import Vurkware.tyxcamui 1.0

Dialog {
    id: dialog

    property CameraFinderModel cameraFinder: CameraFinderModel {}
    readonly property bool scanning: cameraFinder.scanning
    readonly property int cameraCount: cameraFinder.cameras.count
    property var camera: scanning || list.currentIndex < 0 || list.currentIndex >= cameraCount ? null
                                                                                                : cameraFinder.cameras.at(list.currentIndex)
    // The family of the icon font, which holds the camera glyph: the library's own, loaded from its
    // resources, so that the view looks the same in every host; a host may name another.
    property string iconFontFamily: iconFont.name
    FontLoader {
        id: iconFont
        source: "qrc:/tyxcamui/fonts/fontawesome-webfont.ttf"
    }

    title: "Find Camera"
    modal: true
    closePolicy: Popup.CloseOnEscape
    x: 32
    y: 32
    width: parent ? parent.width - 64 : 400
    height: parent ? parent.height - 64 : 300
    padding: 1

    onAboutToShow: cameraFinder.scan()

    contentItem: Item {
        // Column headers over the two lists.
        Label {
            id: camerasHeader
            objectName: "camerasHeader"
            x: 8
            width: parent.width / 2 - 16
            height: 32
            verticalAlignment: Text.AlignVCenter
            font.bold: true
            text: "Found Cameras"
        }
        Label {
            objectName: "parametersHeader"
            x: parent.width / 2 + 8
            width: parent.width / 2 - 16
            height: 32
            verticalAlignment: Text.AlignVCenter
            font.bold: true
            text: "Parameters"
        }
        ListView {
            id: list
            objectName: "cameraList"
            y: camerasHeader.height
            width: parent.width / 2
            height: parent.height - buttons.height - buttons.anchors.margins - y
            clip: true
            model: dialog.cameraFinder.cameras
            delegate: Rectangle {
                id: row
                property var camera: modelData
                width: ListView.view.width
                height: 40
                color: ListView.isCurrentItem ? "#22222B" : (mouse.containsMouse ? "#48484F" : "transparent")
                // Light text on the dark highlight and hover colours, the dialog's own elsewhere.
                readonly property color textColor: ListView.isCurrentItem || mouse.containsMouse ? "#FFFFFF"
                                                                                                 : dialog.palette.windowText
                Item {
                    id: iconCell
                    width: 40
                    height: 40
                    Rectangle { visible: !row.camera.canConnect; width: 4; height: parent.height; color: "#ff6a00" }
                    Image {
                        anchors.centerIn: parent
                        visible: row.camera.iconExists
                        width: 32
                        height: 32
                        source: row.camera.iconExists ? row.camera.icon : ""
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !row.camera.iconExists
                        text: "\uF030"
                        color: row.textColor
                        font.family: dialog.iconFontFamily
                        font.pixelSize: 24
                    }
                }
                Text {
                    anchors.left: iconCell.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    elide: Text.ElideRight
                    color: row.textColor
                    text: row.camera.identity + " (" + row.camera.comm.baseType + ")"
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: list.currentIndex = index
                }
                ToolTip.visible: mouse.containsMouse && !row.camera.canConnect
                ToolTip.text: row.camera.errorMessage
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 8
                visible: dialog.cameraCount === 0
                Text {
                    objectName: "listStatus"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.bold: !dialog.scanning
                    text: dialog.scanning ? "Scanning..." : "No cameras found"
                }
                // What to try after a search that found nothing.
                Text {
                    objectName: "listHint"
                    width: parent.width
                    visible: !dialog.scanning && dialog.cameraFinder.scanned
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Check that the camera is switched on and connected to this computer, then press Scan to search again."
                }
            }
        }
        ListView {
            id: parameters
            objectName: "parameterList"
            visible: !dialog.scanning
            x: parent.width / 2
            y: camerasHeader.height
            width: parent.width / 2
            height: list.height
            clip: true
            model: dialog.camera ? dialog.camera.comm.parameters : null
            delegate: Item {
                property var parameter: modelData
                width: ListView.view.width
                height: 40
                // 8 pixels in from either side, in line with the column's header.
                Text { x: 8; width: parent.width / 2 - 8; anchors.verticalCenter: parent.verticalCenter; text: parameter.name }
                Loader {
                    x: parent.width / 2
                    width: parent.width / 2 - 8
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: !parameter.isWritable ? plainValue
                                     : (parameter.hasAllowedValues ? choiceValue : textValue)
                    Component {
                        id: plainValue
                        Text { text: parameter.value; textFormat: Text.PlainText }
                    }
                    Component {
                        id: textValue
                        TextField { text: parameter.value; onEditingFinished: parameter.value = text }
                    }
                    Component {
                        id: choiceValue
                        ComboBox {
                            model: parameter.allowedValues
                            currentIndex: parameter.valueIndex
                            onActivated: index => parameter.valueIndex = index
                            delegate: ItemDelegate {
                                width: ListView.view ? ListView.view.width : 0
                                contentItem: Text { text: modelData; textFormat: Text.PlainText }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "parameterStatus"
                anchors.centerIn: parent
                visible: parameters.count === 0
                text: dialog.camera ? "No properties" : "No camera selected"
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.margins: 8
            spacing: 8
            Button { objectName: "scanButton"; text: "Scan"; enabled: !dialog.scanning; onClicked: dialog.cameraFinder.scan() }
            Button { objectName: "connectButton"; text: "Connect"; enabled: dialog.camera !== null && dialog.camera.canConnect; onClicked: dialog.accept() }
            Button { objectName: "cancelButton"; text: "Cancel"; onClicked: dialog.reject() }
        }
    }
}

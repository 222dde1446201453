// The colour picker of the video overlay: the camera's 256-entry overlay palette as a grid of 32
// columns and 8 rows. Entry 0 means no colour and is never offered (the overlay's "Transparent"
// choice stands for it); its cell stays empty so that every entry keeps its place. The entry at
// `selectedIndex` is marked; a click on an entry makes it the selection and closes the popup.
pragma ComponentBehavior: Bound
import QtQuick 2.12
import QtQuick.Controls 2.12

Popup {
    id: picker

    property int selectedIndex: 0

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    readonly property var entries: camera && camera.overlaySettings ? camera.overlaySettings.videoPaletteStringList
                                                                    : []

    width: 630
    height: 180
    margins: 0
    padding: 0
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: "#444444"
    }

    Grid {
        objectName: "paletteGrid"
        anchors.centerIn: parent
        columns: 32
        rows: 8
        spacing: 1

        Repeater {
            model: picker.entries
            // The cell keeps its place when its entry is not offered.
            Item {
                id: cell
                required property int index
                required property string modelData
                width: 18
                height: 18

                AbstractButton {
                    id: swatch
                    objectName: "paletteEntry" + cell.index
                    anchors.fill: parent
                    visible: cell.index !== 0
                    hoverEnabled: true
                    onClicked: {
                        picker.selectedIndex = cell.index
                        picker.close()
                    }
                    background: Rectangle {
                        color: cell.modelData
                        border.width: 1
                        border.color: swatch.hovered ? "black" : "white"

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 1
                            color: cell.modelData
                            border.width: 1
                            border.color: swatch.hovered ? "white" : cell.modelData

                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                color: cell.modelData
                                border.width: 1
                                border.color: swatch.hovered ? "black" : cell.modelData
                            }
                        }
                    }
                    contentItem: Item {
                        Rectangle {
                            objectName: "selectionMark"
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            visible: cell.index === picker.selectedIndex
                            color: "black"
                            border.width: 1
                            border.color: "white"

                            Text {
                                anchors.centerIn: parent
                                text: "\uf14a"
                                color: "white"
                                font.family: picker.iconFamily
                                font.pixelSize: 10
                            }
                        }
                    }
                }
            }
        }
    }
}

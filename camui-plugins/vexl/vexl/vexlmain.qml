// The Vexl camera panel. The host's loader gives it the camera's model as `cameraModel`; a host
// that publishes `standaloneModel` (the camera panel program) puts it into stand-alone mode, in
// which the tool bar offers connect, disconnect and the camera-kind choice.
import QtQuick 2.7
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.3
import Vurkware.tyx.cam.ui.vexl 1.0
import "../tyxcamui/controls"

Item {
    id: root

    readonly property var standalone: typeof standaloneModel !== "undefined" && standaloneModel !== null
                                      ? standaloneModel : null
    readonly property bool standaloneMode: standalone !== null
    readonly property var model: typeof cameraModel !== "undefined" ? cameraModel : null

    implicitWidth: 320
    width: parent ? parent.width : 320
    implicitHeight: Math.min(content.implicitHeight, 321)
    height: implicitHeight

    FontLoader {
        id: awesome
        source: "qrc:/fonts/fontawesome-webfont.ttf"
    }

    ColumnLayout {
        id: content
        width: parent.width
        spacing: 0

        ToolBar {
            id: toolBar
            objectName: "toolBar"
            visible: root.standaloneMode
            Layout.fillWidth: true
            Layout.preferredHeight: 40

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ToolButton {
                    objectName: "connectButton"
                    enabled: root.standaloneMode && !standaloneModel.connected
                    checked: finderPopup.visible
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf030"
                    onClicked: {
                        standaloneModel.cameraFinder.enableEmulators = true
                        finderPopup.open()
                    }
                }
                ToolButton {
                    objectName: "disconnectButton"
                    enabled: root.standaloneMode && standaloneModel.connected
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf127"
                    onClicked: standaloneModel.disconnect()
                }
                ToolButton {
                    objectName: "kindButton"
                    visible: root.standaloneMode && standaloneModel.canSelectController
                    enabled: visible
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf013"
                    onClicked: kindPopup.open()
                }
                TabBar {
                    Layout.fillWidth: true
                    TabButton {
                        text: qsTr("Setup")
                    }
                }
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(setupPage.implicitHeight + 16, 321 - (toolBar.visible ? 40 : 0))
            padding: 8
            clip: true
            background: Rectangle {
                color: "#111111"
                border.width: 1
                border.color: "#22222b"
            }

            ColumnLayout {
                id: setupPage
                objectName: "setupPage"
                width: scroll.availableWidth
                spacing: 4

                RowLayout {
                    ComboBox {
                        objectName: "rangeBox"
                        Layout.fillWidth: true
                        model: root.model ? root.model.ranges : []
                        currentIndex: root.model ? root.model.rangeIndex : -1
                        onActivated: function (index) { root.model.rangeIndex = index }
                    }
                    ComboBox {
                        objectName: "frameRateBox"
                        Layout.preferredWidth: 100
                        model: root.model ? root.model.frameRates.map(function (rate) { return rate.toFixed(2) }) : []
                        currentIndex: root.model ? root.model.frameRateIndex : -1
                        onActivated: function (index) { root.model.frameRateIndex = index }
                    }
                }
                RowLayout {
                    Label {
                        text: qsTr("Sync Mode")
                    }
                    ComboBox {
                        objectName: "syncModeBox"
                        Layout.fillWidth: true
                        model: root.model ? root.model.syncModes : []
                        currentIndex: root.model ? root.model.syncModeIndex : -1
                        onActivated: function (index) { root.model.syncModeIndex = index }
                    }
                }
                RowLayout {
                    CheckBox {
                        objectName: "autoNucBox"
                        text: qsTr("Auto Nuc")
                        checked: root.model ? root.model.autoNuc : false
                        onCheckedChanged: {
                            if (root.model && checked !== root.model.autoNuc)
                                root.model.autoNuc = checked
                        }
                    }
                    Button {
                        objectName: "updateButton"
                        text: qsTr("Update")
                        onClicked: root.model.updateCorrection()
                    }
                }
            }
        }
    }

    CameraFinderPopup {
        id: finderPopup
        x: 0
        y: 40
        cameraFinder: root.standaloneMode ? standaloneModel.cameraFinder : null
        configDir: root.standaloneMode ? standaloneModel.configDir : ""
        iconFontFamily: awesome.name
        onConnect: function (camera) { standaloneModel.connect(camera) }
    }

    Popup {
        id: kindPopup
        x: 80
        y: 40
        width: 200
        height: 56
        padding: 8
        ComboBox {
            anchors.fill: parent
            model: root.standaloneMode ? standaloneModel.controllerDisplayNames : []
            currentIndex: root.standaloneMode ? standaloneModel.controllerIndex : -1
            enabled: root.standaloneMode && !standaloneModel.connected
            onActivated: function (index) { standaloneModel.controllerIndex = index }
        }
    }
}

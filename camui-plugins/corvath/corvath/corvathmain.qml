// The Corvath camera panel. The host's loader gives it the camera's model as `cameraModel`; a host
// that publishes `standaloneModel` (the camera panel program) puts it into stand-alone mode, in
// which the tool bar offers connect, disconnect and the camera-kind choice.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyx.cam.ui.corvath 1.0
import "../tyxcamui/controls"

Item {
    id: root

    readonly property var standalone: typeof standaloneModel !== "undefined" && standaloneModel !== null
                                      ? standaloneModel : null
    readonly property bool standaloneMode: standalone !== null
    readonly property bool standaloneConnected: standalone ? standalone.connected : false
    readonly property var cameraFinder: standalone ? standalone.cameraFinder : null
    readonly property string configDir: standalone ? standalone.configDir : ""
    readonly property bool canSelectController: standalone ? standalone.canSelectController : false
    readonly property var controllerDisplayNames: standalone ? standalone.controllerDisplayNames : []
    readonly property int controllerIndex: standalone ? standalone.controllerIndex : -1

    readonly property var model: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property var preset: model ? model.ps(0) : null
    readonly property bool hasDigitalIo: model !== null && (model.numInputs !== 0 || model.numOutputs !== 0)
    readonly property bool toolBarShown: standaloneMode || hasDigitalIo

    width: 400
    implicitWidth: 400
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
            visible: root.toolBarShown
            Layout.fillWidth: true
            Layout.preferredHeight: 40

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ToolButton {
                    id: connectButton
                    objectName: "connectButton"
                    visible: root.standaloneMode
                    enabled: !root.standaloneConnected
                    checkable: false
                    checked: finderPopup.visible
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf030"
                    onClicked: {
                        root.cameraFinder.enableEmulators = true
                        finderPopup.open()
                    }
                }
                ToolButton {
                    objectName: "disconnectButton"
                    visible: root.standaloneMode
                    enabled: root.standaloneConnected
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf127"
                    onClicked: root.standalone.disconnect()
                }
                ToolButton {
                    objectName: "kindButton"
                    visible: root.canSelectController
                    enabled: root.canSelectController
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    font.family: awesome.name
                    text: "\uf013"
                    onClicked: kindPopup.open()
                }
                TabBar {
                    id: tabs
                    objectName: "tabBar"
                    Layout.fillWidth: true
                    // Sized by the tool bar's row, not by its buttons, which take their widths from it.
                    implicitWidth: 0
                    TabButton {
                        text: qsTr("Setup")
                        width: root.hasDigitalIo ? tabs.width / 2 : tabs.width
                    }
                    TabButton {
                        objectName: "digitalIoTab"
                        text: qsTr("Digital I/O")
                        visible: root.hasDigitalIo
                        width: visible ? tabs.width / 2 : 0
                    }
                }
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(pages.implicitHeight + 16, 321 - (toolBar.visible ? 40 : 0))
            padding: 8
            clip: true
            background: Rectangle {
                color: "#111111"
                border.width: 1
                border.color: "#22222b"
            }

            StackLayout {
                id: pages
                width: scroll.availableWidth
                currentIndex: root.hasDigitalIo ? tabs.currentIndex : 0

                ColumnLayout {
                    id: setupPage
                    objectName: "setupPage"
                    spacing: 4

                    RowLayout {
                        ComboBox {
                            objectName: "dataModeBox"
                            visible: root.model !== null && root.model.dataModeStrings.length > 1
                            model: root.model ? root.model.dataModeStrings : []
                            currentIndex: root.model ? root.model.dataModeIndex : -1
                            onActivated: function (index) { root.model.dataModeIndex = index }
                        }
                        CheckBox {
                            objectName: "macroModeBox"
                            text: qsTr("Macro Mode")
                            visible: root.model !== null && root.model.macroModeSupported
                            enabled: root.model !== null && root.model.macroModeEditable
                            checked: root.model ? root.model.macroModeEnabled : false
                            onToggled: root.model.macroModeEnabled = checked
                        }
                    }
                    RowLayout {
                        ComboBox {
                            objectName: "calibrationBox"
                            Layout.fillWidth: true
                            model: root.model ? root.model.factoryCalibrationStrings : []
                            currentIndex: root.preset ? root.preset.activeFactoryCalibrationIndex : -1
                            onActivated: function (index) { root.preset.activeFactoryCalibrationIndex = index }
                        }
                        ComboBox {
                            id: frameRateBox
                            objectName: "frameRateBox"
                            Layout.preferredWidth: 100
                            editable: root.model !== null && root.model.canSetCustomFrameRate
                            model: root.preset ? root.preset.frameRates.map(function (rate) {
                                return root.model.safeConvertFloatToLocaleString(rate, 2)
                            }) : []
                            currentIndex: root.preset ? root.preset.frameRateIndex : -1
                            displayText: root.preset ? root.model.safeConvertFloatToLocaleString(root.preset.frameRate, 2) : ""
                            onActivated: function (index) { root.preset.frameRateIndex = index }
                            onAccepted: {
                                var rate = Number.fromLocaleString(Qt.locale(), editText)
                                if (!isNaN(rate))
                                    root.preset.frameRate = rate
                            }
                        }
                    }
                    RowLayout {
                        Label {
                            text: qsTr("Noise Reduction:")
                        }
                        ComboBox {
                            objectName: "noiseReductionBox"
                            model: root.model ? root.model.noiseReductionStrings : []
                            enabled: root.model !== null && root.model.noiseReductionSupported
                            currentIndex: root.model ? root.model.noiseReductionIndex : -1
                            onActivated: function (index) { root.model.noiseReductionIndex = index }
                        }
                        CheckBox {
                            objectName: "showGraphicsBox"
                            text: qsTr("Show Graphics")
                            enabled: root.model !== null && root.model.showGraphicsSupported
                            checked: root.model ? root.model.showGraphics : false
                            onToggled: root.model.showGraphics = checked
                        }
                    }
                    RowLayout {
                        CheckBox {
                            objectName: "autoNucBox"
                            text: qsTr("Auto Nuc")
                            checked: root.model ? root.model.autoNuc : false
                            onToggled: root.model.autoNuc = checked
                        }
                        Button {
                            objectName: "updateButton"
                            text: qsTr("Update")
                            onClicked: root.model.updateCorrection()
                        }
                    }
                    RowLayout {
                        objectName: "focusRow"
                        visible: root.model !== null && (root.model.focusNearFarSupported
                                                         || root.model.focusPlusMinusSupported
                                                         || root.model.focusAutoSupported)
                        Label {
                            text: qsTr("Focus:")
                        }
                        Button {
                            text: qsTr("Far")
                            Layout.preferredWidth: 40
                            enabled: root.model !== null && root.model.focusNearFarSupported
                            onClicked: root.model.focusFar()
                        }
                        Button {
                            text: "+"
                            Layout.preferredWidth: 40
                            enabled: root.model !== null && root.model.focusPlusMinusSupported
                            onPressed: root.model.focusPlus()
                            onReleased: root.model.focusStop()
                        }
                        Button {
                            text: qsTr("Auto")
                            Layout.preferredWidth: 40
                            enabled: root.model !== null && root.model.focusAutoSupported
                            onClicked: root.model.focusAuto()
                        }
                        Button {
                            text: "-"
                            Layout.preferredWidth: 40
                            enabled: root.model !== null && root.model.focusPlusMinusSupported
                            onPressed: root.model.focusMinus()
                            onReleased: root.model.focusStop()
                        }
                        Button {
                            text: qsTr("Near")
                            Layout.preferredWidth: 40
                            enabled: root.model !== null && root.model.focusNearFarSupported
                            onClicked: root.model.focusNear()
                        }
                    }
                    RowLayout {
                        objectName: "fovRow"
                        visible: root.model !== null && root.model.dualFovSupported
                        Label {
                            text: qsTr("Field of View:")
                        }
                        ComboBox {
                            model: [qsTr("Wide"), qsTr("Telephoto")]
                            currentIndex: root.model ? root.model.fovState : -1
                            onActivated: function (index) { root.model.fovState = index }
                        }
                    }
                    RowLayout {
                        objectName: "imageSizeRow"
                        visible: root.model !== null && root.model.canWindow
                        Label {
                            text: qsTr("Image Size:")
                        }
                        ComboBox {
                            model: root.model ? root.model.windowSizeStrings : []
                            currentIndex: root.model ? root.model.windowSizeIndex : -1
                            onActivated: function (index) { root.model.windowSizeIndex = index }
                        }
                    }
                    RowLayout {
                        objectName: "vbqRow"
                        visible: root.model !== null && root.model.vbqAlignmentSupported
                        Label {
                            text: qsTr("VBQ Alignment (m):")
                        }
                        Slider {
                            from: 0.2
                            to: 5.0
                            value: root.model ? root.model.vbqAlignment : 0.2
                            onMoved: root.model.vbqAlignment = value
                        }
                        TextField {
                            Layout.preferredWidth: 64
                            text: root.model ? root.model.vbqAlignment.toFixed(2) : ""
                            validator: DoubleValidator {
                                bottom: 0.2
                                top: 5.0
                            }
                            onAccepted: root.model.vbqAlignment = Number.fromLocaleString(Qt.locale(), text)
                        }
                    }
                }

                GridLayout {
                    id: ioPage
                    objectName: "digitalIoPage"
                    columns: 2

                    Label {
                        text: qsTr("Digital In 1:")
                        visible: root.model !== null && root.model.numInputs >= 1
                    }
                    ComboBox {
                        visible: root.model !== null && root.model.numInputs >= 1
                        model: root.model ? root.model.inputOptions(0) : []
                        currentIndex: root.model ? root.model.inputOptionIndex(0) : -1
                        onActivated: function (index) { root.model.setInputOptionIndex(0, index) }
                    }
                    Label {
                        text: qsTr("Digital In 2:")
                        visible: root.model !== null && root.model.numInputs >= 2
                    }
                    ComboBox {
                        visible: root.model !== null && root.model.numInputs >= 2
                        model: root.model ? root.model.inputOptions(1) : []
                        currentIndex: root.model ? root.model.inputOptionIndex(1) : -1
                        onActivated: function (index) { root.model.setInputOptionIndex(1, index) }
                    }
                    Label {
                        text: qsTr("Digital Out 1:")
                        visible: root.model !== null && root.model.numOutputs >= 1
                    }
                    ComboBox {
                        visible: root.model !== null && root.model.numOutputs >= 1
                        model: root.model ? root.model.outputOptions(0) : []
                        currentIndex: root.model ? root.model.outputOptionIndex(0) : -1
                        onActivated: function (index) { root.model.setOutputOptionIndex(0, index) }
                    }
                    Label {
                        text: qsTr("Digital Out 2:")
                        visible: root.model !== null && root.model.numOutputs >= 2
                    }
                    ComboBox {
                        visible: root.model !== null && root.model.numOutputs >= 2
                        model: root.model ? root.model.outputOptions(1) : []
                        currentIndex: root.model ? root.model.outputOptionIndex(1) : -1
                        onActivated: function (index) { root.model.setOutputOptionIndex(1, index) }
                    }
                }
            }
        }
    }

    CameraFinderPopup {
        id: finderPopup
        x: 0
        y: 40
        cameraFinder: root.cameraFinder
        configDir: root.configDir
        iconFontFamily: awesome.name
        onConnect: function (camera) { root.standalone.connect(camera) }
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
            model: root.controllerDisplayNames
            currentIndex: root.controllerIndex
            enabled: !root.standaloneConnected
            onActivated: function (index) { root.standalone.controllerIndex = index }
        }
    }
}

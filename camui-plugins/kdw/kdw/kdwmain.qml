// The Kdw camera view that a hosting window loads for a connected Kdw camera. The host gives it
// `cameraModel` (always), `standaloneModel` (only the stand-alone camera application, which
// switches on the connect, disconnect and controller controls), optionally the hot-key code
// `refreshCamPanelHotkey`, and the icon font as `fontAwesome`.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import "controls"
import "dialogs"
import "../tyxcamui/controls"

Item {
    id: root

    width: 640
    height: 480
    implicitWidth: 640
    implicitHeight: 480
    enabled: cameraStateExists() && !root.camera.cameraState.loading && !fakeOverlay.visible

    readonly property color vurkBlue: "#002f86"
    readonly property color vurkSecondaryCoolGray: "#555859"
    readonly property color vurkSecondaryGold: "#ffa300"
    readonly property color vurkAccentBlue: "#18aae2"
    readonly property color vurkAccentOrange: "#ff6a00"
    readonly property color vurkAccentGreen: "#8dc63f"
    readonly property color vurkAccentCoolGray: "#d2cfcd"
    readonly property color pyrroxAccentGreen: "#00ff00"
    readonly property color pyrroxAccentRed: "#ff0000"
    readonly property color pyrroxAccentDestructiveButtonBackground: "#ff6666"
    readonly property color cameraBarBackgroundColor: "#272727"
    readonly property color cameraBarForegroundColor: "#cccccc"
    readonly property color rectangleOutlineColor: "#333333"

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property var standalone: typeof standaloneModel !== "undefined" ? standaloneModel : null
    readonly property var hotkey: typeof refreshCamPanelHotkey !== "undefined" ? refreshCamPanelHotkey : undefined
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    readonly property bool hasStandalone: standalone !== null && standalone !== undefined
    readonly property var cameraState: cameraStateExists() ? root.camera.cameraState : null
    readonly property bool hasSsd: capabilitiesModelExists() && root.camera.cameraCapabilitiesModel.hasSsd
    readonly property bool hasFilterWheel: capabilitiesModelExists()
                                           && root.camera.cameraCapabilitiesModel.hasFilterWheel
    readonly property bool manufacturingMode: cameraModelExists() && root.camera.manufacturingMode
    readonly property int visibleTabCount: 5 + (hasSsd ? 1 : 0) + (manufacturingMode ? 1 : 0)
    readonly property alias tabBar: tabBar
    readonly property alias configPopup: configPopup
    readonly property alias refreshIndicator: refreshIndicator
    readonly property alias ssdBanner: ssdBanner
    readonly property alias connectionErrorDialog: connectionErrorDialog

    function cameraModelExists() {
        return camera !== null && camera !== undefined
    }
    function safeGetConnected() {
        return cameraModelExists() && root.camera.connected
    }
    function cameraStateExists() {
        return cameraModelExists() && root.camera.cameraState !== null && root.camera.cameraState !== undefined
    }
    function capabilitiesModelExists() {
        return cameraModelExists() && root.camera.cameraCapabilitiesModel !== null
               && root.camera.cameraCapabilitiesModel !== undefined
    }
    function setFakeOverlay(show) {
        fakeOverlay.visible = show
    }
    // A value of the camera state model, or fallback where the model does not offer it yet.
    function stateValue(name, fallback) {
        if (!cameraState || cameraState[name] === undefined)
            return fallback
        return cameraState[name]
    }
    function callState(name) {
        if (cameraState && typeof cameraState[name] === "function")
            cameraState[name]()
    }
    function openStateDialog(mode) {
        callState("refresh")
        stateDlg.mode = mode
        stateDlg.parent = Overlay.overlay
        stateDlg.open()
    }
    function openOnOverlay(dialog) {
        dialog.parent = Overlay.overlay
        dialog.open()
    }
    function saveStateText() {
        var text = qsTr("Save State")
        var name = stateValue("currentStateName", "")
        if (!stateValue("refreshing", false) && name !== "")
            text += " (" + name + ")"
        return text
    }

    Component.onCompleted: {
        if (!cameraModelExists())
            console.assert(false, "camera model must not be null")
    }

    focus: true
    Keys.onPressed: function(event) {
        if (!hasStandalone && hotkey !== undefined && cameraModelExists()
                && root.camera.integrateModifiersIntoKey(event.modifiers, event.key) === hotkey) {
            refreshIndicator.start()
            root.camera.refreshAllVisible()
            event.accepted = true
            return
        }
        event.accepted = false
    }

    Shortcut {
        sequence: "Ctrl+Shift+M"
        enabled: root.visible
        onActivated: {
            if (root.cameraModelExists())
                root.camera.manufacturingMode = !root.camera.manufacturingMode
        }
    }

    Rectangle {
        id: toolBar
        objectName: "toolBar"
        width: parent.width
        height: 40
        color: root.cameraBarBackgroundColor

        Rectangle {
            id: ssdBanner
            objectName: "ssdBanner"
            anchors.fill: parent
            z: 10
            color: "#D35400"
            visible: false

            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                padding: 8
                text: qsTr("Playing back from SSD/Memory.")
            }
            Button {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Back to live")
                onClicked: {
                    if (root.cameraModelExists() && root.camera.ssdTabModel)
                        root.camera.ssdTabModel.stop()
                }
            }
        }

        Row {
            spacing: 0

            Button {
                id: connectButton
                objectName: "connectButton"
                width: 40
                height: 40
                visible: root.hasStandalone
                enabled: root.hasStandalone && !root.standalone.connected
                checkable: false
                checked: finderPopup.opened
                text: "\uf030"
                font.family: root.iconFamily
                font.pixelSize: 24
                onClicked: finderPopup.open()
            }
            Button {
                id: disconnectButton
                objectName: "disconnectButton"
                width: 40
                height: 40
                visible: root.hasStandalone
                enabled: root.hasStandalone && root.standalone.connected
                text: "\uf127"
                font.family: root.iconFamily
                font.pixelSize: 24
                onClicked: root.standalone.disconnect()
            }
            Button {
                id: configButton
                objectName: "configButton"
                width: 40
                height: 40
                checked: configPopup.opened
                text: "\uf0c9"
                font.family: root.iconFamily
                font.pixelSize: 24
                onClicked: configPopup.open()
            }
            TabBar {
                id: tabBar
                objectName: "tabBar"
                readonly property real buttonWidth: width / root.visibleTabCount
                width: root.width - configButton.width
                       - (connectButton.visible ? connectButton.width : 0)
                       - (disconnectButton.visible ? disconnectButton.width : 0)
                height: 40

                PageTabButton { objectName: "statusTabButton"; text: qsTr("Status"); width: tabBar.buttonWidth }
                PageTabButton { objectName: "setupTabButton"; text: qsTr("Setup"); width: tabBar.buttonWidth }
                PageTabButton { objectName: "correctionTabButton"; text: qsTr("Correction"); width: tabBar.buttonWidth }
                PageTabButton { objectName: "videoTabButton"; text: qsTr("Video"); width: tabBar.buttonWidth }
                PageTabButton { objectName: "advancedTabButton"; text: qsTr("Advanced"); width: tabBar.buttonWidth }
                PageTabButton {
                    objectName: "ssdTabButton"
                    text: qsTr("SSD")
                    visible: root.hasSsd
                    width: visible ? tabBar.buttonWidth : 0
                }
                PageTabButton {
                    objectName: "mfgTabButton"
                    text: qsTr("Mfg")
                    visible: root.manufacturingMode
                    width: visible ? tabBar.buttonWidth : 0
                }
            }
        }
    }

    StackLayout {
        id: tabStack
        objectName: "tabStack"
        anchors.top: toolBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        currentIndex: tabBar.currentIndex

        StatusTab {
            id: statusTab
            tabModel: root.cameraModelExists() ? root.camera.statusTabModel : null
            selected: visible
        }
        SetupTab {
            tabModel: root.cameraModelExists() ? root.camera.setupTabModel : null
            selected: visible
        }
        CorrectionTab {
            tabModel: root.cameraModelExists() ? root.camera.correctionTabModel : null
            selected: visible
            mainView: root
        }
        VideoTab {
            tabModel: root.cameraModelExists() ? root.camera.videoTabModel : null
            selected: visible
        }
        AdvancedTab {
            tabModel: root.cameraModelExists() ? root.camera.advancedTabModel : null
            selected: visible
        }
        SsdTab {
            tabModel: root.cameraModelExists() ? root.camera.ssdTabModel : null
            selected: visible
            banner: ssdBanner
            accentColor: root.vurkAccentBlue
        }
        MfgTab {
            tabModel: root.cameraModelExists() ? root.camera.mfgTabModel : null
            selected: visible
        }
    }

    CameraFinderPopup {
        id: finderPopup
        x: 0
        y: 40
        cameraFinder: root.hasStandalone ? root.standalone.cameraFinder : null
        configDir: root.hasStandalone ? root.standalone.configDir : ""
        iconFontFamily: root.iconFamily
        onConnect: function(camera) { root.standalone.connect(camera) }
    }

    // A button of the configuration menu; it closes `menu` when clicked.
    component ConfigButton: Button {
        id: configEntry
        property Popup menu: null
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        contentItem: Text {
            text: configEntry.text
            font: configEntry.font
            color: configEntry.highlighted || configEntry.hovered ? "#5AABFF" : "#FAFAFA"
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            fontSizeMode: Text.Fit
            minimumPixelSize: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: {
            if (configEntry.menu)
                configEntry.menu.close()
        }
    }

    Popup {
        id: configPopup
        objectName: "configPopup"
        x: configButton.x
        y: 40
        width: 280
        padding: 8
        background: Rectangle {
            color: "#111111"
            border.width: 1
            border.color: "#22222b"
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 3

            ComboBox {
                objectName: "controllerCombo"
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                visible: root.hasStandalone && root.standalone.canSelectController
                enabled: root.hasStandalone && !root.standalone.connected
                model: root.hasStandalone ? root.standalone.controllerDisplayNames : []
                currentIndex: root.hasStandalone ? root.standalone.controllerIndex : -1
                onActivated: function(index) { root.standalone.controllerIndex = index }
            }
            ConfigButton {
                menu: configPopup
                objectName: "saveStateButton"
                text: root.saveStateText()
                enabled: root.safeGetConnected() && root.stateValue("canSaveState", false)
                onClicked: root.callState("saveState")
            }
            ConfigButton {
                menu: configPopup
                objectName: "saveStateAsButton"
                text: qsTr("Save State As")
                enabled: root.safeGetConnected()
                onClicked: root.openStateDialog("save")
            }
            ConfigButton {
                menu: configPopup
                objectName: "loadStateButton"
                text: qsTr("Load State")
                enabled: root.safeGetConnected()
                onClicked: root.openStateDialog("load")
            }
            ConfigButton {
                menu: configPopup
                objectName: "manageStatesButton"
                text: qsTr("Manage States")
                enabled: root.safeGetConnected()
                onClicked: root.openStateDialog("manage")
            }
            ConfigButton {
                menu: configPopup
                objectName: "loadFactoryDefaultsButton"
                text: qsTr("Load Factory Defaults")
                enabled: root.safeGetConnected()
                onClicked: root.callState("loadFactoryDefaults")
            }
            ConfigButton {
                menu: configPopup
                objectName: "saveFactoryDefaultsButton"
                text: "Save Factory Defaults"
                visible: root.manufacturingMode
                enabled: root.safeGetConnected()
                onClicked: root.callState("saveFactoryDefaults")
            }
            ConfigButton {
                menu: configPopup
                objectName: "loadHardDefaultsButton"
                text: "Load Hard Defaults"
                visible: root.manufacturingMode
                enabled: root.safeGetConnected()
                onClicked: root.callState("loadHardDefaults")
            }
            ConfigButton {
                menu: configPopup
                objectName: "adjustTimeButton"
                text: qsTr("Adjust Time")
                enabled: root.safeGetConnected()
                onClicked: root.openOnOverlay(timeDlg)
            }
            ConfigButton {
                menu: configPopup
                objectName: "editFilterNamesButton"
                text: qsTr("Edit Filter Names")
                visible: root.hasFilterWheel
                enabled: root.safeGetConnected()
                onClicked: root.openOnOverlay(filterNamesDlg)
            }
            ConfigButton {
                menu: configPopup
                objectName: "aboutButton"
                text: qsTr("About")
                enabled: root.safeGetConnected()
                onClicked: root.openOnOverlay(aboutDlg)
            }
        }
    }

    CameraStateDialog {
        id: stateDlg
        objectName: "stateDialog"
        model: root.cameraState
    }
    NucListDialog {
        id: nucDlg
        objectName: "nucListDialog"
        model: root.cameraModelExists() ? root.camera.nucList : null
    }
    LoadNucOptionsDialog {
        id: loadNucOptionsDlg
        objectName: "loadNucOptionsDialog"
        model: root.cameraModelExists() ? root.camera.loadNucOptions : null
    }
    AdjustTimeDialog {
        id: timeDlg
        objectName: "timeDialog"
        timeModel: root.cameraModelExists() ? root.camera.adjustTime : null
    }
    EditFilterNamesDialog {
        id: filterNamesDlg
        objectName: "filterNamesDialog"
        model: root.cameraModelExists() ? root.camera.editFilterNamesModel : null
    }
    AboutDialog {
        id: aboutDlg
        objectName: "aboutDialog"
        aboutModel: root.cameraModelExists() ? root.camera.aboutModel : null
    }

    Dialog {
        id: connectionErrorDialog
        objectName: "connectionErrorDialog"
        anchors.centerIn: parent
        title: qsTr("Error")
        standardButtons: Dialog.Ok
        modal: true

        Label {
            text: qsTr("Failed to connect to the camera.")
        }
    }
    Connections {
        target: root.hasStandalone ? root.standalone : null
        ignoreUnknownSignals: true
        function onConnectingChanged() {
            if (!root.standalone.connecting && !root.standalone.connected)
                connectionErrorDialog.open()
        }
    }

    BusyIndicator {
        objectName: "busyIndicator"
        anchors.centerIn: parent
        running: root.hasStandalone ? (root.standalone.connecting || root.standalone.disconnecting)
                                    : (root.cameraStateExists()
                                       ? (root.stateValue("saving", false) || root.stateValue("loading", false))
                                       : true)
        visible: running
    }

    // Shown while the hot key's refresh starts: the tab stack is disabled until the mark fades.
    Rectangle {
        id: refreshIndicator
        objectName: "refreshIndicator"
        anchors.centerIn: parent
        width: 100
        height: 100
        radius: 10
        color: "#18aae2"
        border.width: 6
        border.color: "white"
        visible: false
        readonly property bool running: refreshSequence.running

        function start() {
            refreshSequence.restart()
        }

        Text {
            anchors.centerIn: parent
            text: "\uf021"
            font.family: root.iconFamily
            font.pixelSize: 80
            color: "white"
        }
        SequentialAnimation {
            id: refreshSequence
            PropertyAction { target: tabStack; property: "enabled"; value: false }
            PropertyAction { target: refreshIndicator; property: "opacity"; value: 1.0 }
            PropertyAction { target: refreshIndicator; property: "visible"; value: true }
            NumberAnimation {
                target: refreshIndicator
                property: "opacity"
                from: 1.0
                to: 0.0
                duration: 700
                easing.type: Easing.InQuad
            }
            PropertyAction { target: refreshIndicator; property: "visible"; value: false }
            PropertyAction { target: tabStack; property: "enabled"; value: true }
        }
    }

    Rectangle {
        id: fakeOverlay
        objectName: "fakeOverlay"
        anchors.fill: parent
        z: 10
        color: "#dd333333"
        visible: false
    }
}

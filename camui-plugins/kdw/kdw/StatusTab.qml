// The status tab of the camera view: a read-only list of what the camera reports. `tabModel` is the
// camera model's statusTabModel, `selected` is true while the tab is the current one. The model's
// once-a-second timer runs while the tab and its window are shown; becoming active (selected,
// shown and connected) reads the frame size, integration time and frame rate once.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
// The plug-in's module, imported as by every tab; this tab names none of its types.
// qmllint disable unused-imports
import Vurkware.tyx.cam.ui.kdw 1.0
// qmllint enable unused-imports
import "controls"

Item {
    id: tab

    // What the host supplied, read here alone; a name the host did not define reads as null, and
    // the main view's colours fall back to their own values.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    readonly property color unknownColor: typeof vurkSecondaryCoolGray !== "undefined" ? vurkSecondaryCoolGray
                                                                                         : "#555859"
    readonly property color badColor: typeof pyrroxAccentRed !== "undefined" ? pyrroxAccentRed : "#ff0000"
    readonly property color goodColor: typeof pyrroxAccentGreen !== "undefined" ? pyrroxAccentGreen : "#00ff00"
    // qmllint enable unqualified

    property var tabModel: camera ? camera.statusTabModel : null
    property int tempsIndentSize: 30
    property bool windowVisible: parent ? parent.visible : false
    property bool selected: false
    readonly property bool hasModel: tabModel !== null && tabModel !== undefined
    readonly property bool connected: camera !== null && camera !== undefined && camera.connected
    readonly property bool active: selected && hasModel && tabModel.visible && connected
    readonly property var capabilities: camera ? camera.cameraCapabilitiesModel : null

    readonly property string saturationText: !connected ? qsTr("Unknown")
                                            : (hasModel && tabModel.saturated
                                               ? qsTr("Bad. Above at least one threshold.")
                                               : qsTr("Good. Under all thresholds."))
    readonly property string saturationIcon: !connected ? "\uf059" : (hasModel && tabModel.saturated ? "\uf057" : "\uf058")
    readonly property color saturationColor: !connected ? unknownColor
                                            : (hasModel && tabModel.saturated ? badColor : goodColor)
    // What the camera gave, shown while it is connected; a value it did not give is empty.
    readonly property bool reading: hasModel && connected
    readonly property string fpaText: !reading || !tabModel.hasFpaTemp ? ""
                                     : (tabModel.fpaTempCelsius
                                        ? number(tabModel.convertKelvinToCelsius(tabModel.fpaTemp)) + " °C"
                                        : number(tabModel.fpaTemp) + " K")
    readonly property color fpaColor: hasModel && tabModel.fpaCold ? "#8080FF" : "#FF8080"
    readonly property bool hasChassisOrInternal: capability("hasChassisTemperature")
                                                 || capability("hasInternalTemperature")

    // A capability flag of the camera, false without a capabilities model.
    function capability(name) {
        return capabilities !== null && capabilities !== undefined && capabilities[name] === true
    }
    // value with two decimals in the user's locale.
    function number(value) {
        return camera ? camera.safeConvertFloatToLocaleString(value, 2) : ""
    }
    // The parts that are known, joined by ", ".
    function typeText() {
        if (!camera)
            return ""
        return [camera.readoutName, camera.detectorTypeName, camera.cameraSubtypeName]
            .filter(part => part !== undefined && part !== null && part !== "").join(", ")
    }
    // "model/serial"; empty when neither is known.
    function modelSerialText() {
        if (!camera || (!camera.model && !camera.serial))
            return ""
        return camera.model + "/" + camera.serial
    }
    // A temperature the camera gave, with two decimals and " °C".
    function celsius(value) {
        return number(value) + " °C"
    }

    Binding {
        target: tab.tabModel
        property: "visible"
        value: tab.visible && tab.windowVisible
        when: tab.hasModel
    }
    onActiveChanged: {
        if (active)
            tabModel.refresh()
        forceActiveFocus()
    }

    // The banner heads the list while no camera is connected; it is the tab's first item, as on
    // every tab.
    NoCameraConnectedRectangle {
        id: banner
        objectName: "noCameraConnected"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10
        height: 30
        visible: !tab.connected
    }
    Rectangle {
        anchors.fill: parent
        z: -1
        color: "#111111"
        border.width: 1
        border.color: "#22222b"
    }

    GridLayout {
        id: grid
        objectName: "statusGrid"
        anchors.top: banner.visible ? banner.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        columns: 2
        columnSpacing: 40

        Label { text: qsTr("Model/Serial:") }
        Label {
            objectName: "modelSerialValue"
            text: tab.modelSerialText()
        }
        Label { text: qsTr("Integration Time:") }
        Label { objectName: "integrationTimeValue"; text: tab.reading ? tab.tabModel.integrationTime : "" }
        Label { text: qsTr("Frame Size:") }
        Label { objectName: "frameSizeValue"; text: tab.reading ? tab.tabModel.frameSize : "" }
        Label { text: qsTr("Frame Rate:") }
        Label { objectName: "frameRateValue"; text: tab.reading ? tab.tabModel.frameRate : "" }
        Label { text: qsTr("Time:") }
        Label { objectName: "timeValue"; text: tab.reading ? tab.tabModel.time : "" }
        Label { text: qsTr("Operating Time:") }
        Label { objectName: "operatingTimeValue"; text: tab.reading ? tab.tabModel.operatingTime : "" }
        Label { text: qsTr("Type:") }
        Label { objectName: "typeValue"; text: tab.typeText() }

        Label { text: qsTr("Saturation:") }
        Row {
            spacing: 5
            Label {
                objectName: "saturationText"
                anchors.verticalCenter: parent.verticalCenter
                text: tab.saturationText
            }
            Text {
                objectName: "saturationIcon"
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                text: tab.saturationIcon
                color: tab.saturationColor
                font.family: tab.iconFamily
                font.pixelSize: 20
            }
        }

        Label {
            Layout.columnSpan: 2
            text: qsTr("Camera Temperatures:")
        }

        Label { Layout.leftMargin: tab.tempsIndentSize; text: qsTr("FPA:") }
        Label { objectName: "fpaValue"; text: tab.fpaText; color: tab.fpaColor }

        Label {
            Layout.leftMargin: tab.tempsIndentSize
            visible: tab.capability("hasFrontPanelTemperature")
            text: qsTr("Front Panel:")
        }
        Label {
            objectName: "frontPanelValue"
            visible: tab.capability("hasFrontPanelTemperature")
            text: tab.reading && tab.tabModel.hasPanelTemps ? tab.celsius(tab.tabModel.frontPanelTemp) : ""
        }
        Label {
            Layout.leftMargin: tab.tempsIndentSize
            visible: tab.capability("hasAirGapTemperature")
            text: qsTr("Air Gap:")
        }
        Label {
            objectName: "airGapValue"
            visible: tab.capability("hasAirGapTemperature")
            text: tab.reading && tab.tabModel.hasPanelTemps ? tab.celsius(tab.tabModel.airGapTemp) : ""
        }
        Label {
            Layout.leftMargin: tab.tempsIndentSize
            visible: tab.hasModel && tab.tabModel.hasLensTemp
            text: qsTr("Lens:")
        }
        Label {
            objectName: "lensValue"
            visible: tab.hasModel && tab.tabModel.hasLensTemp
            text: tab.reading && tab.tabModel.hasLensTemp ? tab.celsius(tab.tabModel.lensTemp) : ""
        }
        Label {
            objectName: "chassisInternalLabel"
            Layout.leftMargin: tab.tempsIndentSize
            visible: tab.hasChassisOrInternal
            text: tab.capability("hasChassisTemperature") ? qsTr("Chassis:") : qsTr("Internal:")
        }
        Label {
            objectName: "chassisInternalValue"
            visible: tab.hasChassisOrInternal
            text: tab.reading && tab.tabModel.hasInternalChassisTemp ? tab.celsius(tab.tabModel.internalChassisTemp) : ""
        }

        // Takes up the rest of the grid, so that the rows stay at the top.
        Item {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}

// The body of the manufacturing tab's "NUC Settings" section: the factory defaults of the NUC,
// edited here and written by "Apply". `sectionModel` is the camera model's mfgNucSettingsModel.
// Combo boxes and switches write the model at once; number fields write it when editing finishes
// with acceptable input. "Apply" stays disabled until every field holds acceptable input and each
// minimum lies below its maximum; the arrows between the pairs turn red while it does not.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Item {
    id: section
    property var sectionModel: null
    readonly property bool refreshed: !!sectionModel && sectionModel.hasRefreshed

    readonly property bool adOrdered: parseInt(adMinField.text, 10) < parseInt(adMaxField.text, 10)
    readonly property bool gainOrdered: Number.fromLocaleString(Qt.locale(), gainMinField.text)
                                        < Number.fromLocaleString(Qt.locale(), gainMaxField.text)
    readonly property bool allAcceptable: adMinField.acceptableInput && adMaxField.acceptableInput
                                          && gainMinField.acceptableInput && gainMaxField.acceptableInput
                                          && framesField.acceptableInput && twinklerFramesField.acceptableInput
                                          && twinklerDeltaField.acceptableInput && flagMaxField.acceptableInput
                                          && stableDeltaField.acceptableInput && stableCountField.acceptableInput
                                          && timeoutField.acceptableInput

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    visible: !!sectionModel && sectionModel.visible
    enabled: refreshed

    component IntField: TextField {
        id: intField
        property int value: 0
        property int minimum: 0
        property int maximum: 0
        signal committed(int number)
        Layout.preferredWidth: 90
        selectByMouse: true
        text: String(value)
        validator: IntValidator { bottom: intField.minimum; top: intField.maximum }
        onEditingFinished: {
            if (acceptableInput)
                committed(parseInt(text, 10))
        }
    }
    component PairArrow: LongRightArrow {
        property bool ordered: true
        designedWidth: 30
        designedHeight: 10
        color: ordered ? "white" : "red"
    }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 5
        columnSpacing: 10
        rowSpacing: 6

        Label { text: qsTr("Type:") }
        ComboBox {
            objectName: "nucTypeCombo"
            Layout.columnSpan: 4
            Layout.preferredWidth: 200
            model: [qsTr("One Point"), qsTr("Two Point"), qsTr("Update Offset")]
            currentIndex: section.sectionModel ? section.sectionModel.selectedNucTypeIndex : -1
            onActivated: (index) => section.sectionModel.selectedNucTypeIndex = index
        }

        Label { text: qsTr("Source:") }
        ComboBox {
            objectName: "nucSourceCombo"
            Layout.columnSpan: 4
            Layout.preferredWidth: 200
            model: [qsTr("External"), qsTr("Internal")]
            currentIndex: section.sectionModel ? section.sectionModel.selectedNucSourceIndex : -1
            onActivated: (index) => section.sectionModel.selectedNucSourceIndex = index
        }

        Switch {
            objectName: "detectBadPixelsSwitch"
            Layout.columnSpan: 5
            text: qsTr("Detect Bad Pixels")
            checked: !!section.sectionModel && section.sectionModel.detectBadPixels
            onToggled: section.sectionModel.detectBadPixels = !section.sectionModel.detectBadPixels
        }

        Label { text: qsTr("A/D Min & Max:") }
        IntField {
            id: adMinField
            objectName: "adMinField"
            minimum: 0
            maximum: 16383
            value: section.sectionModel ? section.sectionModel.adMin : 0
            onCommitted: (number) => section.sectionModel.adMin = number
        }
        PairArrow {
            objectName: "adArrow"
            ordered: section.adOrdered
        }
        IntField {
            id: adMaxField
            objectName: "adMaxField"
            minimum: 0
            maximum: 16383
            value: section.sectionModel ? section.sectionModel.adMax : 0
            onCommitted: (number) => section.sectionModel.adMax = number
        }
        Item { Layout.fillWidth: true }

        Label { text: qsTr("Gain Min & Max:") }
        LocaleNumberField {
            id: gainMinField
            objectName: "gainMinField"
            Layout.preferredWidth: 90
            decimals: 2
            minimum: 0
            maximum: 2
            value: section.sectionModel ? section.sectionModel.gainMin : 0
            onCommitted: (number) => section.sectionModel.gainMin = number
        }
        PairArrow {
            objectName: "gainArrow"
            ordered: section.gainOrdered
        }
        LocaleNumberField {
            id: gainMaxField
            objectName: "gainMaxField"
            Layout.preferredWidth: 90
            decimals: 2
            minimum: 0
            maximum: 2
            value: section.sectionModel ? section.sectionModel.gainMax : 0
            onCommitted: (number) => section.sectionModel.gainMax = number
        }
        Item { Layout.fillWidth: true }

        Label { text: qsTr("Number of Frames:") }
        IntField {
            id: framesField
            objectName: "nucNumFramesField"
            Layout.columnSpan: 4
            minimum: 2
            maximum: 128
            value: section.sectionModel ? section.sectionModel.nucNumFrames : 0
            onCommitted: (number) => section.sectionModel.nucNumFrames = number
        }

        Switch {
            objectName: "twinklerSwitch"
            Layout.columnSpan: 5
            text: qsTr("Detect Twinkler Pixels")
            checked: !!section.sectionModel && section.sectionModel.useTwinklerDetection
            onToggled: section.sectionModel.useTwinklerDetection = !section.sectionModel.useTwinklerDetection
        }

        Label { text: qsTr("Twinkler Number of Frames:") }
        IntField {
            id: twinklerFramesField
            objectName: "twinklerNumFramesField"
            Layout.columnSpan: 4
            minimum: 1
            maximum: 1048575
            value: section.sectionModel ? section.sectionModel.twinklerNumFrames : 0
            onCommitted: (number) => section.sectionModel.twinklerNumFrames = number
        }

        Label { text: qsTr("Twinkler Delta:") }
        IntField {
            id: twinklerDeltaField
            objectName: "twinklerDeltaField"
            Layout.columnSpan: 4
            minimum: 0
            maximum: 16383
            value: section.sectionModel ? section.sectionModel.twinklerDelta : 0
            onCommitted: (number) => section.sectionModel.twinklerDelta = number
        }

        Label { text: qsTr("Flag Max Temperature:") }
        LocaleNumberField {
            id: flagMaxField
            objectName: "flagMaxTempField"
            Layout.columnSpan: 4
            Layout.preferredWidth: 90
            decimals: 1
            minimum: 40
            maximum: 100
            value: section.sectionModel ? section.sectionModel.flagMaxTemp : 0
            onCommitted: (number) => section.sectionModel.flagMaxTemp = number
        }

        Label { text: qsTr("Stable Delta:") }
        LocaleNumberField {
            id: stableDeltaField
            objectName: "stableDeltaField"
            Layout.columnSpan: 4
            Layout.preferredWidth: 90
            decimals: 2
            minimum: 0.1
            maximum: 5
            value: section.sectionModel ? section.sectionModel.stableDelta : 0
            onCommitted: (number) => section.sectionModel.stableDelta = number
        }

        Label { text: qsTr("Stable Count:") }
        IntField {
            id: stableCountField
            objectName: "stableCountField"
            Layout.columnSpan: 4
            minimum: 1
            maximum: 128
            value: section.sectionModel ? section.sectionModel.stableCount : 0
            onCommitted: (number) => section.sectionModel.stableCount = number
        }

        Label { text: qsTr("Flag Timeout:") }
        IntField {
            id: timeoutField
            objectName: "timeoutField"
            Layout.columnSpan: 4
            minimum: 15000
            maximum: 300000
            value: section.sectionModel ? section.sectionModel.timeout : 0
            onCommitted: (number) => section.sectionModel.timeout = number
        }

        Switch {
            objectName: "useFactoryBadPixelsSwitch"
            Layout.columnSpan: 5
            text: qsTr("Use Factory Bad Pixels")
            checked: !!section.sectionModel && section.sectionModel.useFactoryBadPixels
            onToggled: section.sectionModel.useFactoryBadPixels = !section.sectionModel.useFactoryBadPixels
        }
        Switch {
            objectName: "showBadPixelsSwitch"
            Layout.columnSpan: 5
            text: qsTr("Show Bad Pixels")
            checked: !!section.sectionModel && section.sectionModel.showBadPixels
            onToggled: section.sectionModel.showBadPixels = !section.sectionModel.showBadPixels
        }
        Switch {
            objectName: "nucVideoOutputSwitch"
            Layout.columnSpan: 5
            text: qsTr("NUC Video Output")
            checked: !!section.sectionModel && section.sectionModel.nucVideoOutput
            onToggled: section.sectionModel.nucVideoOutput = !section.sectionModel.nucVideoOutput
        }
        Switch {
            objectName: "nucDigitalDataSwitch"
            Layout.columnSpan: 5
            text: qsTr("NUC Digital Data")
            checked: !!section.sectionModel && section.sectionModel.nucDigitalData
            onToggled: section.sectionModel.nucDigitalData = !section.sectionModel.nucDigitalData
        }

        Button {
            objectName: "nucApplyButton"
            Layout.columnSpan: 5
            Layout.preferredWidth: 300
            text: qsTr("Apply")
            enabled: section.allAcceptable && section.adOrdered && section.gainOrdered
            onClicked: section.sectionModel.applySettings()
        }
    }
}

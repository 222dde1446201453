// A modal dialog over its own custom camera selector: it scans each time it is about to show,
// lists the camera kinds, the devices (one list, or comm and video apart) and the parameters of
// the description being assembled, and is accepted to connect the selector's `cameraInfo`.
import QtQuick
import QtQuick.Controls
import Vurkware.tyxcamui 1.0

Dialog {
    id: dialog

    readonly property CustomCameraSelectorModel selector: CustomCameraSelectorModel {}
    // The description being assembled; re-read on every change, the old object is deleted later.
    readonly property var cameraInfo: selector.cameraInfo
    readonly property bool scanning: selector.scanning
    // The family of the icon font, which holds the camera glyph: the library's own, loaded from its
    // resources, so that the view looks the same in every host; a host may name another.
    property string iconFontFamily: iconFont.name
    FontLoader {
        id: iconFont
        source: "qrc:/tyxcamui/fonts/fontawesome-webfont.ttf"
    }

    // Whether the selected camera kind accepts a device of that base type.
    function accepts(device) {
        return cameraInfo !== null && device !== null && cameraInfo.camera.isSupportedBaseDeviceType(device.baseType)
    }

    title: "Custom Camera Selector"
    modal: true
    closePolicy: Popup.CloseOnEscape
    x: 32
    y: 32
    width: parent ? parent.width - 64 : 900
    height: parent ? parent.height - 64 : 500
    padding: 1

    onAboutToShow: selector.scan()

    // One device entry; `list` is the ListView it sits in, `select` stores its index.
    component DeviceRow: Rectangle {
        id: row
        required property var modelData
        required property int index
        property var select: function (i) {}
        readonly property var device: modelData
        objectName: "device:" + device.interfaceName + ":" + device.deviceName
        width: ListView.view.width
        height: 40
        enabled: dialog.accepts(device)
        opacity: enabled ? 1 : 0.4
        color: ListView.isCurrentItem ? "#22222B" : (mouse.containsMouse ? "#48484F" : "transparent")
        // Light text on the dark highlight and hover colours, the dialog's own elsewhere.
        readonly property color textColor: ListView.isCurrentItem || mouse.containsMouse ? "#FFFFFF"
                                                                                         : dialog.palette.windowText
        Rectangle { visible: !row.device.canConnect; width: 4; height: parent.height; color: "#ff6a00" }
        Text {
            objectName: "deviceText"
            x: 8
            width: parent.width - 8
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            color: row.textColor
            textFormat: Text.PlainText
            text: row.device.isFound ? row.device.interfaceName + " : " + row.device.deviceName
                                     : (row.device.interface ? row.device.interface.displayName : row.device.interfaceName)
                                       + " : " + row.device.deviceName
                                       + (row.device.interface ? "\n" + row.device.interface.description : "")
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.select(row.index)
        }
        ToolTip.visible: mouse.containsMouse && !row.device.canConnect
        ToolTip.text: row.device.errorMessage
    }

    // The parameters of one device wrapper; comm edits are copied to the video wrapper while one
    // device serves both.
    component ParameterList: Column {
        id: section
        property string heading
        property var device: null
        property bool copyToVideo: false
        width: parent ? parent.width : 0
        Label { text: section.heading; font.bold: true }
        Text {
            objectName: "parameterPlaceholder"
            visible: section.device === null || section.device.parameters.count === 0
            text: section.device === null ? "No Device Selected" : "No Parameters"
        }
        Repeater {
            model: section.device ? section.device.parameters : null
            delegate: Row {
                id: parameterRow
                required property var modelData
                required property int index
                readonly property var parameter: modelData
                function store(value) {
                    parameter.value = value
                    if (section.copyToVideo && dialog.cameraInfo) {
                        var twin = dialog.cameraInfo.video.parameters.at(index)
                        if (twin)
                            twin.value = value
                    }
                }
                Text { width: section.width / 2; text: parameterRow.parameter.displayName; textFormat: Text.PlainText }
                Loader {
                    width: section.width / 2
                    sourceComponent: !parameterRow.parameter.isWritable ? plainValue
                                     : (parameterRow.parameter.hasAllowedValues ? choiceValue : textValue)
                    Component {
                        id: plainValue
                        Text { text: parameterRow.parameter.value; textFormat: Text.PlainText }
                    }
                    Component {
                        id: textValue
                        TextField { text: parameterRow.parameter.value; onEditingFinished: parameterRow.store(text) }
                    }
                    Component {
                        id: choiceValue
                        ComboBox {
                            model: parameterRow.parameter.allowedValues
                            currentIndex: parameterRow.parameter.valueIndex
                            onActivated: i => parameterRow.store(parameterRow.parameter.allowedValues[i])
                        }
                    }
                }
            }
        }
    }

    // One number field of the custom kind's camera parameters.
    component NumberField: Row {
        id: field
        property string label
        property string key
        width: parent ? parent.width : 0
        Text { width: field.width / 2; text: field.label }
        TextField {
            width: field.width / 2
            text: dialog.cameraInfo ? String(dialog.cameraInfo[field.key]) : ""
            validator: IntValidator { bottom: 0 }
            onEditingFinished: if (dialog.cameraInfo) dialog.cameraInfo[field.key] = parseInt(text)
        }
    }

    contentItem: Item {
        Text {
            objectName: "scanStatus"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            visible: dialog.scanning
            text: "Scanning..."
        }
        ListView {
            id: cameraList
            objectName: "cameraList"
            y: 24
            width: parent.width / 3
            height: parent.height - buttons.height - 24
            clip: true
            model: dialog.selector.cameras
            currentIndex: dialog.selector.selectedCameraIndex
            delegate: Rectangle {
                id: kindRow
                required property var modelData
                required property int index
                readonly property var kind: modelData
                objectName: "kind:" + kind.name
                width: ListView.view.width
                height: 48
                color: ListView.isCurrentItem ? "#22222B" : (kindMouse.containsMouse ? "#48484F" : "transparent")
                readonly property color textColor: ListView.isCurrentItem || kindMouse.containsMouse
                                                   ? "#FFFFFF" : dialog.palette.windowText
                Item {
                    id: kindIcon
                    width: 48
                    height: 48
                    Image {
                        anchors.centerIn: parent
                        visible: kindRow.kind.iconExists
                        width: 32
                        height: 32
                        source: kindRow.kind.iconExists ? kindRow.kind.icon : ""
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !kindRow.kind.iconExists
                        text: "\uF030"
                        color: kindRow.textColor
                        font.family: dialog.iconFontFamily
                        font.pixelSize: 24
                    }
                }
                Column {
                    anchors.left: kindIcon.right
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: kindRow.kind.displayName
                        color: kindRow.textColor
                        font.bold: true
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        text: kindRow.kind.description
                        color: kindRow.textColor
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                MouseArea {
                    id: kindMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: dialog.selector.selectedCameraIndex = kindRow.index
                }
            }
        }
        Column {
            id: deviceColumn
            x: parent.width / 3
            y: 24
            width: parent.width / 3
            height: parent.height - buttons.height - 24
            CheckBox {
                objectName: "sameDeviceBox"
                text: "Use same device for comm and video."
                checked: dialog.selector.useSameDevice
                onToggled: dialog.selector.useSameDevice = checked
            }
            ListView {
                objectName: "deviceList"
                visible: dialog.selector.useSameDevice
                width: parent.width
                height: parent.height - 40
                clip: true
                model: dialog.selector.devices
                currentIndex: dialog.selector.selectedDeviceIndex
                delegate: DeviceRow { select: function (i) { dialog.selector.selectedDeviceIndex = i } }
            }
            Label { visible: !dialog.selector.useSameDevice; text: "Communications Device"; font.bold: true }
            ListView {
                objectName: "commDeviceList"
                visible: !dialog.selector.useSameDevice
                width: parent.width
                height: (parent.height - 80) / 2
                clip: true
                model: dialog.selector.commDevices
                currentIndex: dialog.selector.selectedCommDeviceIndex
                delegate: DeviceRow { select: function (i) { dialog.selector.selectedCommDeviceIndex = i } }
            }
            Label { visible: !dialog.selector.useSameDevice; text: "Video Device"; font.bold: true }
            ListView {
                objectName: "videoDeviceList"
                visible: !dialog.selector.useSameDevice
                width: parent.width
                height: (parent.height - 80) / 2
                clip: true
                model: dialog.selector.videoDevices
                currentIndex: dialog.selector.selectedVideoDeviceIndex
                delegate: DeviceRow { select: function (i) { dialog.selector.selectedVideoDeviceIndex = i } }
            }
        }
        ScrollView {
            id: parameterScroll
            x: 2 * parent.width / 3
            y: 24
            width: parent.width / 3
            height: parent.height - buttons.height - 24
            clip: true
            // The column takes the view's width: inside a ScrollView, parent.width is the content's
            // own width and would shrink the column to its narrowest child.
            Column {
                width: parameterScroll.availableWidth
                spacing: 4
                Text {
                    objectName: "cameraPlaceholder"
                    visible: dialog.cameraInfo === null
                    text: "No camera selected"
                }
                Column {
                    objectName: "cameraParameters"
                    visible: dialog.cameraInfo !== null && dialog.cameraInfo.camera.isCustom
                    width: parent.width
                    Label { text: "Camera Parameters"; font.bold: true }
                    Row {
                        width: parent.width
                        Text { width: parent.width / 2; text: "Identity" }
                        TextField {
                            width: parent.width / 2
                            text: dialog.cameraInfo ? dialog.cameraInfo.identity : ""
                            onEditingFinished: if (dialog.cameraInfo) dialog.cameraInfo.identity = text
                        }
                    }
                    Row {
                        width: parent.width
                        Text { width: parent.width / 2; text: "Controller" }
                        ComboBox {
                            width: parent.width / 2
                            model: dialog.cameraInfo ? dialog.cameraInfo.controllerNames : []
                            currentIndex: dialog.cameraInfo ? dialog.cameraInfo.controllerIndex : -1
                            onActivated: i => dialog.cameraInfo.controllerIndex = i
                        }
                    }
                    Row {
                        width: parent.width
                        Text { width: parent.width / 2; text: "Pixel Type" }
                        ComboBox {
                            width: parent.width / 2
                            model: dialog.cameraInfo ? dialog.cameraInfo.pixelTypeNames : []
                            currentIndex: dialog.cameraInfo ? dialog.cameraInfo.pixelTypeIndex : -1
                            onActivated: i => dialog.cameraInfo.pixelTypeIndex = i
                        }
                    }
                    NumberField { label: "Width"; key: "width" }
                    NumberField { label: "Height"; key: "height" }
                    NumberField { label: "Crop Left"; key: "cropLeft" }
                    NumberField { label: "Crop Top"; key: "cropTop" }
                    NumberField { label: "Crop Right"; key: "cropRight" }
                    NumberField { label: "Crop Bottom"; key: "cropBottom" }
                    NumberField { label: "A/D Bits"; key: "adBits" }
                    NumberField { label: "A/D Bit Shift"; key: "adBitShift" }
                }
                ParameterList {
                    objectName: "commParameters"
                    visible: dialog.cameraInfo !== null
                    heading: dialog.selector.useSameDevice ? "Device Parameters" : "Communications Device Parameters"
                    device: dialog.cameraInfo && (dialog.selector.useSameDevice ? dialog.selector.selectedDevice
                                                                                : dialog.selector.selectedCommDevice)
                            ? dialog.cameraInfo.comm : null
                    copyToVideo: dialog.selector.useSameDevice
                }
                ParameterList {
                    objectName: "videoParameters"
                    visible: dialog.cameraInfo !== null && !dialog.selector.useSameDevice
                    heading: "Video Device Parameters"
                    device: dialog.cameraInfo && dialog.selector.selectedVideoDevice ? dialog.cameraInfo.video : null
                }
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            anchors.margins: 8
            spacing: 8
            Button { objectName: "cancelButton"; text: "Cancel"; onClicked: dialog.reject() }
            Button { objectName: "scanButton"; text: "Scan"; enabled: !dialog.scanning; onClicked: dialog.selector.scan() }
            Button { objectName: "connectButton"; text: "Connect"; enabled: dialog.cameraInfo !== null; onClicked: dialog.accept() }
        }
    }
}

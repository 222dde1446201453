// The IP settings tool's window: the cameras found on the left with the rescan button, the
// selected camera's current address, boot mode and persistent address, mask and gateway on the
// right. Apply first asks about a mask that differs from the address's class default. The window
// keeps the size its grid needs and cannot be closed while a scan or an apply runs. It runs on a
// GUI application without widgets, so its dialogs are Qt Quick popups.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware 1.0

ApplicationWindow {
    id: window
    visible: true
    flags: Qt.Dialog
    title: "Cam Net Setup"
    width: 1.75 * grid.implicitWidth + 16
    height: grid.implicitHeight + 16
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    readonly property bool busy: camNet.scanning || camNet.applying
    readonly property bool hasSelection: camNet.selectedCamera >= 0
                                         && camNet.selectedCamera < camNet.cameras.length

    // Whether a scan has ended since the window opened.
    property bool scanned: false

    CamNetSetupModel {
        id: camNet
        onApplyFailed: errorDialog.open()
        onScanningChanged: {
            if (!scanning)
                window.scanned = true
        }
    }

    Component.onCompleted: camNet.scan()
    onClosing: function (close) {
        close.accepted = !window.busy
    }

    function startApply() {
        if (!camNet.dhcpEnabled && camNet.subnetMask !== camNet.recommendedSubnetMask) {
            maskDialog.open()
            return
        }
        camNet.apply()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: 0.75 * grid.implicitWidth - 8

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#3B3B43"

                ListView {
                    id: cameraList
                    anchors.fill: parent
                    clip: true
                    model: camNet.cameras
                    currentIndex: camNet.selectedCamera
                    onCurrentIndexChanged: camNet.selectedCamera = currentIndex
                    delegate: Item {
                        width: ListView.view.width
                        height: 20

                        Rectangle {
                            anchors.fill: parent
                            color: "#48484F"
                            visible: parent.ListView.isCurrentItem
                            Rectangle {
                                width: 4
                                height: parent.height
                                color: "#1780EC"
                            }
                        }
                        Text {
                            anchors.fill: parent
                            leftPadding: 8
                            verticalAlignment: Text.AlignVCenter
                            color: "#FAFAFA"
                            text: modelData
                            elide: Text.ElideRight
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: cameraList.currentIndex = index
                        }
                    }
                }
                // A scan that found nothing says so, rather than leave an empty list.
                Text {
                    objectName: "noCamerasText"
                    anchors.fill: parent
                    anchors.margins: 8
                    visible: window.scanned && !camNet.scanning && camNet.cameras.length === 0
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    color: "#FAFAFA"
                    text: "No GigE Vision cameras found."
                }
                // A click sets the list's row, which ends the row's binding: the model's
                // selection is followed from here on.
                Connections {
                    target: camNet
                    function onSelectedCameraChanged() {
                        cameraList.currentIndex = camNet.selectedCamera
                    }
                }
            }

            Button {
                Layout.fillWidth: true
                text: camNet.scanning ? "Scanning..." : "Rescan"
                enabled: !window.busy
                onClicked: camNet.scan()
            }
        }

        GridLayout {
            id: grid
            Layout.alignment: Qt.AlignTop
            columns: 2
            columnSpacing: 8
            rowSpacing: 6
            enabled: window.hasSelection && !window.busy

            Label {
                text: "Current IP Address:"
            }
            TextField {
                Layout.preferredWidth: 160
                readOnly: true
                text: camNet.currentIP
            }

            RadioButton {
                Layout.columnSpan: 2
                text: "Obtain an IP Address automatically"
                checked: camNet.dhcpEnabled
                onToggled: if (checked) camNet.dhcpEnabled = true
            }
            RadioButton {
                Layout.columnSpan: 2
                text: "Use the following IP Address"
                checked: !camNet.dhcpEnabled
                onToggled: if (checked) camNet.dhcpEnabled = false
            }

            Label {
                Layout.leftMargin: 24
                text: "IP Address:"
                enabled: !camNet.dhcpEnabled
            }
            TextField {
                Layout.preferredWidth: 160
                enabled: !camNet.dhcpEnabled
                text: camNet.ipAddress
                onTextEdited: camNet.ipAddress = text
            }
            Label {
                Layout.leftMargin: 24
                text: "Subnet Mask:"
                enabled: !camNet.dhcpEnabled
            }
            TextField {
                Layout.preferredWidth: 160
                enabled: !camNet.dhcpEnabled
                text: camNet.subnetMask
                onTextEdited: camNet.subnetMask = text
            }
            Label {
                Layout.leftMargin: 24
                text: "Default Gateway:"
                enabled: !camNet.dhcpEnabled
            }
            TextField {
                Layout.preferredWidth: 160
                enabled: !camNet.dhcpEnabled
                text: camNet.defaultGateway
                onTextEdited: camNet.defaultGateway = text
            }

            Button {
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignRight
                text: camNet.applying ? "Applying..." : "Apply"
                enabled: camNet.settingsValid
                onClicked: window.startApply()
            }
        }
    }

    Dialog {
        id: maskDialog
        title: "Subnet Mask"
        modal: true
        width: 400
        anchors.centerIn: Overlay.overlay

        Label {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Subnet mask " + camNet.subnetMask + " doesn't match the recommended subnet mask "
                  + camNet.recommendedSubnetMask + ".\n\nDo you want to use the recommended subnet mask "
                  + camNet.recommendedSubnetMask + " instead?"
        }

        footer: DialogButtonBox {
            Button {
                text: "Yes"
                onClicked: {
                    maskDialog.close()
                    camNet.subnetMask = camNet.recommendedSubnetMask
                    camNet.apply()
                }
            }
            Button {
                text: "No"
                onClicked: {
                    maskDialog.close()
                    camNet.apply()
                }
            }
            Button {
                text: "Cancel"
                onClicked: maskDialog.close()
            }
        }
    }

    Dialog {
        id: errorDialog
        title: "Error"
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Ok

        Label {
            text: "Failed to apply settings."
        }
    }
}

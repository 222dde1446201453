// A popup that lists the cameras a camera finder found, and the camera connected last, for quick
// connection. The last camera is kept as "lastCamera.xml" in configDir, which is a "file:" URL or
// a plain absolute path; without a folder (empty, or a relative path) no last camera is kept.
import QtQuick
import QtQuick.Controls

Popup {
    id: popup

    property var cameraFinder: null
    property string configDir: ""
    // Always a "file:" URL, as the description's save and the finder's load take it.
    property string lastCameraFname: {
        if (configDir.startsWith("file:"))
            return configDir + "/lastCamera.xml"
        if (!configDir.startsWith("/"))
            return ""
        return "file://" + (configDir + "/lastCamera.xml").split("/").map(encodeURIComponent).join("/")
    }
    property var lastCamera: cameraFinder && lastCameraFname !== "" ? cameraFinder.loadCameraInfo(lastCameraFname) : null
    property string errorMessage: ""
    // The family of the icon font, which holds the camera glyph: the library's own, loaded from its
    // resources, so that the view looks the same in every host; a host may name another.
    property string iconFontFamily: iconFont.name
    FontLoader {
        id: iconFont
        source: "qrc:/tyxcamui/fonts/fontawesome-webfont.ttf"
    }

    readonly property int cameraCount: cameraFinder && cameraFinder.cameras ? cameraFinder.cameras.count : 0
    readonly property bool scanning: cameraFinder ? cameraFinder.scanning : false
    readonly property bool scanned: cameraFinder ? cameraFinder.scanned : false
    readonly property string statusText: scanning ? "Scanning..." : (scanned ? "No cameras found." : "Click refresh to scan.")

    signal connect(var camera)

    width: 192
    padding: 8
    clip: true
    height: 40 * cameraCount + ((scanning || cameraCount === 0) ? 28 : 0) + refreshButton.height + 8 + 40
            + (lastCamera ? 64 : 0)
    background: Rectangle { color: "#2F2F37" }

    onVisibleChanged: {
        if (visible && !lastCamera && cameraCount === 0 && cameraFinder)
            cameraFinder.scan()
    }

    function cameraClicked(camera, isLast) {
        popup.close()
        if (!camera.canConnect) {
            popup.errorMessage = camera.errorMessage
            cantConnectDialog.open()
            return
        }
        popup.connect(camera)
        if (isLast)
            return
        if (lastCameraFname === "")
            console.warn("CameraFinderPopup: no folder for the last camera (configDir \"" + configDir + "\")")
        else if (camera.save(lastCameraFname))
            popup.lastCamera = cameraFinder.loadCameraInfo(lastCameraFname)
        else
            console.warn("CameraFinderPopup: the last camera could not be saved to " + lastCameraFname)
    }

    component Header: Rectangle {
        property alias text: label.text
        width: parent ? parent.width : 0
        height: 24
        color: "#22222B"
        Text { id: label; anchors.verticalCenter: parent.verticalCenter; leftPadding: 4; color: "white" }
    }

    component CameraRow: Rectangle {
        id: row
        property var camera: null
        property bool isLast: false
        width: parent ? parent.width : 0
        height: 40
        color: mouse.containsMouse ? "#48484F" : "transparent"
        Item {
            id: iconCell
            width: 40
            height: 40
            Rectangle {
                visible: row.camera && !row.camera.canConnect
                width: 4
                height: parent.height
                color: "#ff6a00"
            }
            Image {
                anchors.centerIn: parent
                visible: row.camera && row.camera.iconExists
                width: 32
                height: 32
                source: row.camera && row.camera.iconExists ? row.camera.icon : ""
            }
            Text {
                anchors.centerIn: parent
                visible: !(row.camera && row.camera.iconExists)
                text: "\uF030"
                font.family: popup.iconFontFamily
                font.pixelSize: 24
                color: "white"
            }
        }
        Column {
            anchors.left: iconCell.right
            anchors.right: parent.right
            Text { height: 20; text: row.camera ? row.camera.identity : ""; color: "white"; elide: Text.ElideRight; width: parent.width }
            Text { height: 20; text: row.camera ? row.camera.userFriendlyInterfaceName : ""; color: "white"; elide: Text.ElideRight; width: parent.width }
        }
        MouseArea {
            id: mouse
            objectName: "cameraRowMouse"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: popup.cameraClicked(row.camera, row.isLast)
        }
        ToolTip.visible: mouse.containsMouse && row.camera && !row.camera.canConnect
        ToolTip.delay: 500
        ToolTip.text: row.camera ? row.camera.errorSummary : ""
    }

    contentItem: Column {
        Header { visible: popup.lastCamera; text: "Last Camera" }
        CameraRow { objectName: "lastCameraRow"; visible: popup.lastCamera; camera: popup.lastCamera; isLast: true }
        Header { text: "Found Cameras" }
        Repeater {
            model: popup.cameraFinder ? popup.cameraFinder.cameras : null
            delegate: CameraRow { objectName: "cameraRow"; camera: modelData }
        }
        Text {
            objectName: "statusText"
            visible: popup.scanning || popup.cameraCount === 0
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: popup.statusText
            color: "white"
        }
        Button {
            id: refreshButton
            objectName: "refreshButton"
            text: "Refresh"
            enabled: popup.cameraFinder !== null && !popup.scanning
            onClicked: popup.cameraFinder.scan()
        }
    }

    Dialog {
        id: cantConnectDialog
        objectName: "cantConnectDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Can't Connect"
        standardButtons: Dialog.Ok
        Text {
            text: popup.errorMessage
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 640)
        }
    }
}

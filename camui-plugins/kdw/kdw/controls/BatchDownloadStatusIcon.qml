// The status of one batch entry, 30 x 30: a circle before it starts, three squares lighting up one
// after another while it works, a check circle once it succeeded, an exclamation circle once it
// failed. On a black background the colours are lightened.
import QtQuick 2.12

Item {
    id: icon
    // BatchDownloadEntry.ESTATUS
    property int status: 0
    property bool downloading: false
    property bool darkBackground: false
    // What the host supplied, read here alone; a name the host did not define reads as empty.
    // qmllint disable unqualified
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    readonly property bool working: downloading && status >= 1 && status <= 5
    readonly property color succeededColor: darkBackground ? Qt.lighter("#186A3B", 1.8) : "#186A3B"
    readonly property color failedColor: darkBackground ? Qt.lighter("#78281F", 1.8) : "#78281F"
    readonly property color idleColor: enabled ? "#202020" : "#333333"
    implicitWidth: 30
    implicitHeight: 30

    Rectangle {
        objectName: "notStarted"
        anchors.centerIn: parent
        width: 16
        height: 16
        radius: 8
        color: icon.idleColor
        visible: !icon.working && icon.status !== 6 && icon.status !== 7
    }
    Text {
        objectName: "succeeded"
        anchors.centerIn: parent
        visible: !icon.working && icon.status === 7
        font.family: icon.iconFamily
        font.pixelSize: 20
        color: icon.succeededColor
        text: icon.iconFamily !== "" ? "\uf058" : "\u2713"
    }
    Text {
        objectName: "failed"
        anchors.centerIn: parent
        visible: !icon.working && icon.status === 6
        font.family: icon.iconFamily
        font.pixelSize: 20
        color: icon.failedColor
        text: icon.iconFamily !== "" ? "\uf06a" : "!"
    }
    Row {
        id: squares
        objectName: "working"
        anchors.centerIn: parent
        spacing: 3
        visible: icon.working
        Repeater {
            id: lights
            model: 3
            Rectangle {
                width: 6
                height: 6
                color: "black"
            }
        }
    }
    // Each square fades from black to the foreground colour in turn, then all go dark after a pause.
    SequentialAnimation {
        running: icon.working
        loops: Animation.Infinite
        ColorAnimation { target: lights.itemAt(0); property: "color"; from: "black"; to: "white"; duration: 400 }
        ColorAnimation { target: lights.itemAt(1); property: "color"; from: "black"; to: "white"; duration: 400 }
        ColorAnimation { target: lights.itemAt(2); property: "color"; from: "black"; to: "white"; duration: 400 }
        PauseAnimation { duration: 500 }
        ScriptAction {
            script: {
                for (var i = 0; i < lights.count; ++i)
                    lights.itemAt(i).color = "black"
            }
        }
    }
}

// A switch whose track is the accent colour while it is on.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Switch {
    id: control

    palette.dark: "#1780EC"
}

// Damaged on purpose: the root object cannot be created (a required property is left unset).
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    required property int never
    visible: true
    title: "Damaged"
}

// The frame of the editor's dialogs: modal, centred in the window, at most the window's size
// minus 40 pixels and at most 1400 × 900 pixels.
import QtQuick
import QtQuick.Controls

Dialog {
    id: dialog
    property real wantedWidth: 640
    property real wantedHeight: 480
    readonly property var window: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    width: Math.min(wantedWidth, (window ? window.width : 1400) - 40, 1400)
    height: Math.min(wantedHeight, (window ? window.height : 900) - 40, 900)
    x: window ? (window.width - width) / 2 : 0
    y: window ? (window.height - height) / 2 : 0
}

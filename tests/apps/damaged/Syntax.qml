// Damaged on purpose: the window's braces do not close.
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    visible: true
    title: "Damaged"
    Button { text: "never"

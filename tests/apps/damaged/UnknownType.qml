// Damaged on purpose: the window is of a type no module provides.
import QtQuick
import QtQuick.Controls

NoSuchWindowType {
    visible: true
    title: "Damaged"
}

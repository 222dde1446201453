// The accent bar, 4 pixels thick, that marks the current tab or the highlighted row of a list.
import QtQuick

Rectangle {
    color: "#1780EC"
}

// A switch whose label reads on the editor's dark columns: some styles draw a switch's label in
// the text colour of entry fields, which stays dark for the light fields.
import QtQuick
import QtQuick.Controls

Switch {
    palette.text: "white"
}

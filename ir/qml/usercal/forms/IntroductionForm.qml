// The introduction: what the user calibration does and how the tabs are meant to be used.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ScrollView {
    id: form
    objectName: "introductionForm"
    clip: true

    ColumnLayout {
        width: form.width - 24
        x: 12
        spacing: 12

        Label {
            text: qsTr("User Calibration Process")
            color: "white"
            font.pixelSize: 22
            Layout.topMargin: 12
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: "white"
            text: qsTr("A user calibration converts the raw counts of the camera into radiance and temperature, from points measured on sources of known temperature.")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: "white"
            text: qsTr("Once applied, the user calibration is offered as an additional radiance and temperature choice in the units selection, beside the factory calibration. The icons tell the two apart:")
        }
        RowLayout {
            Label {
                color: "white"
                text: qsTr("Factory Calibration - ")
            }
            Image {
                source: "../icons/factory.png"
                width: 20
                height: 20
            }
            Label {
                color: "white"
                text: qsTr("User Calibration - ")
                Layout.leftMargin: 16
            }
            Image {
                source: "../icons/user.png"
                width: 20
                height: 20
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: "white"
            text: qsTr("The tabs on the left are listed in the order in which they are best filled in: the spectral response first, the calibration points and coefficients next, the tags last.")
        }
    }
}

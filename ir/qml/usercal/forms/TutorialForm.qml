// The tutorial beside a tab: a few sentences on that tab's topic; the calibration-points topic
// shows the three example pictures of a blackbody ROI.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ScrollView {
    id: form
    property int topic: 0
    clip: true

    readonly property var texts: [
        qsTr("Work through the tabs from top to bottom. Each tab explains its step here."),
        qsTr("Describe how the camera responds across wavelengths: a simple bandpass, or a measured response file."),
        qsTr("A MODTRAN file corrects for the atmosphere between the camera and the source: choose which of its terms to use."),
        qsTr("Additional spectral responses (filters, windows) multiply the camera's response."),
        qsTr("Point the camera at a blackbody, draw a ROI inside its surface and add a point per temperature. Counts are measured live from the ROI."),
        qsTr("Fit counts to radiance for every preset, and check the look-up table that converts radiance to temperature."),
        qsTr("Tags describe the calibration to other programs. Values set by switches on this tab are written for you."),
        qsTr("Non-uniformity corrections can be stored with a pack, one per preset.")
    ]

    ColumnLayout {
        width: form.width - 16
        x: 8
        spacing: 8
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            wrapMode: Text.Wrap
            color: "white"
            text: form.texts[form.topic] || ""
        }
        Repeater {
            model: form.topic === 4 ? ["roi-placement.png", "roi-inside.png", "roi-measured.png"] : []
            delegate: Image {
                required property string modelData
                Layout.fillWidth: true
                fillMode: Image.PreserveAspectFit
                source: "../images/" + modelData
            }
        }
    }
}

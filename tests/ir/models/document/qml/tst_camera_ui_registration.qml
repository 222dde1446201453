import QtQuick
import QtTest

// The analysis library's registration ends with the camera UI library's module.
TestCase {
    id: testCase
    name: "CameraUiRegistration"

    function test_cameraUiModuleIsRegistered() {
        var editor = Qt.createQmlObject("import Vurkware.tyxcamui 1.0\nWindowEditor {}", testCase, "inline")
        verify(editor !== null)
        editor.destroy()
        var refusal = ""
        try {
            Qt.createQmlObject("import Vurkware.tyxcamui 1.0\nCameraInfo {}", testCase, "inline")
        } catch (e) {
            refusal = e.qmlErrors[0].message
        }
        verify(refusal.indexOf("Can only create CameraInfo from CameraFinderModel") >= 0, refusal)
    }
}

import QtQuick
import QtTest
import Vurkware.tyxir 1.0

// The root model's createDocument from QML: a camera description takes the camera overload, a
// text the file overload.
TestCase {
    id: testCase
    name: "RootModelOverloads"

    PyrroxModel {
        id: backend
    }

    readonly property string description: '<?xml version="1.0" encoding="UTF-8" ?>\n<configuration>\n'
        + '    <key name="Name" value="NoSuchCamera" />\n'
        + '    <node name="Comm">\n        <key name="InterfaceName" value="NoSuchInterface" />\n    </node>\n'
        + '</configuration>\n'

    function test_aCameraDescriptionConnectsAndATextOpensAFile() {
        var camera = backend.cameraFinder.loadCameraInfoFromString(description)
        verify(camera !== null)
        var live = backend.createDocument(camera)
        verify(live.isLive)
        verify(live.realtime.connecting)
        backend.deleteDocument(live)

        var file = backend.createDocument("file:///no/such/movie.zdq")
        verify(!file.isLive)
        verify(!file.realtime.connecting)
        backend.deleteDocument(file)
    }
}

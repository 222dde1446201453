import QtQuick
import QtTest
import Vurkware.tyxir 1.0

// The export and extraction dialogs' models as QML creates them, with their enumerations read
// by name.
TestCase {
    id: testCase
    name: "ExportRegistration"

    function test_enumerationsReadByName_data() {
        return [
            { tag: "mode", value: ExportModel.MODE_QMT_PLAYER, expected: 3 },
            { tag: "format", value: ExportModel.FORMAT_AVI, expected: 14 },
            { tag: "radiometric jpeg", value: ExportModel.FORMAT_RADIOMETRIC_JPEG, expected: 1 },
            { tag: "timestamp", value: ExportModel.TIMESTAMP_MERGE_WITH_CLASSIFICATION, expected: 2 },
            { tag: "colour bar", value: ExportModel.COLORBAR_APPEND, expected: 1 },
            { tag: "all presets", value: ExtractModel.PRESET_ALL, expected: -1 },
            { tag: "active preset", value: ExtractModel.PRESET_ACTIVE, expected: -3 },
            { tag: "entire file", value: ExtractModel.RANGE_ENTIRE_FILE, expected: 0 },
            { tag: "play limits", value: ExtractModel.RANGE_PLAY_LIMITS, expected: 1 },
        ]
    }

    function test_enumerationsReadByName(data) {
        compare(data.value, data.expected)
    }

    function test_theExportModelIsCreatable() {
        var model = Qt.createQmlObject("import Vurkware.tyxir 1.0\nExportModel {}", testCase)
        verify(model !== null)
        compare(model.exportMode, ExportModel.MODE_CURRENT_IMAGE)
        compare(model.documentModel, null)
        compare(model.availableExportModes.length, 0)
        model.exportFormat = ExportModel.FORMAT_MP4
        compare(model.exportQuality, 50)
        compare(model.defaultOutputExtension, ".mp4")
        model.destroy()
    }

    function test_theExtractModelIsCreatable() {
        var model = Qt.createQmlObject("import Vurkware.tyxir 1.0\nExtractModel {}", testCase)
        verify(model !== null)
        compare(model.preset, ExtractModel.PRESET_ACTIVE)
        compare(model.range, ExtractModel.RANGE_PLAY_LIMITS)
        compare(model.decimation, 1)
        compare(model.outputName, "")
        model.destroy()
    }
}

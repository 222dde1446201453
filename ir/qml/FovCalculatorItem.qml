// The field-of-view calculator: the method, the rows of the chosen method and the two results in
// microradians. Real numbers show with 4 decimals in the user's locale and are read back in it;
// every user edit marks the calculator as changed. The line-ROI and camera methods are offered
// only when the result goes to a document's calibration.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxir 1.0

Item {
    id: root
    implicitWidth: 480
    implicitHeight: 430

    property var calcModel: null
    property string notAvailableTranslatableText: qsTr("N/A")

    readonly property int method: calcModel ? calcModel.selectedMethodIndex : -1
    readonly property bool forDocument: calcModel !== null && calcModel.calcDestination === FovCalculatorModel.QMT_USER_CAL_FOV
    readonly property var fovModel: calcModel && calcModel.docModel ? calcModel.docModel.fovModel : null
    readonly property bool autoFovValid: fovModel ? fovModel.autoFovValid : false
    readonly property real autoIhFov: fovModel ? fovModel.autoIhFov : 0.0
    readonly property real autoIvFov: fovModel ? fovModel.autoIvFov : 0.0
    readonly property bool noLineRois: !calcModel || calcModel.lineRoiStringList.length === 0

    function choicesValidToSave() {
        switch (method) {
        case FovCalculatorModel.SCM_CALC_FROM_FOV:
            return fpaWidthField.acceptableInput && horizontalFovField.acceptableInput
        case FovCalculatorModel.SCM_CALC_FROM_FOCAL_LENGTH:
            return pitchField.acceptableInput && focalLengthField.acceptableInput
        case FovCalculatorModel.SCM_MEASURE_FROM_ROI:
            return distanceField.acceptableInput && lineLengthField.acceptableInput
        case FovCalculatorModel.SCM_AUTO_READ_FROM_CAMERA:
            return autoFovValid
        default:
            return manualIhField.acceptableInput && manualIvField.acceptableInput
        }
    }

    function resultText(value) {
        return calcModel && calcModel.resultsAreSet ? Number(value).toLocaleString(Qt.locale(), 'f', 4)
                                                    : notAvailableTranslatableText
    }

    // A real-number field over one property of the calculator. `markOnFinish` marks the change
    // when editing finishes rather than on every keystroke.
    component RealField: TextField {
        id: field
        property string key: ""
        property real lowest: 0.0
        property real highest: 2000000000
        property bool markOnFinish: false
        Layout.fillWidth: true
        text: calcModel ? Number(calcModel[key]).toLocaleString(Qt.locale(), 'f', 4) : ""
        validator: DoubleValidator {
            bottom: field.lowest
            top: field.highest
            notation: DoubleValidator.StandardNotation
        }
        onTextEdited: if (calcModel && !markOnFinish) calcModel.userMadeChanges = true
        onEditingFinished: {
            if (!calcModel || !acceptableInput)
                return
            if (markOnFinish)
                calcModel.userMadeChanges = true
            calcModel[key] = Number.fromLocaleString(Qt.locale(), text)
        }
    }

    // A combo box over one of the calculator's lists and one of its index properties.
    component IndexCombo: ComboBox {
        property string key: ""
        Layout.fillWidth: true
        currentIndex: calcModel ? calcModel[key] : -1
        onActivated: function(index) {
            calcModel.userMadeChanges = true
            calcModel[key] = index
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8

        RowLayout {
            Label { text: qsTr("Method:") }
            ComboBox {
                id: methodCombo
                objectName: "methodCombo"
                Layout.fillWidth: true
                model: calcModel ? calcModel.methodStringList : []
                currentIndex: root.method
                delegate: ItemDelegate {
                    objectName: "methodEntry" + index
                    required property int index
                    required property string modelData
                    width: methodCombo.width
                    text: modelData
                    // The line-ROI and camera methods need a document.
                    readonly property bool offered: index < FovCalculatorModel.SCM_MEASURE_FROM_ROI || root.forDocument
                    visible: offered
                    height: offered ? implicitHeight : 0
                    highlighted: methodCombo.highlightedIndex === index
                }
                onActivated: function(index) {
                    calcModel.selectedMethodIndex = index
                    calcModel.userMadeChanges = true
                }
            }
        }

        GridLayout {
            objectName: "fovRows"
            columns: 3
            visible: root.method === FovCalculatorModel.SCM_CALC_FROM_FOV
            Label { text: qsTr("FPA Width (pixels):") }
            TextField {
                id: fpaWidthField
                objectName: "fpaWidthField"
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: calcModel ? String(calcModel.fpaWidthInPixels) : ""
                validator: IntValidator { bottom: 1; top: 2000000000 }
                onEditingFinished: {
                    if (!calcModel || !acceptableInput)
                        return
                    calcModel.userMadeChanges = true
                    calcModel.fpaWidthInPixels = parseInt(text, 10)
                }
            }
            Label { text: qsTr("Horizontal FOV:") }
            RealField {
                id: horizontalFovField
                objectName: "horizontalFovField"
                key: "horizontalFov"
                lowest: 0.1
                highest: 360.0
                markOnFinish: true
            }
            IndexCombo {
                objectName: "horizontalFovUnitCombo"
                model: calcModel ? calcModel.horizontalFovUnitStringList : []
                key: "selectedHorizontalFovUnitIndex"
            }
        }

        GridLayout {
            objectName: "focalLengthRows"
            columns: 2
            visible: root.method === FovCalculatorModel.SCM_CALC_FROM_FOCAL_LENGTH
            Label { text: qsTr("Pixel pitch (microns):") }
            RealField {
                id: pitchField
                objectName: "pitchField"
                key: "pixelPitchInMicrons"
                lowest: 0.000001
            }
            Label { text: qsTr("Focal length (mm):") }
            RealField {
                id: focalLengthField
                objectName: "focalLengthField"
                key: "focalLengthInMillimeters"
                lowest: 1.0
                highest: 10000
            }
        }

        GridLayout {
            objectName: "manualRows"
            columns: 2
            visible: root.method === FovCalculatorModel.SCM_ENTER_MANUALLY
            Label { text: qsTr("IHFOV:") }
            RealField {
                id: manualIhField
                objectName: "manualIhField"
                key: "manualIhFov"
            }
            Label { text: qsTr("IVFOV:") }
            RealField {
                id: manualIvField
                objectName: "manualIvField"
                key: "manualIvFov"
            }
            Label { text: qsTr("Units:") }
            IndexCombo {
                objectName: "manualUnitCombo"
                model: calcModel ? calcModel.manualFovUnitStringList : []
                key: "selectedManualFovUnitIndex"
            }
        }

        GridLayout {
            objectName: "roiRows"
            columns: 3
            visible: root.method === FovCalculatorModel.SCM_MEASURE_FROM_ROI
            Label { text: qsTr("Distance from Focal Plane") }
            RealField {
                id: distanceField
                objectName: "distanceField"
                key: "measuredDistance"
                lowest: 0.000001
            }
            IndexCombo {
                objectName: "distanceUnitCombo"
                model: calcModel ? calcModel.measureUnitStringList : []
                key: "selectedDistanceUnitIndex"
            }
            Label {
                objectName: "noLineRoisWarning"
                Layout.columnSpan: 3
                visible: root.noLineRois
                text: qsTr("The source does not contain any Line ROIs.")
            }
            Label {
                enabled: !root.noLineRois
                text: qsTr("Line ROI")
            }
            IndexCombo {
                objectName: "lineRoiCombo"
                Layout.columnSpan: 2
                enabled: !root.noLineRois
                model: calcModel ? calcModel.lineRoiStringList : []
                key: "selectedLineRoiIndex"
            }
            Label {
                enabled: !root.noLineRois
                text: qsTr("Line ROI Length")
            }
            RealField {
                id: lineLengthField
                objectName: "lineLengthField"
                enabled: !root.noLineRois
                key: "measuredLineRoiLength"
                lowest: 0.000001
            }
            IndexCombo {
                objectName: "lineLengthUnitCombo"
                enabled: !root.noLineRois
                model: calcModel ? calcModel.measureUnitStringList : []
                key: "selectedLineRoiLengthUnitIndex"
            }
        }

        GridLayout {
            objectName: "cameraRows"
            columns: 2
            visible: root.method === FovCalculatorModel.SCM_AUTO_READ_FROM_CAMERA
            Label {
                objectName: "cameraText"
                Layout.columnSpan: 2
                text: root.autoFovValid
                      ? qsTr("The calibration has been set by the camera.\n To override, select another method.")
                      : qsTr("There is no automatic calibration for this camera.\n Please select a different method.")
            }
            Label {
                visible: root.autoFovValid
                text: qsTr("IHFOV (radians):")
            }
            Label {
                visible: root.autoFovValid
                text: String(root.autoIhFov)
            }
            Label {
                visible: root.autoFovValid
                text: qsTr("IVFOV (radians):")
            }
            Label {
                visible: root.autoFovValid
                text: String(root.autoIvFov)
            }
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("When a lens is changed, these values need to be re-calculated.")
        }
        Label { text: qsTr("Result in microradians:") }
        GridLayout {
            columns: 2
            Label { text: qsTr("IHFOV:") }
            Label {
                objectName: "resultIh"
                text: root.resultText(calcModel ? calcModel.resultingIhFov : 0.0)
            }
            Label { text: qsTr("IVFOV:") }
            Label {
                objectName: "resultIv"
                text: root.resultText(calcModel ? calcModel.resultingIvFov : 0.0)
            }
        }
        Item { Layout.fillHeight: true }
    }
}

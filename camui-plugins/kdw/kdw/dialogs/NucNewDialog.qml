// The "Perform NUC" wizard over the camera model's nucProcess: the start page (correction type,
// bad pixels, frames, source and the flag's setpoints), the bad-pixel detection page, the NUC list
// page where the new NUC is named, the perform page that follows the camera, and the accept page.
// It is opened with the preset's current NUC name (`nucName`), whether the preset has a NUC
// (`hasNuc`) and whether it has a factory calibration (`hasFactoryCalibration`). While it is open
// the camera model does not let the controller close and `mainView` (the camera view) shows its
// covering overlay; closing undoes both and forgets the visited pages. "Accept" emits accepted()
// with the chosen name in `nucName`.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyx.cam.ui.kdw 1.0
import "../controls"

Dialog {
    id: dialog
    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    // qmllint enable unqualified
    readonly property var model: camera !== null ? camera.nucProcess : null
    // The correction tab's model, whose bad-pixel display the accept page switches.
    readonly property var correction: camera !== null ? camera.correctionTabModel : null
    // The camera view with setFakeOverlay(show); null when the dialog has none.
    property var mainView: null
    property string nucName: ""
    property bool hasNuc: false
    property bool hasFactoryCalibration: false

    // The pages visited, the current one last.
    property var pages: []
    readonly property string page: pages.length > 0 ? pages[pages.length - 1] : "start"
    readonly property var pageNames: ["start", "badPixels", "nucList", "perform", "accept"]
    readonly property alias nucListCtrl: nucListCtrl

    readonly property int nucType: model !== null ? model.nucType : NucProcessModel.TYPE_TWO_POINT
    readonly property bool twoPoint: nucType === NucProcessModel.TYPE_TWO_POINT
    readonly property bool updateOffset: nucType === NucProcessModel.TYPE_UPDATE_OFFSET
    readonly property bool internalSource: model !== null && model.nucSource === NucProcessModel.SOURCE_INTERNAL
    readonly property bool fixedSetpoints: model !== null && model.flagSetpointType === NucProcessModel.SETPOINT_FIXED

    title: qsTr("Perform NUC")
    modal: false
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 600
    height: 420

    function showPage(name) {
        var visited = pages.slice()
        visited.push(name)
        pages = visited
    }
    function back() {
        if (pages.length > 1)
            pages = pages.slice(0, pages.length - 1)
    }
    function setOverlay(shown) {
        if (camera !== null)
            camera.allowedToCloseController = !shown
        if (mainView !== null && mainView !== undefined)
            mainView.setFakeOverlay(shown)
    }
    function startProcedure() {
        showPage("perform")
        model.start()
    }
    function showNucList() {
        if (camera !== null)
            camera.nucList.refresh()
        nucListCtrl.setName(nucName)
        showPage("nucList")
    }
    // The name typed or picked in the list: checked, then the procedure starts (after the
    // overwrite warning when a NUC of that name exists).
    function startNamed() {
        var name = nucListCtrl.nameText
        nucName = name
        var list = nucListCtrl.nucList
        if (!list.nucNameValid(name))
            nucListCtrl.showError(nucListCtrl.invalidNameText)
        else if (list.nucExists(name))
            nucListCtrl.askOverwrite("action", name, startProcedure)
        else
            startProcedure()
    }
    function next() {
        if (page === "start") {
            if (model.detectBadPixels && twoPoint)
                showPage("badPixels")
            else if (updateOffset)
                startProcedure()
            else
                showNucList()
        } else if (page === "badPixels") {
            showNucList()
        } else if (page === "nucList") {
            startNamed()
        } else if (page === "perform") {
            model.next()
        } else if (page === "accept") {
            model.accept()
            dialog.accept()
        }
    }
    // The centre button: discard on the accept page, abort while performing, otherwise cancel.
    function centre() {
        if (page === "accept") {
            model.discard()
            close()
        } else if (page === "perform") {
            model.abort()
        } else {
            close()
        }
    }
    function number(text) {
        return Number.fromLocaleString(Qt.locale(), text)
    }

    onAboutToShow: {
        if (pages.length === 0)
            pages = ["start"]
        setOverlay(true)
    }
    onClosed: {
        setOverlay(false)
        pages = []
    }

    Connections {
        target: dialog.model
        enabled: dialog.visible
        // The settings read has come back: a preset with a NUC starts from an offset update.
        function onRefreshingChanged() {
            if (dialog.hasNuc)
                dialog.model.nucType = NucProcessModel.TYPE_UPDATE_OFFSET
        }
        function onInProgressChanged() {
            if (dialog.model.inProgress)
                return
            if (dialog.model.status === NucProcessModel.STATUS_READY
                    && dialog.model.result === NucProcessModel.RESULT_OKAY)
                dialog.showPage("accept")
            else
                dialog.close()
        }
    }

    // A radio button of one value of a setting of the model; a click sets it, and the binding to
    // the model is put back.
    component ChoiceButton: RadioButton {
        id: choice
        property string setting: ""
        property int value: 0
        property var target: null
        function current() { return choice.target !== null && choice.target[choice.setting] === choice.value }
        checked: current()
        onClicked: {
            choice.target[choice.setting] = choice.value
            choice.checked = Qt.binding(choice.current)
        }
    }
    // A check box bound to a flag of the model.
    component FlagBox: CheckBox {
        id: box
        property string setting: ""
        property var target: null
        function current() { return box.target !== null && box.target[box.setting] }
        checked: current()
        onToggled: {
            box.target[box.setting] = box.checked
            box.checked = Qt.binding(box.current)
        }
    }
    // An integer setting of the model, parsed in the user's locale when editing finishes.
    component IntegerField: TextField {
        id: field
        property string setting: ""
        property var target: null
        property int minimum: 0
        property int maximum: 65535
        selectByMouse: true
        Layout.preferredWidth: 80
        text: target !== null ? String(target[setting]) : ""
        validator: IntValidator { bottom: field.minimum; top: field.maximum }
        onEditingFinished: {
            var value = Number.fromLocaleString(Qt.locale(), text)
            if (!isNaN(value) && value >= minimum && value <= maximum)
                target[setting] = Math.round(value)
            text = Qt.binding(function() { return field.target !== null ? String(field.target[field.setting]) : "" })
        }
    }
    // A floating-point setting of the model with two decimals in the user's locale.
    component DecimalField: LocaleNumberField {
        id: decimal
        property string setting: ""
        property var target: null
        Layout.preferredWidth: 80
        value: target !== null ? target[setting] : 0
        onCommitted: function(number) { decimal.target[decimal.setting] = number }
    }
    component Caption: Label {
        Layout.minimumWidth: 200
    }

    StackLayout {
        objectName: "pageStack"
        anchors.fill: parent
        currentIndex: Math.max(0, dialog.pageNames.indexOf(dialog.page))

        // Start page.
        ColumnLayout {
            objectName: "startPage"
            spacing: 4
            GroupBox {
                title: qsTr("Correction Type")
                Layout.fillWidth: true
                RowLayout {
                    ChoiceButton {
                        objectName: "onePointButton"
                        text: qsTr("One-Point")
                        target: dialog.model
                        setting: "nucType"
                        value: NucProcessModel.TYPE_ONE_POINT
                        visible: dialog.camera !== null && dialog.camera.manufacturingMode
                        enabled: !dialog.hasFactoryCalibration
                    }
                    ChoiceButton {
                        objectName: "twoPointButton"
                        text: qsTr("Two-Point")
                        target: dialog.model
                        setting: "nucType"
                        value: NucProcessModel.TYPE_TWO_POINT
                        enabled: !dialog.hasFactoryCalibration
                    }
                    ChoiceButton {
                        objectName: "offsetUpdateButton"
                        text: qsTr("Offset Update")
                        target: dialog.model
                        setting: "nucType"
                        value: NucProcessModel.TYPE_UPDATE_OFFSET
                        enabled: dialog.hasNuc
                    }
                }
            }
            RowLayout {
                FlagBox {
                    objectName: "badPixelBox"
                    text: qsTr("Bad Pixel Correction")
                    target: dialog.model
                    setting: "detectBadPixels"
                    enabled: dialog.twoPoint
                }
                FlagBox {
                    objectName: "factoryBadPixelsBox"
                    text: qsTr("Use Factory Bad Pixels")
                    target: dialog.model
                    setting: "useFactoryBadPixels"
                    enabled: !dialog.updateOffset
                }
                Label { text: qsTr("Number of frames") }
                IntegerField {
                    objectName: "numFramesField"
                    target: dialog.model
                    setting: "numFrames"
                    minimum: 1
                    maximum: 255
                }
            }
            GroupBox {
                title: qsTr("Correction Source")
                Layout.fillWidth: true
                ColumnLayout {
                    RowLayout {
                        ChoiceButton {
                            objectName: "internalFlagButton"
                            text: qsTr("Internal Flag")
                            target: dialog.model
                            setting: "nucSource"
                            value: NucProcessModel.SOURCE_INTERNAL
                            enabled: dialog.model !== null
                                     && (dialog.twoPoint ? dialog.model.hasTempControlledFlag : dialog.model.hasFlag)
                        }
                        ChoiceButton {
                            objectName: "externalButton"
                            text: qsTr("External Blackbody")
                            target: dialog.model
                            setting: "nucSource"
                            value: NucProcessModel.SOURCE_EXTERNAL
                        }
                    }
                    ColumnLayout {
                        objectName: "setpointRow"
                        Layout.leftMargin: 24
                        visible: dialog.model !== null && dialog.model.hasTempControlledFlag
                        enabled: dialog.internalSource
                        RowLayout {
                            Label { text: qsTr("Temperature Setpoints") }
                            ComboBox {
                                objectName: "setpointTypeBox"
                                Layout.preferredWidth: 180
                                model: [qsTr("Ambient + Delta"), qsTr("Fixed")]
                                currentIndex: dialog.model !== null ? dialog.model.flagSetpointType : 0
                                onActivated: function(index) {
                                    dialog.model.flagSetpointType = index
                                    currentIndex = Qt.binding(function() {
                                        return dialog.model !== null ? dialog.model.flagSetpointType : 0
                                    })
                                }
                            }
                        }
                        RowLayout {
                            Label {
                                objectName: "lowSetpointLabel"
                                text: dialog.fixedSetpoints ? (dialog.twoPoint ? qsTr("Low Temp (°C)") : qsTr("Temp (°C)"))
                                                            : (dialog.twoPoint ? qsTr("Low Delta (°C)") : qsTr("Delta (°C)"))
                            }
                            DecimalField {
                                objectName: "lowSetpointField"
                                target: dialog.model
                                setting: dialog.fixedSetpoints ? "flagSetpointTempLow" : "flagSetpointDeltaLow"
                            }
                            Label {
                                objectName: "highSetpointLabel"
                                visible: dialog.twoPoint
                                text: dialog.fixedSetpoints ? qsTr("High Temp (°C)") : qsTr("High Delta (°C)")
                            }
                            DecimalField {
                                objectName: "highSetpointField"
                                visible: dialog.twoPoint
                                target: dialog.model
                                setting: dialog.fixedSetpoints ? "flagSetpointTempHigh" : "flagSetpointDeltaHigh"
                            }
                        }
                    }
                }
            }
        }

        // Bad pixel page: the limits of each kind side by side.
        GroupBox {
            objectName: "badPixelPage"
            title: qsTr("Bad Pixel Detection Settings")
            GridLayout {
                columns: 4
                columnSpacing: 8
                Label { text: qsTr("A/D Count Limit Low") }
                IntegerField { objectName: "adcLowField"; target: dialog.model; setting: "adcLow" }
                Label { text: qsTr("A/D Count Limit High") }
                IntegerField { objectName: "adcHighField"; target: dialog.model; setting: "adcHigh" }
                Label { text: qsTr("Responsivity Limit Low") }
                DecimalField { objectName: "gainMinField"; target: dialog.model; setting: "gainMin" }
                Label { text: qsTr("Responsivity Limit High") }
                DecimalField { objectName: "gainMaxField"; target: dialog.model; setting: "gainMax" }
                FlagBox {
                    objectName: "twinklerBox"
                    Layout.columnSpan: 4
                    text: qsTr("Twinkling Pixel Detection")
                    target: dialog.model
                    setting: "detectTwinklers"
                }
                Label { text: qsTr("Twinkler num frames to collect") }
                IntegerField {
                    objectName: "twinklerFramesField"
                    target: dialog.model
                    setting: "twinklerNumFrames"
                    maximum: 2147483647
                }
                Label { text: qsTr("Twinkler max pixel value delta") }
                IntegerField { objectName: "twinklerDeltaField"; target: dialog.model; setting: "twinklerDelta" }
            }
        }

        // NUC list page.
        NucListCtrl {
            id: nucListCtrl
            objectName: "nucListCtrl"
            mode: "new"
        }

        // Perform page.
        ColumnLayout {
            objectName: "performPage"
            // The camera works while the page shows; while it waits for the user to place the
            // source, nothing turns.
            BusyIndicator {
                objectName: "performBusy"
                Layout.alignment: Qt.AlignHCenter
                running: dialog.page === "perform" && !(dialog.model !== null && dialog.model.canNext)
            }
            Label {
                objectName: "statusLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: dialog.model !== null ? dialog.model.statusText : ""
            }
        }

        // Accept page.
        ColumnLayout {
            objectName: "acceptPage"
            GroupBox {
                objectName: "badPixelCounts"
                title: qsTr("Bad Pixels")
                visible: dialog.twoPoint && dialog.model !== null && dialog.model.detectBadPixels
                Layout.fillWidth: true
                GridLayout {
                    columns: 2
                    Caption { text: qsTr("Total Bad Pixels") }
                    Label { objectName: "totalCount"; text: dialog.model !== null ? String(dialog.model.totalBadPixels) : "" }
                    Caption { text: qsTr("Factory") }
                    Label { objectName: "factoryCount"; text: dialog.model !== null ? String(dialog.model.factoryBadPixels) : "" }
                    Caption { text: qsTr("New") }
                    Label { objectName: "newCount"; text: dialog.model !== null ? String(dialog.model.newBadPixels) : "" }
                    Caption { text: qsTr("Twinkler") }
                    Label { objectName: "twinklerCount"; text: dialog.model !== null ? String(dialog.model.twinklingPixels) : "" }
                    Caption { text: qsTr("Responsivity Low/High") }
                    Label {
                        objectName: "gainCounts"
                        text: dialog.model !== null ? dialog.model.belowGainMin + "/" + dialog.model.aboveGainMax : ""
                    }
                    Caption { text: qsTr("Src1 A/D Count Low/High") }
                    Label {
                        objectName: "source1Counts"
                        text: dialog.model !== null ? dialog.model.belowADMinSrc1 + "/" + dialog.model.aboveADMaxSrc1 : ""
                    }
                    Caption { text: qsTr("Src2 A/D Count Low/High") }
                    Label {
                        objectName: "source2Counts"
                        text: dialog.model !== null ? dialog.model.belowADMinSrc2 + "/" + dialog.model.aboveADMaxSrc2 : ""
                    }
                }
            }
            Label { text: qsTr("Accept this correction?") }
            Switch {
                objectName: "showBadPixelsSwitch"
                text: qsTr("Show Bad Pixels")
                checked: dialog.correction !== null && dialog.correction.showBadPixels
                onToggled: {
                    dialog.correction.showBadPixels = checked
                    checked = Qt.binding(function() {
                        return dialog.correction !== null && dialog.correction.showBadPixels
                    })
                }
            }
        }
    }

    // Three buttons of equal width; their texts change with the page.
    footer: Item {
        implicitHeight: buttonRow.implicitHeight + 16
        RowLayout {
            id: buttonRow
            anchors.fill: parent
            anchors.margins: 8
            Button {
                objectName: "previousButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Previous")
                enabled: dialog.page === "badPixels" || dialog.page === "nucList"
                onClicked: dialog.back()
            }
            Button {
                objectName: "centreButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: dialog.page === "accept" ? qsTr("Discard") : (dialog.page === "perform" ? qsTr("Abort") : qsTr("Cancel"))
                onClicked: dialog.centre()
            }
            Button {
                objectName: "nextButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: dialog.page === "accept" ? qsTr("Accept") : qsTr("Next")
                enabled: dialog.page !== "perform" || (dialog.model !== null && dialog.model.canNext)
                onClicked: dialog.next()
            }
        }
    }
}

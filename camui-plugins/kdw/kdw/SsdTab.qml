// The on-camera recording tab of the camera view: `tabModel` is the camera model's ssdTabModel,
// `selected` is true while the tab is the current one. The recorder diagram with the state, the
// recorder's buttons, the download settings and progress, the recording and playback settings,
// the transport row and the automatic download settings. The main view's playback banner
// (`banner`) is shown exactly while the recorder plays back or is paused.
//
// The diagram's colours follow the recorder's state, record mode and source whenever they
// change; the pointer over an enabled button lights the parts it acts on while nothing blinks.
pragma ComponentBehavior: Bound
import QtQuick 2.15
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0
import "controls"
import "dialogs"
import "SsdTabTables.js" as Tables

Item {
    id: tab
    property var tabModel: null
    property bool selected: false
    // The main view's playback banner, which this tab shows while a recording plays back.
    property Item banner: null
    // The main view's accent colour: the lit parts of the diagram and the loop button while on.
    property color accentColor: "#18aae2"

    // What the host supplied, read here alone; a name the host did not define reads as null.
    // qmllint disable unqualified
    readonly property var camera: typeof cameraModel !== "undefined" ? cameraModel : null
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    readonly property bool cameraConnected: camera !== null && camera.connected
    readonly property bool hasModel: tabModel !== null && tabModel !== undefined

    readonly property int ssdState: hasModel ? tabModel.state : Tables.DISARMED
    readonly property int recordMode: hasModel ? tabModel.recordMode : Tables.MODE_TO_MEMORY
    readonly property int recordType: hasModel ? tabModel.recordType : 0
    readonly property bool fromDisk: hasModel && tabModel.fromDisk
    readonly property bool canInteract: hasModel && tabModel.canInteract
    readonly property bool recordModes: hasModel && tabModel.recordModeAvailable
    readonly property bool driveReady: hasModel && tabModel.drivePresent && tabModel.driveRecognized
    readonly property bool hasVideo: hasModel && tabModel.ramContainsVideo
    readonly property bool armed: ssdState === Tables.ARMED
    readonly property bool playingOrPaused: ssdState === Tables.PLAYING || ssdState === Tables.PAUSED
    readonly property bool toDisk: recordMode === Tables.MODE_TO_DISK
    readonly property string stateText: Tables.stateText(ssdState)
    readonly property string cameraText: {
        var name = camera !== null && camera.model ? camera.model : qsTr("Camera")
        var serial = camera !== null && camera.serial ? camera.serial : ""
        return serial !== "" ? name + " " + serial : name
    }

    // The button the pointer is over ("" for none), and the diagram's colours.
    property string hoveredButton: ""
    readonly property var running: Tables.animations(ssdState, recordMode, fromDisk)
    readonly property bool animating: Tables.anyAnimation(ssdState, recordMode, fromDisk)
    readonly property var colors: diagramColors(ssdState, recordMode, fromDisk, driveReady, hoveredButton, animating)

    // The recording and playback fields, for the arm button and the tests.
    readonly property alias framesField: framesField
    readonly property alias pretriggerField: pretriggerField
    readonly property alias rateField: rateField
    readonly property alias durationField: durationField
    readonly property alias filenameField: filenameField
    readonly property bool durationOverMaximum: durationExceedsMaximum(durationField.text)
    readonly property bool durationValid: durationField.acceptableInput
                                          && timeValid(durationField.text) && !durationOverMaximum
    readonly property bool armEnabled: canInteract && rateField.acceptableInput
                                       && (toDisk || pretriggerField.acceptableInput)
                                       && (recordType !== 0 || framesField.acceptableInput)
                                       && (recordType !== 1 || durationValid)
                                       && (!toDisk || driveReady)
                                       && (ssdState === Tables.ARMED || ssdState === Tables.COMPLETE
                                           || ssdState === Tables.MOVIE_LOADED || ssdState === Tables.DISARMED)
    readonly property bool recordEnabled: ssdState === Tables.ARMED || ssdState === Tables.TRIGGERED
    readonly property bool recordPauseEnabled: ssdState === Tables.TRIGGERED || ssdState === Tables.RECORD_PAUSED
    readonly property bool saveEnabled: canInteract && filenameField.acceptableInput && hasVideo
                                        && ssdState === Tables.COMPLETE && driveReady
    readonly property bool moviesEnabled: canInteract && driveReady && !armed
    readonly property bool downloadEnabled: canInteract && hasVideo && tabModel.canDownload === true
    readonly property bool batchEnabled: canInteract && driveReady && !armed && !playingOrPaused
                                         && tabModel.canDownload === true
    readonly property bool settingsEnabled: canInteract && !armed

    // The dialogs, for the tests.
    readonly property alias downloadSettingsDialog: downloadSettingsDialog
    readonly property alias downloadFileDialog: downloadFileDialog
    readonly property alias progressDialog: progressDialog
    readonly property alias downloadErrorDialog: downloadErrorDialog
    readonly property alias playbackRangeDialog: playbackRangeDialog
    readonly property alias formatDialog: formatDialog
    readonly property alias movieListDialog: movieListDialog
    readonly property alias directoryDialog: directoryDialog
    readonly property alias batchDialog: batchDialog

    // A property of the model that not every camera model offers, else fallback.
    function modelValue(name, fallback) {
        if (!hasModel)
            return fallback
        var value = tabModel[name]
        return value !== undefined ? value : fallback
    }
    function diagramColors(state, mode, disk, drive, hovered, moving) {
        var result = Tables.colors(state, mode, disk, drive)
        if (hovered !== "" && !moving) {
            var lit = Tables.buttonParts(hovered, mode)
            for (var i = 0; i < lit.length; ++i)
                result[lit[i]] = accentColor
        }
        return result
    }
    function setHovered(button, hovered, enabled) {
        if (hovered && enabled)
            hoveredButton = button
        else if (hoveredButton === button)
            hoveredButton = ""
    }
    function formatNumber(number, decimals) {
        if (camera !== null)
            return camera.safeConvertFloatToLocaleString(number, decimals)
        return Number(number).toFixed(decimals).replace(".", Qt.locale().decimalPoint)
    }
    function parseNumber(text) {
        return Number.fromLocaleString(Qt.locale(), text)
    }
    // Milliseconds since midnight of "HH:MM:SS", or of a time the model gave; NaN when invalid.
    function milliseconds(time) {
        if (time === null || time === undefined || isNaN(time.getTime()))
            return NaN
        return ((time.getHours() * 60 + time.getMinutes()) * 60 + time.getSeconds()) * 1000 + time.getMilliseconds()
    }
    function timeValid(text) {
        return hasModel && !isNaN(milliseconds(tabModel.timeFromString(text)))
    }
    function durationExceedsMaximum(text) {
        if (!hasModel || tabModel.externalSync)
            return false
        var typed = milliseconds(tabModel.timeFromString(text))
        return !isNaN(typed) && typed > milliseconds(tabModel.maxRecordDuration)
    }
    function timeText(time) {
        return isNaN(milliseconds(time)) ? "00:00:00" : Qt.formatTime(time, "hh:mm:ss")
    }

    function refreshIfShown() {
        if (hasModel && visible && selected && cameraConnected)
            tabModel.refresh()
    }
    onVisibleChanged: refreshIfShown()
    onSelectedChanged: refreshIfShown()
    onCameraConnectedChanged: refreshIfShown()

    Binding {
        target: tab.tabModel
        property: "visible"
        value: tab.visible
        when: tab.hasModel
    }
    Binding {
        target: tab.banner
        property: "visible"
        value: tab.hasModel && tab.playingOrPaused
        when: tab.banner !== null
    }

    // The arm button: disarms while armed; else it writes what the fields hold (also typed text
    // not yet left) and arms on the next turn of the event loop, after those writes.
    function armOrDisarm() {
        if (armed) {
            tabModel.disarm()
            return
        }
        writeRecordingFields()
        armTimer.restart()
    }
    // Arms on the next turn of the event loop.
    Timer {
        id: armTimer
        interval: 0
        onTriggered: {
            if (tab.hasModel)
                tab.tabModel.arm()
        }
    }
    function writeRecordingFields() {
        if (framesField.acceptableInput)
            tabModel.framesToRecord = parseInt(framesField.text, 10)
        if (pretriggerField.acceptableInput)
            tabModel.pretriggerFramesToRecord = parseInt(pretriggerField.text, 10)
        if (rateField.acceptableInput)
            tabModel.playbackRateInHertz = parseNumber(rateField.text)
        if (recordType === 1 && durationValid)
            tabModel.recordDuration = tabModel.timeFromString(durationField.text)
    }
    function recordOrStop() {
        if (ssdState === Tables.TRIGGERED)
            tabModel.stopRecording()
        else
            tabModel.triggerRecording()
    }
    function pauseOrResumeRecording() {
        if (ssdState === Tables.TRIGGERED)
            tabModel.pauseRecording()
        else
            tabModel.resumeRecording()
    }
    function playOrPause() {
        if (ssdState === Tables.PLAYING)
            tabModel.pause()
        else
            tabModel.play()
    }
    function openOnOverlay(dialog) {
        dialog.parent = Overlay.overlay
        dialog.open()
    }

    // The proposed name of a downloaded file: the loaded movie's number and name, else the SSD name.
    function proposedDownloadName() {
        if (modelValue("movieLoaded", false))
            return tabModel.loadedMovieNumber + "-" + tabModel.loadedMovieName
        return modelValue("filename", "")
    }
    function saveDownloadSettings() {
        downloadFileDialog.defaultName = proposedDownloadName()
        downloadFileDialog.open()
    }
    // The file dialog's answer: the download of the chosen range into url.
    function downloadChosen(url) {
        var name = url.toString()
        if (downloadSettingsDialog.range === 0)
            tabModel.downloadFrameRange(name, downloadSettingsDialog.startFrame, downloadSettingsDialog.endFrame)
        else if (downloadSettingsDialog.range === 1)
            tabModel.downloadEntireMovie(name)
        else
            tabModel.downloadTimeRange(name, downloadSettingsDialog.startTime, downloadSettingsDialog.endTime)
        downloadSettingsDialog.close()
    }
    function progressText() {
        if (modelValue("findingFrameLimits", false))
            return qsTr("Finding frame range from time range...")
        if (modelValue("grabbingDroppedFrames", false))
            return qsTr("Grabbing dropped frames...")
        return qsTr("Transferring movie...")
    }

    Connections {
        target: tab.hasModel ? tab.tabModel : null
        ignoreUnknownSignals: true
        function onDownloadingChanged() {
            if (tab.tabModel.downloading) {
                downloadErrorDialog.close()
                tab.openOnOverlay(progressDialog)
                return
            }
            progressDialog.close()
            if (!tab.tabModel.downloadOk)
                tab.openOnOverlay(downloadErrorDialog)
        }
    }

    // An icon button of the recorder with its tooltip; `name` is what it lights in the diagram.
    component RecorderButton: Button {
        id: button
        property string name: ""
        property string tip: ""
        property color glyphColor: "white"
        property var owner: null
        implicitWidth: 44
        implicitHeight: 44
        hoverEnabled: true
        font.family: owner !== null ? owner.iconFamily : ""
        font.pixelSize: 24
        contentItem: Text {
            text: button.text
            font: button.font
            color: button.glyphColor
            opacity: button.enabled ? 1.0 : 0.3
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        onHoveredChanged: {
            if (owner !== null)
                owner.setHovered(name, hovered, enabled)
        }
        onEnabledChanged: {
            if (owner !== null && !enabled)
                owner.setHovered(name, false, false)
        }
    }
    // A diagram icon with its label below.
    component DiagramIcon: Column {
        id: icon
        property string glyph: ""
        property string label: ""
        property color color: "white"
        property color iconColor: color
        property bool underline: false
        property string family: ""
        width: 60
        spacing: 2
        Text {
            objectName: "glyph"
            width: 60
            horizontalAlignment: Text.AlignHCenter
            text: icon.glyph
            font.family: icon.family
            font.pixelSize: 40
            color: icon.iconColor
        }
        Text {
            objectName: "label"
            width: 60
            horizontalAlignment: Text.AlignHCenter
            text: icon.label
            font.underline: icon.underline
            font.pixelSize: 12
            color: icon.color
        }
    }
    // An arrow's blinking: down to 0.1 in 900 ms, back in 900 ms, then a pause of 1600 ms, for
    // as long as `active` holds; it ends at full opacity.
    component Blink: SequentialAnimation {
        id: blink
        property Item item: null
        property bool active: false
        running: active
        loops: Animation.Infinite
        onActiveChanged: {
            if (!active && item !== null)
                item.opacity = 1.0
        }
        NumberAnimation { target: blink.item; property: "opacity"; from: 1.0; to: 0.1; duration: 900 }
        NumberAnimation { target: blink.item; property: "opacity"; from: 0.1; to: 1.0; duration: 900 }
        PauseAnimation { duration: 1600 }
    }

    NoCameraConnectedRectangle {
        id: noCamera
        objectName: "noCamera"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !tab.cameraConnected
    }

    ScrollView {
        id: scroll
        anchors.top: noCamera.visible ? noCamera.bottom : parent.top
        anchors.topMargin: noCamera.visible ? 8 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: content
            objectName: "content"
            width: scroll.availableWidth
            spacing: 8
            enabled: tab.hasModel && !tab.tabModel.refreshing

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                RecorderButton {
                    objectName: "refreshButton"
                    owner: tab
                    text: "\uf021"
                    tip: qsTr("Refresh")
                    enabled: tab.hasModel
                    onClicked: tab.tabModel.refresh()
                }
            }

            // The recorder diagram: SSD, the two arrows between SSD and RAM, RAM, detector→RAM,
            // detector, detector→application and the application, with the playback arrow over
            // RAM … application.
            Item {
                id: diagram
                objectName: "diagram"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 504
                implicitHeight: 120

                RamPlaybackArrow {
                    id: playbackArrow
                    objectName: "playbackArrow"
                    x: 148
                    y: 0
                    color: tab.colors.playback
                }
                Row {
                    id: diagramRow
                    y: 32
                    spacing: 14
                    DiagramIcon {
                        id: ssdIcon
                        objectName: "ssdIcon"
                        glyph: "\uf1c0"
                        label: qsTr("SSD")
                        family: tab.iconFamily
                        color: tab.colors.ssd
                    }
                    Column {
                        width: 60
                        topPadding: 8
                        spacing: 8
                        LongRightArrow {
                            id: ssdToRamArrow
                            objectName: "ssdToRamArrow"
                            designedWidth: 60
                            color: tab.colors.ssdToRam
                        }
                        LongLeftArrow {
                            id: ramToSsdArrow
                            objectName: "ramToSsdArrow"
                            designedWidth: 60
                            color: tab.colors.ramToSsd
                        }
                    }
                    DiagramIcon {
                        objectName: "ramIcon"
                        glyph: "\uf2db"
                        label: qsTr("RAM")
                        family: tab.iconFamily
                        color: tab.colors.ram
                    }
                    Item {
                        width: 60
                        height: 40
                        LongLeftArrow {
                            id: detectorToRamArrow
                            objectName: "detectorToRamArrow"
                            anchors.verticalCenter: parent.verticalCenter
                            designedWidth: 60
                            color: tab.colors.detectorToRam
                        }
                    }
                    DiagramIcon {
                        objectName: "detectorIcon"
                        glyph: "\uf030"
                        label: qsTr("Detector")
                        family: tab.iconFamily
                        color: tab.colors.detector
                    }
                    Item {
                        width: 60
                        height: 40
                        LongRightArrow {
                            objectName: "detectorToApplicationArrow"
                            anchors.verticalCenter: parent.verticalCenter
                            designedWidth: 60
                            color: tab.colors.detectorToApplication
                        }
                    }
                    DiagramIcon {
                        objectName: "applicationIcon"
                        glyph: "\uf108"
                        label: "Quorvel"
                        underline: true
                        family: tab.iconFamily
                        color: tab.colors.application
                    }
                }
                Blink { objectName: "ramToSsdBlink"; item: ramToSsdArrow; active: tab.running.ramToSsd }
                Blink { objectName: "detectorToRamBlink"; item: detectorToRamArrow; active: tab.running.detectorToRam }
                Blink { objectName: "playbackBlink"; item: playbackArrow; active: tab.running.playback }
                Blink { objectName: "ssdToRamBlink"; item: ssdToRamArrow; active: tab.running.ssdToRam }
                // While formatting the SSD icon and label blink without a pause.
                SequentialAnimation {
                    id: formattingBlink
                    objectName: "formattingBlink"
                    running: tab.running.formatting
                    loops: Animation.Infinite
                    onRunningChanged: {
                        if (!running)
                            ssdIcon.opacity = 1.0
                    }
                    NumberAnimation { target: ssdIcon; property: "opacity"; from: 1.0; to: 0.1; duration: 200 }
                    NumberAnimation { target: ssdIcon; property: "opacity"; from: 0.1; to: 1.0; duration: 200 }
                }
            }
            Label {
                objectName: "stateLabel"
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                text: tab.cameraText + "\n" + tab.stateText
            }

            // The recorder's buttons.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                RecorderButton {
                    objectName: "armButton"
                    owner: tab
                    name: "arm"
                    glyphColor: "yellow"
                    text: tab.armed ? "\uf28d" : "\uf111"
                    tip: tab.armed ? qsTr("Disarm") : qsTr("Arm for recording")
                    enabled: tab.armEnabled
                    onClicked: tab.armOrDisarm()
                }
                RecorderButton {
                    objectName: "recordButton"
                    owner: tab
                    name: "record"
                    glyphColor: "red"
                    text: tab.ssdState === Tables.TRIGGERED ? "\uf28d" : "\uf111"
                    tip: tab.ssdState === Tables.TRIGGERED ? qsTr("Stop Recording")
                                                         : tab.toDisk ? qsTr("Record to SSD") : qsTr("Record to RAM")
                    enabled: tab.recordEnabled
                    onClicked: tab.recordOrStop()
                }
                RecorderButton {
                    objectName: "recordPauseButton"
                    owner: tab
                    name: "recordPause"
                    glyphColor: "red"
                    visible: tab.recordModes
                    text: tab.ssdState === Tables.RECORD_PAUSED ? "\uf144" : "\uf28b"
                    tip: tab.ssdState === Tables.RECORD_PAUSED ? qsTr("Resume Recording") : qsTr("Pause Recording")
                    enabled: tab.recordPauseEnabled
                    onClicked: tab.pauseOrResumeRecording()
                }
                RecorderButton {
                    objectName: "saveButton"
                    owner: tab
                    name: "save"
                    text: "\uf0c7"
                    tip: qsTr("Save to SSD")
                    enabled: tab.saveEnabled
                    onClicked: tab.tabModel.save()
                }
                RecorderButton {
                    objectName: "moviesButton"
                    owner: tab
                    name: "movies"
                    text: "\uf07c"
                    tip: tab.recordModes ? qsTr("Load Movie") : qsTr("List Movies")
                    enabled: tab.moviesEnabled
                    onClicked: {
                        movieListDialog.multipleSelection = false
                        tab.openOnOverlay(movieListDialog)
                    }
                }
                RecorderButton {
                    objectName: "downloadButton"
                    owner: tab
                    name: "download"
                    visible: tab.recordModes
                    text: "\uf019"
                    tip: qsTr("Download Movie")
                    enabled: tab.downloadEnabled
                    onClicked: tab.openOnOverlay(downloadSettingsDialog)
                }
                RecorderButton {
                    objectName: "batchButton"
                    owner: tab
                    name: "batch"
                    visible: tab.recordModes
                    text: "\uf0ed"
                    tip: qsTr("Batch Download Movies")
                    enabled: tab.batchEnabled
                    onClicked: tab.openOnOverlay(batchDialog)
                }
            }

            // The recording and playback settings.
            GridLayout {
                id: settings
                objectName: "settings"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                columns: 2
                columnSpacing: 12

                Label { text: qsTr("Record Mode"); visible: tab.recordModes }
                ComboBox {
                    objectName: "recordModeCombo"
                    Layout.fillWidth: true
                    visible: tab.recordModes
                    enabled: tab.settingsEnabled
                    model: [qsTr("To Camera RAM"), qsTr("To Camera SSD")]
                    currentIndex: tab.recordMode
                    onActivated: function(index) { tab.tabModel.recordMode = index }
                }
                Label { text: qsTr("Record Type"); visible: tab.recordModes }
                ComboBox {
                    objectName: "recordTypeCombo"
                    Layout.fillWidth: true
                    visible: tab.recordModes
                    enabled: tab.settingsEnabled
                    model: [qsTr("Num Frames"), qsTr("Duration"), qsTr("Start Stop")]
                    currentIndex: tab.recordType
                    onActivated: function(index) { tab.tabModel.recordType = index }
                }
                Label { text: qsTr("Gated record"); visible: tab.recordModes }
                Switch {
                    objectName: "gatedSwitch"
                    visible: tab.recordModes
                    enabled: tab.settingsEnabled
                    checked: tab.hasModel && tab.tabModel.recordGated
                    onToggled: tab.tabModel.recordGated = checked
                }

                Label { text: qsTr("SSD Filename") }
                TextField {
                    id: filenameField
                    objectName: "filenameField"
                    Layout.fillWidth: true
                    selectByMouse: true
                    text: tab.modelValue("filename", "")
                    validator: RegularExpressionValidator { regularExpression: /^\S[\S ]{0,99}$/ }
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.tabModel.filename = text
                    }
                }

                Label { text: qsTr("Playback Rate (Hz)") }
                RowLayout {
                    Layout.fillWidth: true
                    LocaleNumberField {
                        id: rateField
                        objectName: "rateField"
                        Layout.fillWidth: true
                        decimals: 1
                        minimum: 0.0001
                        maximum: tab.modelValue("maxPlaybackRateInHertz", 0)
                        value: tab.modelValue("playbackRateInHertz", 0)
                        onCommitted: function(number) { tab.tabModel.playbackRateInHertz = number }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Maximum: %1 Hz @ %2x%3")
                                          .arg(tab.formatNumber(tab.modelValue("maxPlaybackRateInHertz", 0), 1))
                                          .arg(tab.modelValue("windowWidth", 0))
                                          .arg(tab.modelValue("windowHeight", 0))
                    }
                    RecorderButton {
                        objectName: "loopButton"
                        owner: tab
                        text: "\uf01e"
                        tip: qsTr("Toggle Looping")
                        glyphColor: tab.modelValue("loopPlayback", false) ? tab.accentColor : "white"
                        onClicked: tab.tabModel.loopPlayback = !tab.tabModel.loopPlayback
                    }
                }

                Label { text: qsTr("Playback Position") }
                RowLayout {
                    objectName: "positionRow"
                    Layout.fillWidth: true
                    Label {
                        objectName: "startFrameText"
                        text: tab.hasVideo ? tab.tabModel.startFrame : "--"
                    }
                    Label { text: "/" }
                    Label {
                        id: currentFrameText
                        objectName: "currentFrameText"
                        visible: !currentEditor.visible
                        text: tab.hasVideo ? tab.tabModel.currentFrame : "--"
                        font.underline: tab.hasVideo
                        MouseArea {
                            anchors.fill: parent
                            enabled: tab.hasVideo
                            onClicked: currentEditor.openEditor()
                        }
                    }
                    RowLayout {
                        id: currentEditor
                        objectName: "currentEditor"
                        visible: false
                        function openEditor() {
                            currentField.text = tab.tabModel.currentFrame
                            visible = true
                            currentField.forceActiveFocus()
                        }
                        function commit() {
                            if (!currentField.acceptableInput)
                                return
                            tab.tabModel.currentFrame = parseInt(currentField.text, 10)
                            visible = false
                        }
                        TextField {
                            id: currentField
                            objectName: "currentField"
                            implicitWidth: 80
                            selectByMouse: true
                            validator: IntValidator {
                                bottom: tab.hasModel ? tab.tabModel.startFrame : 0
                                top: tab.hasModel ? tab.tabModel.endFrame : 0
                            }
                            onAccepted: currentEditor.commit()
                        }
                        RecorderButton {
                            objectName: "currentOkButton"
                            owner: tab
                            text: "\uf00c"
                            enabled: currentField.acceptableInput
                            onClicked: currentEditor.commit()
                        }
                        RecorderButton {
                            objectName: "currentCancelButton"
                            owner: tab
                            text: "\uf00d"
                            onClicked: currentEditor.visible = false
                        }
                    }
                    Label { text: "/" }
                    Label {
                        objectName: "endFrameText"
                        text: tab.hasVideo ? tab.tabModel.endFrame : "--"
                    }
                    RecorderButton {
                        objectName: "editRangeButton"
                        owner: tab
                        text: "\uf040"
                        tip: qsTr("Edit Playback Range")
                        enabled: tab.hasVideo && tab.canInteract
                        onClicked: tab.openOnOverlay(playbackRangeDialog)
                    }
                }
            }

            // The transport row.
            RowLayout {
                id: transport
                objectName: "transport"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                enabled: tab.canInteract && !tab.armed && !currentEditor.visible
                readonly property bool stepping: tab.playingOrPaused && tab.hasVideo
                RecorderButton {
                    objectName: "stepBackButton"
                    owner: tab
                    text: "\uf048"
                    enabled: transport.stepping
                    onClicked: tab.tabModel.skipBackwardToPreviousFrame()
                }
                RecorderButton {
                    objectName: "playButton"
                    owner: tab
                    name: "play"
                    text: tab.ssdState === Tables.PLAYING ? "\uf04c" : "\uf04b"
                    enabled: tab.hasVideo
                    onClicked: tab.playOrPause()
                }
                RecorderButton {
                    objectName: "stepForwardButton"
                    owner: tab
                    text: "\uf051"
                    enabled: transport.stepping
                    onClicked: tab.tabModel.skipForwardToNextFrame()
                }
                Slider {
                    objectName: "positionSlider"
                    Layout.fillWidth: true
                    enabled: transport.stepping
                    wheelEnabled: true
                    from: tab.hasModel ? tab.tabModel.startFrame : 0
                    to: tab.hasModel ? tab.tabModel.endFrame : 0
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: tab.hasModel ? tab.tabModel.currentFrame : 0
                    onMoved: tab.tabModel.currentFrame = Math.round(value)
                }
            }

            GridLayout {
                objectName: "recordingFields"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                columns: 2
                columnSpacing: 12
                enabled: !tab.armed

                Label { text: qsTr("Frames To Record"); visible: framesField.visible }
                TextField {
                    id: framesField
                    objectName: "framesField"
                    Layout.fillWidth: true
                    visible: tab.recordType === 0
                    selectByMouse: true
                    text: tab.modelValue("framesToRecord", 0)
                    validator: IntValidator { bottom: 1; top: tab.modelValue("maxFramesToRecord", 0) }
                    // A light red, readable on the field's dark ground, for a number out of range.
                    color: acceptableInput ? "white" : "#FF6B6B"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Maximum: %1").arg(tab.modelValue("maxFramesToRecord", 0))
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.tabModel.framesToRecord = parseInt(text, 10)
                    }
                }
                Label { text: qsTr("Duration To Record"); visible: durationField.visible }
                TextField {
                    id: durationField
                    objectName: "durationField"
                    Layout.fillWidth: true
                    visible: tab.recordType === 1
                    selectByMouse: true
                    inputMask: "99:99:99"
                    text: tab.timeText(tab.modelValue("recordDuration", null))
                    background: Rectangle {
                        objectName: "durationBackground"
                        implicitWidth: 200
                        implicitHeight: 40
                        color: "transparent"
                        border.width: tab.durationOverMaximum ? 2 : 1
                        border.color: tab.durationOverMaximum ? "yellow" : "#48484F"
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Maximum: %1 at %2 Hz")
                                      .arg(tab.timeText(tab.modelValue("maxRecordDuration", null)))
                                      .arg(tab.formatNumber(tab.modelValue("averageFrameRate", 0), 1))
                    onEditingFinished: {
                        if (tab.durationValid)
                            tab.tabModel.recordDuration = tab.tabModel.timeFromString(text)
                    }
                }
                Label { text: qsTr("Pretrigger Frames") }
                TextField {
                    id: pretriggerField
                    objectName: "pretriggerField"
                    Layout.fillWidth: true
                    enabled: !tab.toDisk
                    selectByMouse: true
                    text: tab.modelValue("pretriggerFramesToRecord", 0)
                    validator: IntValidator { bottom: 0; top: tab.modelValue("pretriggerMaxFramesToRecord", 0) }
                    // A light red, readable on the field's dark ground, for a number out of range.
                    color: acceptableInput ? "white" : "#FF6B6B"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Maximum: %1").arg(tab.modelValue("pretriggerMaxFramesToRecord", 0))
                    onEditingFinished: {
                        if (acceptableInput)
                            tab.tabModel.pretriggerFramesToRecord = parseInt(text, 10)
                    }
                }
            }

            Label {
                Layout.leftMargin: 8
                text: qsTr("After recording is complete...")
                font.bold: true
            }
            ColumnLayout {
                Layout.leftMargin: 16
                Switch {
                    objectName: "autoPlaySwitch"
                    text: qsTr("Begin playback")
                    enabled: !tab.toDisk
                    checked: tab.modelValue("autoPlay", false)
                    onToggled: tab.tabModel.autoPlay = checked
                }
                Switch {
                    objectName: "autoSaveSwitch"
                    text: qsTr("Save it to the SSD")
                    enabled: tab.driveReady && !tab.toDisk
                    checked: tab.modelValue("autoSave", false)
                    onToggled: tab.tabModel.autoSave = checked
                }
                Switch {
                    objectName: "autoRearmSwitch"
                    text: qsTr("Arm for the next recording")
                    visible: tab.recordModes
                    enabled: tab.recordModes && tab.driveReady
                             && (tab.toDisk || tab.modelValue("autoSave", false) || tab.modelValue("autoDownload", false))
                    checked: tab.modelValue("autoRearm", false)
                    onToggled: tab.tabModel.autoRearm = checked
                }
                Switch {
                    objectName: "autoDownloadSwitch"
                    text: qsTr("Download the recording")
                    visible: tab.recordModes
                    enabled: tab.recordModes
                    checked: tab.modelValue("autoDownload", false)
                    onToggled: tab.tabModel.autoDownload = checked
                }
            }

            Button {
                objectName: "formatButton"
                Layout.leftMargin: 8
                text: qsTr("Format SSD")
                enabled: tab.hasModel && tab.tabModel.drivePresent
                         && (tab.ssdState === Tables.DISARMED || tab.ssdState === Tables.COMPLETE)
                hoverEnabled: true
                onClicked: tab.openOnOverlay(formatDialog)
                onHoveredChanged: tab.setHovered("format", hovered, enabled)
            }

            ColumnLayout {
                objectName: "autoDownloadSettings"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                visible: tab.recordModes
                Label {
                    text: qsTr("Auto download settings")
                    font.bold: true
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 3
                    enabled: tab.modelValue("autoDownload", false)
                    Label { text: qsTr("Directory") }
                    TextField {
                        objectName: "directoryField"
                        Layout.fillWidth: true
                        readOnly: true
                        text: tab.modelValue("autoDownloadDirectory", "")
                    }
                    Button {
                        objectName: "directoryButton"
                        text: "..."
                        onClicked: {
                            directoryDialog.folder = tab.modelValue("autoDownloadDirectoryUrl", "")
                            directoryDialog.open()
                        }
                    }
                    Label { text: qsTr("Count") }
                    TextField {
                        objectName: "countField"
                        Layout.fillWidth: true
                        selectByMouse: true
                        text: tab.modelValue("autoDownloadCount", 0)
                        validator: IntValidator { bottom: 0 }
                        onEditingFinished: {
                            if (acceptableInput)
                                tab.tabModel.autoDownloadCount = parseInt(text, 10)
                        }
                    }
                }
            }
        }
    }

    SsdMovieListDialog {
        id: movieListDialog
        objectName: "movieListDialog"
        model: tab.hasModel ? tab.tabModel : null
        onAccepted: {
            if (selectedMovie !== null)
                tab.tabModel.loadMovie(selectedMovie)
        }
    }
    // Over the whole window, less its margins.
    BatchDownloadDialog {
        id: batchDialog
        objectName: "batchDialog"
        model: tab.hasModel ? tab.modelValue("batchDownload", null) : null
    }
    EditSsdPlaybackFrameRange {
        id: playbackRangeDialog
        objectName: "playbackRangeDialog"
        model: tab.hasModel ? tab.tabModel : null
    }
    ConfirmationDialog {
        id: formatDialog
        objectName: "formatDialog"
        title: qsTr("Format SSD")
        text: qsTr("Erase all data from the SSD?")
        confirmButtonText: qsTr("Yes")
        denyButtonText: qsTr("No")
        onAccepted: tab.tabModel.format()
    }

    // The download of the recording in use: the range, then the file.
    Dialog {
        id: downloadSettingsDialog
        objectName: "downloadSettingsDialog"
        title: qsTr("Download Settings")
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: 400
        // 0 frame range, 1 entire movie, 2 IRIG range.
        readonly property int range: rangeCombo.currentIndex
        readonly property int startFrame: startFrameField.acceptableInput ? parseInt(startFrameField.text, 10) : -1
        readonly property int endFrame: endFrameField.acceptableInput ? parseInt(endFrameField.text, 10) : -1
        readonly property string startTime: startTimeField.text
        readonly property string endTime: endTimeField.text
        readonly property bool valid: range === 1
                                      || (range === 0 && startFrame >= 0 && endFrame >= startFrame)
                                      || (range === 2 && startTimeField.acceptableInput && endTimeField.acceptableInput)

        onAboutToShow: {
            rangeCombo.currentIndex = 0
            startFrameField.text = tab.modelValue("startFrame", 0)
            endFrameField.text = tab.modelValue("endFrame", 0)
            startTimeField.text = "001:00:00:00.000000"
            endTimeField.text = "001:00:00:00.000000"
        }

        GridLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            columns: 2
            Label { text: qsTr("Range") }
            ComboBox {
                id: rangeCombo
                objectName: "rangeCombo"
                Layout.fillWidth: true
                model: [qsTr("Frame Range"), qsTr("Entire Movie"), qsTr("IRIG Range")]
            }
            Label { text: qsTr("Start Frame"); visible: startFrameField.visible }
            TextField {
                id: startFrameField
                objectName: "startFrameField"
                Layout.fillWidth: true
                visible: downloadSettingsDialog.range === 0
                selectByMouse: true
                validator: IntValidator { bottom: 0 }
            }
            Label { text: qsTr("End Frame"); visible: endFrameField.visible }
            TextField {
                id: endFrameField
                objectName: "endFrameField"
                Layout.fillWidth: true
                visible: downloadSettingsDialog.range === 0
                selectByMouse: true
                validator: IntValidator { bottom: 0 }
            }
            Label { text: qsTr("Start Time"); visible: startTimeField.visible }
            TextField {
                id: startTimeField
                objectName: "startTimeField"
                Layout.fillWidth: true
                visible: downloadSettingsDialog.range === 2
                inputMask: "999:99:99:99.999999"
            }
            Label { text: qsTr("End Time"); visible: endTimeField.visible }
            TextField {
                id: endTimeField
                objectName: "endTimeField"
                Layout.fillWidth: true
                visible: downloadSettingsDialog.range === 2
                inputMask: "999:99:99:99.999999"
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: downloadSettingsDialog.valid
                onClicked: tab.saveDownloadSettings()
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: downloadSettingsDialog.close()
            }
        }
    }
    WidgetFileDialog {
        id: downloadFileDialog
        objectName: "downloadFileDialog"
        readonly property var folders: shortcuts
        title: qsTr("Download Movie")
        folder: folders.documents
        selectExisting: false
        nameFilters: [qsTr("ZDQ Files (*.zdq)"), qsTr("All Files (*.*)")]
        selectedNameFilter: nameFilters[0]
        onAccepted: tab.downloadChosen(fileUrl)
    }
    WidgetFileDialog {
        id: directoryDialog
        objectName: "directoryDialog"
        title: qsTr("Auto Download Directory")
        selectFolder: true
        onAccepted: tab.tabModel.autoDownloadDirectoryUrl = String(fileUrl)
    }

    // The running download; Abort stops it at its next progress report.
    Dialog {
        id: progressDialog
        objectName: "progressDialog"
        title: qsTr("Downloading")
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: 400
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            Label {
                objectName: "progressText"
                text: tab.progressText()
            }
            ProgressBar {
                objectName: "progressBar"
                Layout.fillWidth: true
                from: 0
                to: 100
                value: tab.modelValue("progress", 0)
                indeterminate: tab.modelValue("findingFrameLimits", false)
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "abortButton"
                text: qsTr("Abort")
                onClicked: tab.tabModel.abortDownload()
            }
        }
    }
    GenericMessageDialog {
        id: downloadErrorDialog
        objectName: "downloadErrorDialog"
        title: qsTr("Error")
        text: qsTr("Failed to download movie.")
    }
}

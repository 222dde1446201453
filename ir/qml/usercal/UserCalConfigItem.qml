// The calibration editor: the tab column, one configuration form per tab in a stack and, when
// asked for, one tutorial form per tab beside it. The item makes its own calibration model and
// drives it; the host passes the stand-alone flag, either a file URL with its tab record or a
// document, the designed size and the tutorial flag, and calls the set-up operation after loading.
// A pane, so that its light text palette reaches every control on the dark columns.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxir 1.0
import "forms"
import "dialogs"
import "popups"

Pane {
    id: root
    objectName: "userCalConfigItem"
    padding: 0
    palette.windowText: "white"
    background: Rectangle {
        color: "#111111"
    }

    // What the host gives.
    property bool standAlone: false
    // The stand-alone tool's record of this tab: fileUrl, closeAfterSave, closeTab(), askFileName().
    property var tabRecord: null
    property var document: null
    property bool showTutorial: true
    // The surroundings: message accents, the tab column's background, the tool's tabs and its
    // URL-to-path conversion (a plain file URL conversion when the host gives none).
    property color successColor: "#2a6fdb"
    property color failureColor: "#d23b3b"
    property color tabColumnColor: "#1c1c1c"
    property var tabList: null
    property var toLocalPath: function (url) {
        return String(url).replace(/^file:\/\//, "")
    }
    // The folder the file dialogs start in and update.
    property url lastFolder: ""

    readonly property alias userCalibrationModel: calModel
    readonly property bool liveSource: document !== null && document !== undefined && document.isLive === true
    readonly property int tabColumnWidth: 240
    readonly property real tutorialWidth: showTutorial ? width * 0.22 : 0
    readonly property real configWidth: width - tabColumnWidth - (showTutorial ? tutorialWidth + 2 * 4 : 4) - 24
    property alias currentTab: tabColumn.currentIndex
    property var spectralGraph: null
    property var modtranGraph: null
    property var responsesGraph: null
    readonly property var additionalResponses: calModel.additionalResponses

    // The tab texts, in the order in which they are best filled in.
    readonly property var tabTexts: [qsTr("Introduction"), qsTr("Camera Spectral Response"),
        qsTr("Atmospheric Compensation") + qsTr(" (MODTRAN)"), qsTr("Additional Spectral Responses"),
        qsTr("Calibration Points"), qsTr("Coefficients"), qsTr("SAF Tags"), qsTr("Non-Uniformity Corrections")]

    UserCalibrationModel {
        id: calModel
    }

    // Whether a tab may be chosen for a file type: the introduction always, the NUC tab when the
    // file can hold corrections, the others for calibrations, packs and imagery files.
    function tabEnabled(index, fileType, canContainNucs) {
        if (index === 0)
            return true
        if (index === 7)
            return canContainNucs
        return fileType === UserCalibrationModel.Cal || fileType === UserCalibrationModel.CalPack
                || fileType === UserCalibrationModel.ImagerFile
    }
    function tabVisible(index) {
        return index !== 7 || !liveSource
    }
    function presetsText(pages) {
        if (pages === 0)
            return qsTr("No Calibration")
        if (pages === 1)
            return qsTr("1 Preset")
        return qsTr("%1 Presets").arg(pages)
    }

    // Set-up after loading.
    // Each graph gets its items before the views see it, so they draw it complete.
    function createResponseGraphs() {
        var spectral = calModel.createGraph()
        spectral.addItemByType(UserCalibrationGraphItem.TYPE_SPECTRAL_RESPONSE)
        var modtran = calModel.createGraph()
        modtran.useColorBlindSafePalette = true
        modtran.addItemByType(UserCalibrationGraphItem.TYPE_MODTRAN_TOTAL_TRANS)
        modtran.addItemByType(UserCalibrationGraphItem.TYPE_MODTRAN_PATH_TERMAL)
        var responses = calModel.createGraph()
        responses.useColorBlindSafePalette = true
        spectralGraph = spectral
        modtranGraph = modtran
        responsesGraph = responses
        fillResponsesGraph()
    }
    // The additional responses' graph draws every response of the list. A graph offers items
    // only for the responses it knew at its last change of items, so it is emptied first.
    function fillResponsesGraph() {
        if (!responsesGraph)
            return
        responsesGraph.removeAllItems()
        for (var k = 0; k < calModel.additionalResponses.count; ++k)
            responsesGraph.addItemByTypeAndIndex(UserCalibrationGraphItem.TYPE_ADDITIONAL_SPECTRAL_RESPONSE, k)
    }
    Connections {
        target: root.additionalResponses
        function onSizeChanged() {
            root.fillResponsesGraph()
        }
    }
    function setupStandAlone() {
        var url = tabRecord ? String(tabRecord.fileUrl) : ""
        if (url !== "") {
            if (!calModel.load(url))
                showMessage(qsTr("Load failed"), false)
        } else {
            calModel.create()
        }
        createResponseGraphs()
    }
    function setupWithDocument(doc) {
        document = doc
        calModel.document = doc
        calModel.create()
        createResponseGraphs()
    }

    // The file operations the host and the forms call.
    function load(url) {
        var ok = calModel.load(url)
        showMessage(ok ? qsTr("Load successful") : qsTr("Load failed"), ok)
        return ok
    }
    function save() {
        return calModel.save()
    }
    function saveAs(url) {
        var ok = calModel.saveAs(url)
        if (ok && standAlone && tabRecord && tabRecord.closeAfterSave)
            closeTab()
        return ok
    }
    function prepareToEdit() {
        calModel.prepareToEdit()
    }
    function apply() {
        calModel.apply()
    }
    function revert() {
        calModel.revert()
    }
    function unload() {
        calModel.clear()
    }
    function exportTemplate(url) {
        var ok = calModel.exportTemplate(url)
        showMessage(ok ? qsTr("Export successful") : qsTr("Export failed"), ok)
    }
    function replaceCal(url) {
        var ok = calModel.replaceCal(url)
        showMessage(ok ? qsTr("Replacement successful") : qsTr("Replacement failed"), ok)
    }
    function convertToPack() {
        calModel.convertToPack()
    }
    function editNumberOfPresets() {
        presetsDialog.open()
    }
    function numberOfPresets() {
        return calModel ? calModel.numPages : 4
    }
    function importPreset(url, destination) {
        sourcePresetDialog.sourceUrl = url
        sourcePresetDialog.destination = destination
        sourcePresetDialog.open()
    }
    function extractAllPresets(folder, baseName) {
        var ok = calModel.extractAllPages(folder, baseName)
        showMessage(ok ? qsTr("Extract successful") : qsTr("Extract failed"), ok)
    }
    function extractPreset(preset, url) {
        var ok = calModel.extractPage(preset, url)
        showMessage(ok ? qsTr("Extract successful") : qsTr("Extract failed"), ok)
    }
    function applyToImageryFiles() {
        applyDialog.open()
    }
    function presetRanges() {
        return calModel ? calModel.readRangesFromCurrentCal() : []
    }

    // Closing in the stand-alone tool: a clean calibration closes at once, a dirty one asks.
    function prepareToClose() {
        if (!calModel.dirty) {
            closeTab()
            return
        }
        if (calModel.url === "" && tabRecord)
            tabRecord.closeAfterSave = true
        confirmDialog.open()
    }
    function closeTab() {
        if (tabRecord)
            tabRecord.closeTab()
    }
    function saveBeforeClose() {
        if (calModel.url === "") {
            if (tabRecord) {
                tabRecord.closeAfterSave = true
                tabRecord.askFileName()
            }
        } else if (calModel.save()) {
            closeTab()
        } else {
            showMessage(qsTr("Save failed"), false)
        }
    }

    // Messages: success in the blue accent for 2200 ms, failure in the red one for 5000 ms.
    function showMessage(text, success, interval) {
        var shown = interval !== undefined ? interval : (success === true ? 2200 : 5000)
        messagePopup.show(text, success === true ? successColor : failureColor, shown)
    }
    function showError(text) {
        errorDialog.text = text
        errorDialog.open()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Rectangle {
            Layout.preferredWidth: root.tabColumnWidth
            Layout.fillHeight: true
            color: root.tabColumnColor

            ColumnLayout {
                anchors.fill: parent
                spacing: 2

                ButtonGroup {
                    id: tabGroup
                }
                QtObject {
                    id: tabColumn
                    property int currentIndex: 0
                }
                Repeater {
                    model: root.tabTexts
                    delegate: Button {
                        id: tabButton
                        required property int index
                        required property string modelData
                        objectName: "tab" + index
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        text: modelData
                        // A long tab name takes two lines rather than being cut.
                        contentItem: Label {
                            text: tabButton.text
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: tabButton.palette.buttonText
                            opacity: tabButton.enabled ? 1 : 0.3
                        }
                        checkable: true
                        checked: tabColumn.currentIndex === index
                        ButtonGroup.group: tabGroup
                        visible: root.tabVisible(index)
                        enabled: root.tabEnabled(index, calModel.fileType, calModel.canContainNucs)
                        onClicked: tabColumn.currentIndex = index
                    }
                }
                Label {
                    objectName: "fileTypeLabel"
                    Layout.fillWidth: true
                    Layout.margins: 8
                    visible: !root.liveSource
                    color: "white"
                    wrapMode: Text.Wrap
                    text: calModel.fileTypeString + "\n" + root.presetsText(calModel.numPages)
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: Math.max(0, root.configWidth)
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "black"

            StackLayout {
                objectName: "configStack"
                anchors.fill: parent
                currentIndex: tabColumn.currentIndex

                IntroductionForm {}
                SpectralResponseForm {
                    editor: root
                }
                ModtranForm {
                    editor: root
                }
                AdditionalResponsesForm {
                    editor: root
                }
                CalibrationPointsForm {
                    editor: root
                }
                CoefficientsForm {
                    editor: root
                }
                SafTagsForm {
                    editor: root
                }
                NucForm {
                    editor: root
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: root.tutorialWidth
            Layout.fillHeight: true
            visible: root.showTutorial
            color: "black"

            StackLayout {
                objectName: "tutorialStack"
                anchors.fill: parent
                currentIndex: tabColumn.currentIndex

                Repeater {
                    model: 8
                    delegate: TutorialForm {
                        required property int index
                        topic: index
                    }
                }
            }
        }
    }

    MessagePopup {
        id: messagePopup
        objectName: "messagePopup"
    }
    ErrorDialog {
        id: errorDialog
        objectName: "errorDialog"
    }
    ConfirmCloseDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        onSaveChosen: root.saveBeforeClose()
        onDiscardChosen: root.closeTab()
    }
    EditPresetsDialog {
        id: presetsDialog
        objectName: "presetsDialog"
        model: calModel
    }
    ChooseSourcePresetDialog {
        id: sourcePresetDialog
        objectName: "sourcePresetDialog"
        model: calModel
        editor: root
    }
    ApplyToImageryDialog {
        id: applyDialog
        objectName: "applyDialog"
        model: calModel
        editor: root
    }
}

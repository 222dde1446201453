// The batch download: the output folder, the conversion options, one row per movie with its
// output name and range, and the footer that starts, cancels and closes. Inputs are disabled while
// the batch runs; its results are shown once it is done, and a closed dialog after a batch has
// run is emptied.
import QtQuick
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0
import "../controls"

Dialog {
    id: dialog
    // The SSD tab's BatchDownloadModel.
    property var model: null
    readonly property bool downloading: model !== null && model.downloading
    readonly property int entryCount: model !== null ? model.entries.count : 0
    // What the host supplied, read here alone; a name the host did not define reads as empty.
    // qmllint disable unqualified
    readonly property string iconFamily: typeof fontAwesome !== "undefined" && fontAwesome ? fontAwesome.name : ""
    // qmllint enable unqualified
    // A batch has run since the dialog opened: closing it empties the list.
    property bool hasRun: false
    // The message and results dialogs it opens.
    readonly property alias duplicatesMessage: duplicatesMessage
    readonly property alias resultsDialog: resultsDialog

    title: qsTr("Batch Download")
    modal: true
    closePolicy: Popup.NoAutoClose
    x: 32
    y: 32
    width: parent ? parent.width - 64 : 1136
    height: parent ? parent.height - 64 : 656

    // "Start": refused with a message while output names repeat.
    function startBatch() {
        if (model === null || downloading || entryCount === 0)
            return
        if (model.checkAndSetDuplicateOutputs()) {
            duplicatesMessage.open()
            return
        }
        hasRun = true
        model.start()
    }
    function closeOrCancel() {
        if (downloading) {
            model.cancel()
            return
        }
        if (model !== null)
            model.resetAllStatusOnEntries()
        close()
    }
    // The colour of a row by its entry's status.
    function rowColor(status) {
        if (status === 0)
            return "#202020"
        if (status === 6)
            return "#78281F"
        if (status === 7)
            return "#186A3B"
        return "#48484F"
    }

    onVisibleChanged: {
        if (visible) {
            resizer.pushMinSize(Qt.size(1200, 720))
        } else {
            resizer.popMinSize()
            if (hasRun && model !== null)
                model.removeAll()
            hasRun = false
        }
    }

    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }
    Connections {
        target: dialog.model
        function onDoneDownloading() {
            resultsDialog.open()
        }
        function onCurrentEntryChanged() {
            var at = dialog.model.entries.indexOf(dialog.model.currentEntry)
            if (at >= 0)
                entryList.positionViewAtIndex(at, ListView.Contain)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            enabled: !dialog.downloading
            Label {
                text: qsTr("Output Directory:")
            }
            TextField {
                objectName: "outputDirField"
                Layout.fillWidth: true
                readOnly: true
                text: dialog.model !== null ? dialog.model.urlToLocalFile(dialog.model.outputDir) : ""
            }
            Button {
                objectName: "folderButton"
                text: dialog.iconFamily !== "" ? "\uf07c" : "..."
                font.family: dialog.iconFamily
                onClicked: folderDialog.open()
            }
            Button {
                objectName: "addButton"
                text: dialog.iconFamily !== "" ? "\uf067" : "+"
                font.family: dialog.iconFamily
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Add File(s)")
                onClicked: movieList.open()
            }
            Button {
                objectName: "removeAllButton"
                text: dialog.iconFamily !== "" ? "\uf1f8" : "x"
                font.family: dialog.iconFamily
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Remove All Files")
                onClicked: confirmRemoveAll.open()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            enabled: !dialog.downloading
            Switch {
                objectName: "convertSwitch"
                text: qsTr("Convert to QFMOV files after downloading")
                checked: dialog.model !== null && dialog.model.convertToQfmov
                onToggled: dialog.model.convertToQfmov = checked
            }
            Switch {
                objectName: "keepSwitch"
                text: qsTr("Keep ZDQ file after converting")
                enabled: dialog.model !== null && dialog.model.convertToQfmov
                checked: dialog.model !== null && dialog.model.keepZdqFile
                onToggled: dialog.model.keepZdqFile = checked
            }
            Switch {
                objectName: "calSwitch"
                text: qsTr("Add user calibration")
                enabled: dialog.model !== null && dialog.model.convertToQfmov
                checked: dialog.model !== null && dialog.model.addCalFile
                onToggled: dialog.model.addCalFile = checked
            }
            TextField {
                objectName: "calField"
                Layout.fillWidth: true
                readOnly: true
                enabled: dialog.model !== null && dialog.model.convertToQfmov && dialog.model.addCalFile
                text: dialog.model !== null ? dialog.model.urlToLocalFile(dialog.model.calFilename) : ""
            }
            Button {
                objectName: "calButton"
                enabled: dialog.model !== null && dialog.model.convertToQfmov && dialog.model.addCalFile
                text: dialog.iconFamily !== "" ? "\uf15b" : "..."
                font.family: dialog.iconFamily
                onClicked: calDialog.open()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.entryCount > 0
            Label { Layout.preferredWidth: 40; font.bold: true; text: qsTr("#") }
            Label { Layout.preferredWidth: 260; font.bold: true; text: qsTranslate("file", "Input") }
            Label { Layout.preferredWidth: 300; font.bold: true; text: qsTranslate("file", "Output") }
            Label { Layout.fillWidth: true; font.bold: true; text: qsTr("Range") }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "noEntries"
                anchors.centerIn: parent
                visible: dialog.entryCount === 0
                text: qsTr("No output files.")
            }
            ListView {
                id: entryList
                objectName: "entries"
                anchors.fill: parent
                clip: true
                spacing: 2
                model: dialog.model !== null ? dialog.model.entries : null
                readonly property var owner: dialog
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    // The dialog, through the list: a delegate sees no names outside itself.
                    readonly property var view: ListView.view
                    readonly property var owner: view ? view.owner : null
                    readonly property var entry: row.modelData
                    readonly property bool busy: row.owner !== null && row.owner.downloading
                    readonly property bool showsProgress: row.busy && (row.entry.status === 3
                        || row.entry.status === 4 || row.entry.status === 5)
                    width: ListView.view ? ListView.view.width : 0
                    height: 44
                    color: row.owner !== null ? row.owner.rowColor(row.entry.status) : "#202020"
                    RowLayout {
                        anchors.fill: parent
                        anchors.rightMargin: 4
                        spacing: 6
                        Rectangle {
                            objectName: "validBar"
                            Layout.preferredWidth: 3
                            Layout.fillHeight: true
                            color: row.entry.validAll ? "transparent" : "red"
                        }
                        Label {
                            Layout.preferredWidth: 34
                            text: row.index + 1
                        }
                        Label {
                            Layout.preferredWidth: 260
                            elide: Text.ElideMiddle
                            text: row.entry.number + " " + row.entry.file
                        }
                        Label {
                            objectName: "duplicateIcon"
                            visible: row.entry.hasDuplicateOutputName
                            color: "red"
                            font.family: row.owner !== null ? row.owner.iconFamily : ""
                            text: row.owner !== null && row.owner.iconFamily !== "" ? "\uf071" : "!"
                            ToolTip.visible: duplicateMouse.containsMouse
                            ToolTip.text: qsTr("Output filename is not unique for this batch.")
                            MouseArea {
                                id: duplicateMouse
                                anchors.fill: parent
                                hoverEnabled: true
                            }
                        }
                        TextField {
                            objectName: "outFileField"
                            Layout.preferredWidth: 280
                            enabled: !row.busy
                            text: row.entry.outFile
                            validator: RegularExpressionValidator { regularExpression: /\S.*/ }
                            onEditingFinished: {
                                row.entry.outFile = text
                                if (row.owner !== null)
                                    row.owner.model.checkAndSetDuplicateOutputs()
                            }
                        }
                        ComboBox {
                            objectName: "rangeCombo"
                            Layout.preferredWidth: 120
                            enabled: !row.busy
                            model: [qsTranslate("batch extract method", "Entire File"),
                                qsTranslate("batch extract method", "Frames"),
                                qsTranslate("batch extract method", "Time")]
                            currentIndex: row.entry.rangeType
                            onActivated: function(at) { row.entry.rangeType = at }
                        }
                        RowLayout {
                            visible: row.entry.rangeType === 1
                            enabled: !row.busy
                            Label { text: qsTr("Start:") }
                            TextField {
                                objectName: "startFrameField"
                                Layout.preferredWidth: 90
                                text: row.entry.startFrame
                                validator: IntValidator { bottom: 0; top: Math.max(0, row.entry.totalFrames - 1) }
                                onEditingFinished: row.entry.startFrame = parseInt(text)
                            }
                            Label { text: qsTr("End:") }
                            TextField {
                                objectName: "endFrameField"
                                Layout.preferredWidth: 90
                                text: row.entry.endFrame
                                validator: IntValidator { bottom: 0; top: row.entry.totalFrames }
                                onEditingFinished: row.entry.endFrame = parseInt(text)
                            }
                        }
                        RowLayout {
                            visible: row.entry.rangeType === 2
                            enabled: !row.busy
                            TextField {
                                objectName: "startTimeField"
                                Layout.preferredWidth: 140
                                inputMask: "999:99:99:99.999"
                                text: row.entry.startTimeString
                                onEditingFinished: row.entry.startTimeString = text
                            }
                            TextField {
                                objectName: "endTimeField"
                                Layout.preferredWidth: 140
                                inputMask: "999:99:99:99.999"
                                text: row.entry.endTimeString
                                onEditingFinished: row.entry.endTimeString = text
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "activityIcon"
                            readonly property int status: row.entry.status
                            visible: row.busy && status >= 2 && status <= 5
                            font.family: row.owner !== null ? row.owner.iconFamily : ""
                            color: status === 4 ? "#ffe699" : "white"
                            text: status === 2 ? "\uf002" : status === 5 ? "\uf021" : "\uf019"
                        }
                        BatchDownloadStatusIcon {
                            objectName: "statusIcon"
                            status: row.entry.status
                            downloading: row.busy
                            darkBackground: row.entry.status === 0
                        }
                        Button {
                            objectName: "removeButton"
                            enabled: !row.busy
                            text: row.owner !== null && row.owner.iconFamily !== "" ? "\uf00d" : "x"
                            font.family: row.owner !== null ? row.owner.iconFamily : ""
                            onClicked: removal.start()
                        }
                    }
                    BatchDownloadProgressBar {
                        objectName: "rowProgress"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        visible: row.showsProgress
                        value: row.entry.progress
                    }
                    // The row fades and shrinks, then leaves the batch.
                    SequentialAnimation {
                        id: removal
                        ParallelAnimation {
                            NumberAnimation { target: row; property: "opacity"; to: 0; duration: 150 }
                            NumberAnimation { target: row; property: "height"; to: 0; duration: 150 }
                        }
                        ScriptAction {
                            script: {
                                if (row.owner !== null)
                                    row.owner.model.remove(row.entry)
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        implicitHeight: 48
        color: "#22222b"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            Label {
                objectName: "entryCount"
                visible: !dialog.downloading
                font.family: dialog.iconFamily
                text: (dialog.iconFamily !== "" ? "\uf15b " : "") + dialog.entryCount
            }
            ProgressBar {
                objectName: "batchProgress"
                Layout.fillWidth: true
                visible: dialog.downloading
                from: 0
                to: 1
                value: dialog.model !== null ? dialog.model.progress : 0
            }
            Label {
                objectName: "fileNumber"
                visible: dialog.downloading
                text: (dialog.model !== null ? dialog.model.currentEntryFileNumber : 0) + " / " + dialog.entryCount
            }
            Item {
                Layout.fillWidth: !dialog.downloading
            }
            Button {
                objectName: "startButton"
                text: qsTr("Start")
                enabled: dialog.entryCount > 0 && !dialog.downloading
                onClicked: dialog.startBatch()
            }
            Button {
                objectName: "closeButton"
                text: dialog.downloading ? qsTr("Cancel") : qsTr("Close")
                onClicked: dialog.closeOrCancel()
            }
        }
    }

    SsdMovieListDialog {
        id: movieList
        parent: dialog.parent
        model: dialog.model !== null ? dialog.model.ssdTabModel : null
        multipleSelection: true
        onAccepted: {
            for (var i = 0; i < selectedMovies.length; ++i)
                dialog.model.add(selectedMovies[i])
        }
    }
    ConfirmationDialog {
        id: confirmRemoveAll
        objectName: "confirmRemoveAll"
        parent: dialog.parent
        title: qsTr("Confirm")
        text: qsTr("Remove all files from the batch?")
        confirmButtonText: qsTr("Remove All")
        denyButtonText: qsTr("Keep Files")
        onAccepted: dialog.model.removeAll()
    }
    GenericMessageDialog {
        id: duplicatesMessage
        objectName: "duplicatesMessage"
        parent: dialog.parent
        title: qsTr("Batch Download")
        text: qsTr("All output filenames must be unique.")
    }
    BatchDownloadResultsDialog {
        id: resultsDialog
        objectName: "resultsDialog"
        parent: dialog.parent
        model: dialog.model
    }
    WidgetFileDialog {
        id: folderDialog
        readonly property var folders: shortcuts
        title: qsTr("Output Directory")
        folder: folders.documents
        selectFolder: true
        onAccepted: dialog.model.outputDir = fileUrl
    }
    WidgetFileDialog {
        id: calDialog
        readonly property var folders: shortcuts
        title: qsTr("Add user calibration")
        folder: folders.documents
        selectExisting: true
        nameFilters: [qsTr("Supported Files") + " (*.cal *.xcalpk *.xnucpk)", qsTr("Calibration Files") + " (*.cal)",
            qsTr("Calibration Packs") + " (*.xcalpk)", qsTr("NUC Packs") + " (*.xnucpk)",
            qsTr("All Files") + " (*.*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: dialog.model.calFilename = fileUrl
    }
}

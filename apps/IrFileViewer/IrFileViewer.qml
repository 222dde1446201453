// The file viewer's window: one radiometric movie or image at a time, shown by the IR library's
// image view with palette, enhancement, unit, preset and playback controls bound to the
// library's models. The formulas that place the spot meter and drive the minimap are functions
// of the window so that they can be checked on their own.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.settings 1.0
import Vurkware.tyxir 1.0
import Vurkware.tyxui 1.0
import "controls"

ApplicationWindow {
    id: window
    objectName: "fileViewer"
    visible: true
    title: "Ir File Viewer"
    width: 640
    height: 708
    minimumWidth: 640
    minimumHeight: 708
    color: "#3B3B43"

    property int toolbarHeight: 40
    property PyrroxModel backend: PyrroxModel {}
    property DocumentModel document: null
    property int fastPlaySkipBy: 10
    property FrameInfoModelFilter metadata: FrameInfoModelFilter {
        input: window.document ? window.document.frameInfo : null
    }
    readonly property var filePlayer: document ? document.filePlayer : null
    // The glyph font of every icon button.
    readonly property string glyphs: awesome.name

    Settings {
        category: "window"
        property alias width: window.width
        property alias height: window.height
    }

    FontLoader {
        id: awesome
        source: "qrc:/fonts/fontawesome-webfont.ttf"
    }

    // The document that a drop replaces, kept until the dropped file has opened, so that a file
    // the library refuses leaves the window as it was.
    property DocumentModel replacedDocument: null

    // Opens the file at url as the window's document. An open file is closed once the new one
    // has opened; a file that fails to open is closed again, the earlier document (if any) comes
    // back and the reason is shown.
    function doOpen(url) {
        if (document && document.filePlayer.opening)
            restoreReplaced()
        dropReplaced()
        replacedDocument = document
        metadata.resetFilter()
        document = backend.createDocument(url.toString())
        document.showSaturationColors = false
        imageView.rois = document.rois
    }

    function doClose() {
        if (!document)
            return
        closeDocument(document)
        dropReplaced()
        document = null
        imageView.rois = null
    }

    // The document being opened goes, and the one it was to replace (if any) comes back.
    function restoreReplaced() {
        closeDocument(document)
        document = replacedDocument
        replacedDocument = null
        imageView.rois = document ? document.rois : null
    }

    function closeDocument(doc) {
        doc.filePlayer.close()
        backend.deleteDocument(doc)
    }

    function dropReplaced() {
        if (replacedDocument)
            closeDocument(replacedDocument)
        replacedDocument = null
    }

    // The message for a file that did not open: its name, then the libraries' reasons.
    function openErrorMessage(filename, reason) {
        const url = filename.toString()
        const name = decodeURIComponent(url.substring(url.lastIndexOf("/") + 1))
        const why = reason !== "" ? reason : "It is damaged or not a movie or image that the viewer reads."
        return "Cannot open \"" + name + "\".\n" + why
    }

    function openFailed() {
        const text = openErrorMessage(filePlayer.filename, filePlayer.openError)
        console.warn(text)
        restoreReplaced()
        openErrorDialog.text = text
        openErrorDialog.open()
    }

    Connections {
        target: window.filePlayer
        function onOpenedChanged() {
            if (window.filePlayer.opened)
                window.dropReplaced()
        }
        function onOpenFailed() {
            window.openFailed()
        }
    }

    // A drop opens its first URL; a drop without URLs is ignored. Answers whether it opened.
    function dropUrls(urls) {
        if (!urls || urls.length === 0)
            return false
        doOpen(urls[0])
        return true
    }

    // A new fast-play skip (at least 2): while fast-playing at the old skip the new one applies
    // at once, in the same direction; otherwise it waits for the next fast-play click.
    function setFastPlaySkip(value) {
        if (!(value >= 2))
            return false
        const old = fastPlaySkipBy
        fastPlaySkipBy = value
        if (filePlayer && filePlayer.playSpeed === old)
            filePlayer.playSpeed = value
        else if (filePlayer && filePlayer.playSpeed === -old)
            filePlayer.playSpeed = -value
        return true
    }

    // Width of a frame-information cell: the grid split into as many equal columns as whole
    // 296-pixel columns fit.
    function gridCellWidth(gridWidth) {
        const columns = Math.floor(gridWidth / 296)
        return columns > 0 ? gridWidth / columns : gridWidth
    }

    // Where the spot meter goes for a pointer at (hx, hy) in a view at (vx, vy) of size vw × vh:
    // right of and below the pointer, flipped left near the right edge and up near the bottom.
    function spotMeterPosition(hx, hy, vx, vy, vw, vh, mw, mh) {
        const x = hx > vw - (16 + mw) ? hx + vx - (2 + mw) : hx + vx + 16
        const y = hy > vh - 48 ? hy + vy - (2 + mh) : hy + vy + 16
        return Qt.point(x, y)
    }

    // The spot meter's text: the pixel and its value, radiance in exponential notation with four
    // decimals, temperatures with two, anything else as a whole number.
    function spotMeterText(pos, value, unit) {
        let shown
        if (unit === DocumentModel.RADIANCE_FACTORY || unit === DocumentModel.RADIANCE_USER)
            shown = value.toExponential(4)
        else if (unit === DocumentModel.TEMPERATURE_FACTORY || unit === DocumentModel.TEMPERATURE_USER)
            shown = value.toFixed(2)
        else
            shown = Math.round(value).toString()
        return "(" + pos.x + ", " + pos.y + ") " + shown
    }

    // The part of the image the zoomed view shows, in minimap coordinates.
    function minimapIndicator(pan, actualZoom, imageSize, viewSize, mapSize) {
        const w = imageSize.width * actualZoom
        const h = imageSize.height * actualZoom
        return Qt.rect(pan.x / w * mapSize.width, pan.y / h * mapSize.height, viewSize.width / w * mapSize.width,
                       viewSize.height / h * mapSize.height)
    }

    // The view's pan that centres the indicator (of size indicator) on a minimap pointer at p.
    function minimapPan(p, indicator, actualZoom, imageSize, mapSize) {
        return Qt.point((p.x - indicator.width / 2) / mapSize.width * (imageSize.width * actualZoom),
                        (p.y - indicator.height / 2) / mapSize.height * (imageSize.height * actualZoom))
    }

    WidgetFileDialog {
        id: fileDialog
        title: "Open"
        folder: shortcuts.documents
        selectExisting: true
        selectMultiple: false
        selectFolder: false
        nameFilters: ["Supported Files (*.qfmov *.qfimg *.seq *.img *.png *.bmp *.jpg *.jpeg *.tif *.tiff *.fts *.zdq *.zjv)",
            "All files (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: window.doOpen(fileUrl.toString())
    }

    Dialog {
        id: openErrorDialog
        objectName: "openErrorDialog"
        property alias text: openErrorText.text
        title: "Error"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(window.width - 80, 560)
        standardButtons: Dialog.Ok
        Label {
            id: openErrorText
            objectName: "openErrorText"
            width: openErrorDialog.availableWidth
            wrapMode: Text.Wrap
        }
    }

    DropArea {
        anchors.fill: parent
        onDropped: drop => {
            if (drop.hasUrls && window.dropUrls(drop.urls))
                drop.accept()
        }
    }

    // The face of a palette: a white frame 6 by 24 around the palette's strip.
    component PaletteStrip: Rectangle {
        property string paletteName
        width: 6
        height: 24
        color: "white"
        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: "image://palettes/" + parent.paletteName
            sourceSize.width: 1
            sourceSize.height: 256
            fillMode: Image.Stretch
            smooth: false
        }
    }

    component GlyphButton: TopBarButton {
        property int glyphSize: 24
        width: window.toolbarHeight
        height: window.toolbarHeight
        Layout.preferredWidth: width
        Layout.preferredHeight: height
        font.family: window.glyphs
        font.pixelSize: glyphSize
    }

    component PlayButton: PlayBarButton {
        property int glyphSize: 16
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        font.family: window.glyphs
        font.pixelSize: glyphSize
        enabled: window.document !== null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: toolBar
            Layout.fillWidth: true
            Layout.preferredHeight: window.toolbarHeight
            color: "#22222B"

            RowLayout {
                anchors.fill: parent
                spacing: 0

                GlyphButton {
                    id: openButton
                    objectName: "openButton"
                    text: "\uf07b"
                    enabled: window.document === null
                    onClicked: fileDialog.open()
                }
                GlyphButton {
                    id: closeButton
                    objectName: "closeButton"
                    text: "\uf00d"
                    enabled: window.document !== null
                    onClicked: window.doClose()
                }
                GlyphButton {
                    id: fitButton
                    objectName: "fitButton"
                    text: "\uf0b2"
                    enabled: window.document !== null && imageView.zoom !== 0
                    onClicked: imageView.zoom = 0
                }
                TopBarButton {
                    id: paletteButton
                    objectName: "paletteButton"
                    Layout.preferredWidth: window.toolbarHeight
                    Layout.preferredHeight: window.toolbarHeight
                    enabled: window.document !== null
                    highlighted: palettePopup.visible
                    onClicked: palettePopup.open()
                    PaletteStrip {
                        anchors.centerIn: parent
                        paletteName: window.document
                                     ? (window.backend.palettes.paletteNames[window.document.paletteIndex] || "")
                                     : "Grayscale"
                    }
                }
                GlyphButton {
                    id: enhancementButton
                    objectName: "enhancementButton"
                    text: "\uf1de"
                    enabled: window.document !== null
                    highlighted: enhancementPopup.visible
                    onClicked: enhancementPopup.open()
                }
                GlyphButton {
                    id: settingsButton
                    objectName: "settingsButton"
                    text: "\uf0ad"
                    enabled: window.document !== null
                    highlighted: settingsPopup.visible
                    onClicked: settingsPopup.open()
                }
                TopBarButton {
                    id: presetButton
                    objectName: "presetButton"
                    Layout.preferredWidth: window.toolbarHeight
                    Layout.preferredHeight: window.toolbarHeight
                    visible: window.document !== null && (window.document.isSequencing || window.document.isSuperframing)
                    highlighted: presetPopup.visible
                    text: !window.document ? "" : window.document.activePreset === DocumentModel.PRESET_ALL ? "A"
                        : window.document.activePreset === DocumentModel.PRESET_SUPERFRAME ? "SF"
                        : String(window.document.activePreset)
                    onClicked: presetPopup.open()
                }
                PlayBarButton {
                    id: minimapButton
                    objectName: "minimapButton"
                    Layout.preferredWidth: window.toolbarHeight
                    Layout.preferredHeight: window.toolbarHeight
                    font.family: window.glyphs
                    font.pixelSize: 24
                    text: "\uf0ac"
                    enabled: window.document !== null
                    highlighted: minimap.visible
                    onClicked: minimap.visible = !minimap.visible
                }
                Item {
                    Layout.fillWidth: true
                }
                ComboBox {
                    id: unitBox
                    objectName: "unitBox"
                    Layout.preferredWidth: 164
                    Layout.preferredHeight: 40
                    enabled: window.document !== null
                    model: window.document ? window.document.availableUnitStrings : []
                    currentIndex: window.document ? window.document.unitIndex : -1
                    onActivated: index => window.document.unitIndex = index
                }
                ComboBox {
                    id: tempTypeBox
                    objectName: "tempTypeBox"
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 40
                    enabled: window.document !== null
                    model: window.document ? window.document.tempTypeStrings : []
                    currentIndex: window.document ? window.document.tempTypeIndex : -1
                    onActivated: index => window.document.tempTypeIndex = index
                }
            }
        }

        Rectangle {
            id: imageArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#48484F"

            Text {
                id: noFileText
                objectName: "noFileText"
                anchors.centerIn: parent
                text: "No File Opened"
                font.pixelSize: 32
                color: "#FAFAFA"
                visible: window.document === null
            }

            RoiImageView {
                id: imageView
                objectName: "imageView"
                anchors.fill: parent
                visible: window.document !== null
                Binding on image {
                    when: window.document !== null
                    value: window.document ? window.document.image : undefined
                }
                onCursorPosChanged: {
                    if (window.document)
                        window.document.cursorPos = cursorPos
                }
                HoverHandler {
                    id: viewHover
                }
            }

            Popup {
                id: spotMeter
                objectName: "spotMeter"
                padding: 8
                closePolicy: Popup.NoAutoClose
                visible: window.document !== null && viewHover.hovered
                readonly property point place: window.spotMeterPosition(viewHover.point.position.x,
                    viewHover.point.position.y, imageView.x, imageView.y, imageView.width, imageView.height,
                    width, height)
                x: place.x
                y: place.y
                background: Rectangle {
                    color: "#3B3B43"
                }
                contentItem: Text {
                    objectName: "spotMeterText"
                    text: window.document ? window.spotMeterText(window.document.cursorPos,
                        window.document.cursorValue, window.document.unit) : ""
                }
            }
        }

        Rectangle {
            id: playBar
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            color: "#22222B"

            RowLayout {
                anchors.fill: parent
                spacing: 0
                PlayButton {
                    objectName: "firstButton"
                    text: "\uf049"
                    onClicked: window.filePlayer.jumpToFirst()
                }
                PlayButton {
                    objectName: "fastBackwardButton"
                    text: "\uf04a"
                    highlighted: window.filePlayer !== null && window.filePlayer.playSpeed === -window.fastPlaySkipBy
                    onClicked: window.filePlayer.playSpeed = -window.fastPlaySkipBy
                }
                PlayButton {
                    objectName: "playBackwardButton"
                    text: "\uf0d9"
                    glyphSize: 20
                    highlighted: window.filePlayer !== null && window.filePlayer.playSpeed === -1
                    onClicked: window.filePlayer.playSpeed = -1
                }
                PlayButton {
                    objectName: "stopButton"
                    text: "\uf04d"
                    highlighted: window.filePlayer !== null && window.filePlayer.playSpeed === 0
                    onClicked: window.filePlayer.playSpeed = 0
                }
                PlayButton {
                    objectName: "playButton"
                    text: "\uf0da"
                    glyphSize: 20
                    highlighted: window.filePlayer !== null && window.filePlayer.playSpeed === 1
                    onClicked: window.filePlayer.playSpeed = 1
                }
                PlayButton {
                    objectName: "fastForwardButton"
                    text: "\uf04e"
                    highlighted: window.filePlayer !== null && window.filePlayer.playSpeed === window.fastPlaySkipBy
                    onClicked: window.filePlayer.playSpeed = window.fastPlaySkipBy
                }
                PlayButton {
                    objectName: "lastButton"
                    text: "\uf050"
                    onClicked: window.filePlayer.jumpToLast()
                }
                Item {
                    Layout.preferredWidth: 4
                }
                PlayButton {
                    objectName: "loopButton"
                    text: "\uf01e"
                    highlighted: window.filePlayer !== null && window.filePlayer.loopPlayback
                    onClicked: window.filePlayer.loopPlayback = !window.filePlayer.loopPlayback
                }
                Item {
                    Layout.fillWidth: true
                }
                TextField {
                    id: frameField
                    objectName: "frameField"
                    Layout.preferredWidth: 80
                    Layout.preferredHeight: 28
                    enabled: window.document !== null
                    validator: IntValidator {
                        bottom: 0
                    }
                    text: window.filePlayer ? window.filePlayer.frameNumber : ""
                    onEditingFinished: {
                        if (window.filePlayer)
                            window.filePlayer.frameNumber = parseInt(text)
                        text = Qt.binding(() => window.filePlayer ? window.filePlayer.frameNumber : "")
                    }
                }
            }
        }

        Rectangle {
            id: positionBar
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            color: "#22222B"

            RowLayout {
                anchors.fill: parent
                spacing: 0
                PlayButton {
                    objectName: "stepBackButton"
                    text: "\uf048"
                    onClicked: window.filePlayer.step(-1)
                }
                Slider {
                    id: positionSlider
                    objectName: "positionSlider"
                    Layout.fillWidth: true
                    enabled: window.document !== null
                    from: window.filePlayer ? window.filePlayer.boundStart : 0
                    to: window.filePlayer ? window.filePlayer.boundEnd : 0
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: window.filePlayer ? window.filePlayer.frameNumber : 0
                    onMoved: window.filePlayer.jumpTo(value)
                }
                PlayButton {
                    objectName: "stepForwardButton"
                    text: "\uf051"
                    onClicked: window.filePlayer.step(1)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            color: "#48484F"

            GridView {
                id: frameInfoGrid
                objectName: "frameInfoGrid"
                anchors.fill: parent
                clip: true
                model: window.metadata.output
                cellHeight: 20
                cellWidth: window.gridCellWidth(width)
                ScrollIndicator.vertical: ScrollIndicator {}
                delegate: Row {
                    required property string name
                    required property var value
                    width: frameInfoGrid.cellWidth
                    height: 20
                    Rectangle {
                        width: parent.width / 2
                        height: 20
                        color: "#2F2F37"
                        Text {
                            anchors.fill: parent
                            leftPadding: 4
                            verticalAlignment: Text.AlignVCenter
                            text: name
                        }
                    }
                    Rectangle {
                        width: parent.width / 2
                        height: 20
                        color: "#48484F"
                        Text {
                            anchors.fill: parent
                            leftPadding: 4
                            verticalAlignment: Text.AlignVCenter
                            text: value === undefined || value === null ? "" : String(value)
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: palettePopup
        objectName: "palettePopup"
        x: 3 * window.toolbarHeight
        y: window.toolbarHeight
        width: 3 * 32 + 16
        height: 4 * 32 + 16
        padding: 8
        background: Rectangle {
            color: "#2F2F37"
        }
        contentItem: GridView {
            id: paletteGrid
            objectName: "paletteGrid"
            cellWidth: 32
            cellHeight: 32
            interactive: false
            model: window.document ? window.backend.palettes.paletteNames : null
            delegate: Item {
                required property int index
                required property string modelData
                objectName: "paletteCell" + index
                width: 32
                height: 32
                PaletteStrip {
                    anchors.centerIn: parent
                    paletteName: modelData
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 4
                    color: "#1780EC"
                    visible: window.document !== null && window.document.paletteIndex === index
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        palettePopup.close()
                        window.document.paletteIndex = index
                    }
                }
            }
        }
    }

    Popup {
        id: enhancementPopup
        objectName: "enhancementPopup"
        x: 4.5 * window.toolbarHeight - width / 2
        y: window.toolbarHeight
        padding: 8
        bottomPadding: 4
        background: Rectangle {
            color: "#2F2F37"
        }
        readonly property var enhancement: window.document ? window.document.imageEnhancement : null
        readonly property int scaleMode: enhancement ? enhancement.scaleMode : -1
        contentItem: ColumnLayout {
            ComboBox {
                objectName: "scaleModeBox"
                Layout.fillWidth: true
                model: enhancementPopup.enhancement ? enhancementPopup.enhancement.availableScaleModeStrings : []
                currentIndex: enhancementPopup.enhancement ? enhancementPopup.enhancement.scaleModeIndex : -1
                onActivated: index => enhancementPopup.enhancement.scaleModeIndex = index
            }
            RowLayout {
                Slider {
                    objectName: "linearIgnoreSlider"
                    from: 0
                    to: 100
                    stepSize: 1
                    visible: enhancementPopup.scaleMode === ImageEnhancementModel.SCALE_LINEAR
                    value: enhancementPopup.enhancement ? enhancementPopup.enhancement.linearIgnore : 0
                    onMoved: enhancementPopup.enhancement.linearIgnore = value
                }
                Slider {
                    objectName: "plateauSlider"
                    from: 2
                    to: 200
                    stepSize: 1
                    visible: enhancementPopup.scaleMode !== ImageEnhancementModel.SCALE_LINEAR
                    value: enhancementPopup.enhancement ? enhancementPopup.enhancement.plateauP : 2
                    onMoved: enhancementPopup.enhancement.plateauP = value
                }
                ComboBox {
                    objectName: "ddeSharpnessBox"
                    Layout.preferredWidth: 64
                    model: ["1", "2", "3", "4", "5", "6", "7"]
                    enabled: enhancementPopup.scaleMode === ImageEnhancementModel.SCALE_DDE
                    currentIndex: enhancementPopup.enhancement ? enhancementPopup.enhancement.ddeSharpness - 1 : 0
                    onActivated: index => enhancementPopup.enhancement.ddeSharpness = index + 1
                }
            }
        }
    }

    Popup {
        id: settingsPopup
        objectName: "settingsPopup"
        x: 5.5 * window.toolbarHeight - width / 2
        y: window.toolbarHeight
        width: 276
        height: 348
        padding: 8
        background: Rectangle {
            color: "#2F2F37"
        }
        function rebindFrameInfo() {
            frameInfoList.model = null
            frameInfoList.model = Qt.binding(() => window.document ? window.document.frameInfo : null)
        }
        contentItem: ColumnLayout {
            spacing: 4
            Text {
                text: "Frame Info"
            }
            ListView {
                id: frameInfoList
                objectName: "frameInfoList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: window.document ? window.document.frameInfo : null
                delegate: Rectangle {
                    id: row
                    required property string name
                    property bool selected: window.metadata.isInFilter(name)
                    width: frameInfoList.width
                    height: 20
                    color: selected ? "#48484F" : "#3B3B43"
                    Rectangle {
                        width: 4
                        height: parent.height
                        color: "#1780EC"
                        visible: row.selected
                    }
                    Text {
                        anchors.fill: parent
                        leftPadding: 8
                        verticalAlignment: Text.AlignVCenter
                        text: row.name
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (window.metadata.isInFilter(row.name))
                                window.metadata.removeFromFilter(row.name)
                            else
                                window.metadata.addToFilter(row.name)
                            row.selected = window.metadata.isInFilter(row.name)
                        }
                    }
                }
            }
            RowLayout {
                Button {
                    objectName: "unselectAllButton"
                    text: "Unselect All"
                    Layout.preferredWidth: 100
                    onClicked: {
                        window.metadata.unselectAll()
                        settingsPopup.rebindFrameInfo()
                    }
                }
                Button {
                    objectName: "selectAllButton"
                    text: "Select All"
                    Layout.preferredWidth: 100
                    onClicked: {
                        window.metadata.selectAll()
                        settingsPopup.rebindFrameInfo()
                    }
                }
            }
            Text {
                text: "Selected ittems will be displayed in the\nframe info grid under the image."
            }
            RowLayout {
                Text {
                    text: "Target display rate:"
                }
                TextField {
                    id: rateField
                    objectName: "rateField"
                    Layout.preferredWidth: 80
                    validator: DoubleValidator {
                        bottom: 0
                    }
                    text: window.filePlayer ? window.filePlayer.targetDisplayRate.toFixed(1) : ""
                    onEditingFinished: {
                        const rate = parseFloat(text)
                        if (window.filePlayer && isFinite(rate))
                            window.filePlayer.targetDisplayRate = rate
                        text = Qt.binding(() => window.filePlayer ? window.filePlayer.targetDisplayRate.toFixed(1) : "")
                    }
                }
            }
            RowLayout {
                Text {
                    text: "Fast forward skip by:"
                }
                TextField {
                    id: skipField
                    objectName: "skipField"
                    Layout.preferredWidth: 80
                    validator: IntValidator {
                        bottom: 2
                    }
                    text: window.fastPlaySkipBy
                    onEditingFinished: {
                        window.setFastPlaySkip(parseInt(text))
                        text = Qt.binding(() => window.fastPlaySkipBy)
                    }
                }
            }
        }
    }

    Popup {
        id: presetPopup
        objectName: "presetPopup"
        x: 6.5 * window.toolbarHeight - width / 2
        y: window.toolbarHeight
        padding: 0
        background: Rectangle {
            color: "#2F2F37"
        }
        contentItem: Row {
            Repeater {
                objectName: "presetButtons"
                // PRESET_ALL, PRESET_0 … PRESET_7, PRESET_SUPERFRAME.
                model: [-1, 0, 1, 2, 3, 4, 5, 6, 7, -2]
                delegate: TopBarButton {
                    required property int modelData
                    objectName: "preset" + (modelData === -1 ? "A" : modelData === -2 ? "SF" : modelData)
                    width: 40
                    height: 40
                    text: modelData === -1 ? "A" : modelData === -2 ? "SF" : String(modelData)
                    highlighted: window.document !== null && window.document.activePreset === modelData
                    enabled: {
                        if (!window.document)
                            return false
                        if (modelData === -1)
                            return window.document.isSequencing
                        if (modelData === -2)
                            return window.document.isSuperframing
                        return window.document.isSequencing && (window.document.availablePresets & (1 << modelData)) !== 0
                    }
                    onClicked: window.document.activePreset = modelData
                }
            }
        }
    }

    Window {
        id: minimap
        objectName: "minimap"
        title: "Minimap"
        flags: Qt.Tool
        visible: false
        width: 160
        height: 128
        minimumWidth: 160
        minimumHeight: 128
        color: "#48484F"
        readonly property bool zoomed: window.document !== null && imageView.zoom !== 0
        readonly property rect indicatorRect: window.document
            ? window.minimapIndicator(imageView.pan, imageView.actualZoom, window.document.imageSize,
                                      Qt.size(imageView.width, imageView.height), Qt.size(width, height))
            : Qt.rect(0, 0, 0, 0)

        ImageView {
            anchors.fill: parent
            preserveAspectRatio: false
            Binding on image {
                when: window.document !== null
                value: window.document ? window.document.image : undefined
            }
        }
        Rectangle {
            objectName: "minimapIndicator"
            visible: minimap.zoomed
            color: "transparent"
            border.width: 1
            border.color: "#36B051"
            x: minimap.indicatorRect.x
            y: minimap.indicatorRect.y
            width: minimap.indicatorRect.width
            height: minimap.indicatorRect.height
        }
        MouseArea {
            anchors.fill: parent
            function follow(mouse) {
                if (!minimap.zoomed)
                    return
                imageView.pan = window.minimapPan(Qt.point(mouse.x, mouse.y), minimap.indicatorRect,
                    imageView.actualZoom, window.document.imageSize, Qt.size(minimap.width, minimap.height))
            }
            onPressed: mouse => follow(mouse)
            onPositionChanged: mouse => follow(mouse)
        }
    }
}

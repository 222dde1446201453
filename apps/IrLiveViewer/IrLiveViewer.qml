// The live viewer's window: one camera at a time, chosen from the camera finder's popup or the
// camera connected last, shown live by the IR library's image view with the file viewer's
// palette, enhancement, frame-information, preset, minimap and unit controls, the connected
// camera family's own panel in the camera-controls popup, and the camera's bad-pixel picker.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.platform 1.0 as Labs
import Qt.labs.settings 1.0
import Vurkware.tyxir 1.0
import "controls"
import "tyxcamui/controls"

ApplicationWindow {
    id: app
    objectName: "liveViewer"
    visible: true
    title: "Ir Live Viewer"
    width: 640
    height: 652
    minimumWidth: 640
    minimumHeight: 652
    color: "#3B3B43"

    property int toolbarHeight: 40
    property PyrroxModel backend: PyrroxModel {}
    property DocumentModel document: null
    // Folder offered by the file dialogs of the QML the window hosts, read and written there as
    // app.lastDirectoryOpened.
    property string lastDirectoryOpened: Labs.StandardPaths.writableLocation(Labs.StandardPaths.DocumentsLocation)
    property CameraBadPixelPickerModel badPixelPickerModel: CameraBadPixelPickerModel {
        applyInRealTime: false
        roiImageView: imageView
        documentModel: app.document
        onBplDownloadFailed: bplErrorDialog.open()
        onBplUploadFailed: bplErrorDialog.open()
    }
    property string lastCameraFname: backend.configDir + "/lastCamera.xml"
    property var lastCamera: backend.cameraFinder.loadCameraInfo(lastCameraFname)
    property FrameInfoModelFilter metadata: FrameInfoModelFilter {
        input: app.document ? app.document.frameInfo : null
    }
    // Set by the program's start-up when the environment asks for the last camera at start.
    property bool connectLastCameraAtStart: false
    readonly property var realtime: document ? document.realtime : null
    // The family model while the camera is connected and the family has a UI plug-in.
    readonly property var cameraModel: realtime && realtime.cameraModel && realtime.cameraModel.connected
                                       ? realtime.cameraModel : null
    // The glyph font of every icon button.
    readonly property string glyphs: awesome.name

    Settings {
        category: "window"
        property alias width: app.width
        property alias height: app.height
    }

    FontLoader {
        id: awesome
        source: "qrc:/fonts/fontawesome-webfont.ttf"
    }
    // For the camera plug-in QML the window hosts.
    FontLoader {
        source: "qrc:/fonts/MaterialIcons-Regular.ttf"
    }

    Component.onCompleted: {
        if (connectLastCameraAtStart && lastCamera)
            doConnect(lastCamera)
    }

    // Connects the described camera as the window's live document and keeps its description as
    // the last camera.
    function doConnect(cameraInfo) {
        if (!cameraInfo)
            return
        if (document)
            doDisconnect()
        cameraPopup.close()
        metadata.resetFilter()
        document = backend.createDocument(cameraInfo)
        document.realtime.connectFailed.connect(connectFailed)
        document.realtime.connectedChanged.connect(connectionChanged)
        document.showSaturationColors = false
        cameraInfo.save(lastCameraFname)
        lastCamera = backend.cameraFinder.loadCameraInfo(lastCameraFname)
        imageView.rois = document.rois
    }

    function doDisconnect() {
        if (!document)
            return
        const doc = document
        doc.realtime.connectFailed.disconnect(connectFailed)
        doc.realtime.connectedChanged.disconnect(connectionChanged)
        // Picking ends as the button ends it, so the view's picker is free for the next camera.
        badPixelPickerModel.enabled = false
        doc.realtime.disconnect()
        document = null
        imageView.rois = null
        backend.deleteDocument(doc)
    }

    function connectFailed() {
        doDisconnect()
        // Also in the program's output, for a run nobody watches (the start step without a display).
        console.warn("Failed to connect to the camera.")
        connectErrorDialog.open()
    }

    // The worker dropped a connection the window did not end (a camera that vanished mid-stream):
    // back to the not-connected state. A link that is only lost for a while stays with the live
    // model, which reports it and picks the camera up again.
    property bool wasConnected: false
    function connectionChanged() {
        if (realtime && realtime.connected)
            wasConnected = true
        else if (wasConnected)
            doDisconnect()
    }
    onDocumentChanged: wasConnected = false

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
        width: app.toolbarHeight
        height: app.toolbarHeight
        Layout.preferredWidth: width
        Layout.preferredHeight: height
        font.family: app.glyphs
        font.pixelSize: glyphSize
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: toolBar
            Layout.fillWidth: true
            Layout.preferredHeight: app.toolbarHeight
            color: "#22222B"

            RowLayout {
                anchors.fill: parent
                spacing: 0

                GlyphButton {
                    id: connectButton
                    objectName: "connectButton"
                    text: "\uf030"
                    enabled: app.document === null
                    onClicked: {
                        if (!app.lastCamera && app.backend.cameraFinder.cameras.size === 0)
                            app.backend.cameraFinder.scan()
                        cameraPopup.open()
                    }
                }
                GlyphButton {
                    id: disconnectButton
                    objectName: "disconnectButton"
                    text: "\uf127"
                    enabled: app.document !== null
                    onClicked: app.doDisconnect()
                }
                GlyphButton {
                    id: fitButton
                    objectName: "fitButton"
                    text: "\uf0b2"
                    enabled: app.document !== null && imageView.zoom !== 0
                    onClicked: imageView.zoom = 0
                }
                TopBarButton {
                    id: paletteButton
                    objectName: "paletteButton"
                    Layout.preferredWidth: app.toolbarHeight
                    Layout.preferredHeight: app.toolbarHeight
                    enabled: app.document !== null
                    highlighted: palettePopup.visible
                    onClicked: palettePopup.open()
                    PaletteStrip {
                        anchors.centerIn: parent
                        paletteName: app.document
                                     ? (app.document.palettes.paletteNames[app.document.paletteIndex] || "")
                                     : "Grayscale"
                    }
                }
                GlyphButton {
                    id: cameraControlsButton
                    objectName: "cameraControlsButton"
                    text: "\uf013"
                    enabled: app.realtime !== null && app.realtime.cameraModel !== null
                    highlighted: cameraControlsPopup.visible
                    onClicked: cameraControlsPopup.open()
                }
                GlyphButton {
                    id: enhancementButton
                    objectName: "enhancementButton"
                    text: "\uf1de"
                    enabled: app.document !== null
                    highlighted: enhancementPopup.visible
                    onClicked: enhancementPopup.open()
                }
                GlyphButton {
                    id: settingsButton
                    objectName: "settingsButton"
                    text: "\uf0ad"
                    enabled: app.document !== null
                    highlighted: settingsPopup.visible
                    onClicked: settingsPopup.open()
                }
                TopBarButton {
                    id: presetButton
                    objectName: "presetButton"
                    Layout.preferredWidth: app.toolbarHeight
                    Layout.preferredHeight: app.toolbarHeight
                    visible: app.document !== null && (app.document.isSequencing || app.document.isSuperframing)
                    highlighted: presetPopup.visible
                    text: !app.document ? "" : app.document.activePreset === DocumentModel.PRESET_ALL ? "A"
                        : app.document.activePreset === DocumentModel.PRESET_SUPERFRAME ? "SF"
                        : String(app.document.activePreset)
                    onClicked: presetPopup.open()
                }
                PlayBarButton {
                    id: minimapButton
                    objectName: "minimapButton"
                    Layout.preferredWidth: app.toolbarHeight
                    Layout.preferredHeight: app.toolbarHeight
                    font.family: app.glyphs
                    font.pixelSize: 24
                    text: "\uf0ac"
                    enabled: app.document !== null
                    highlighted: minimap.visible
                    onClicked: minimap.visible = !minimap.visible
                }
                PlayBarButton {
                    id: badPixelsButton
                    objectName: "badPixelsButton"
                    Layout.preferredWidth: app.toolbarHeight
                    Layout.preferredHeight: app.toolbarHeight
                    text: "BP"
                    visible: app.badPixelPickerModel.supported
                    highlighted: app.badPixelPickerModel.enabled
                    enabled: !app.badPixelPickerModel.busy
                    onClicked: app.badPixelPickerModel.enabled = !app.badPixelPickerModel.enabled
                }
                Item {
                    Layout.fillWidth: true
                }
                ComboBox {
                    id: unitBox
                    objectName: "unitBox"
                    Layout.preferredWidth: 164
                    Layout.preferredHeight: 40
                    enabled: app.document !== null
                    model: app.document ? app.document.availableUnitStrings : []
                    currentIndex: app.document ? app.document.unitIndex : -1
                    onActivated: index => app.document.unitIndex = index
                }
                ComboBox {
                    id: tempTypeBox
                    objectName: "tempTypeBox"
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 40
                    enabled: app.document !== null
                    model: app.document ? app.document.tempTypeStrings : []
                    currentIndex: app.document ? app.document.tempTypeIndex : -1
                    onActivated: index => app.document.tempTypeIndex = index
                }
            }
        }

        Rectangle {
            id: imageArea
            objectName: "imageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#48484F"

            Text {
                id: noCameraText
                objectName: "noCameraText"
                anchors.centerIn: parent
                text: "No Camera Connected"
                font.pixelSize: 32
                color: "#FAFAFA"
                visible: app.document === null
            }

            RoiImageView {
                id: imageView
                objectName: "imageView"
                anchors.fill: parent
                visible: app.document !== null
                Binding on image {
                    when: app.document !== null
                    value: app.document ? app.document.image : undefined
                }
                onCursorPosChanged: {
                    if (app.document)
                        app.document.cursorPos = cursorPos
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
                visible: app.document !== null && viewHover.hovered
                readonly property point place: app.spotMeterPosition(viewHover.point.position.x,
                    viewHover.point.position.y, imageView.x, imageView.y, imageView.width, imageView.height,
                    width, height)
                x: place.x
                y: place.y
                background: Rectangle {
                    color: "#3B3B43"
                }
                contentItem: Text {
                    objectName: "spotMeterText"
                    text: app.document ? app.spotMeterText(app.document.cursorPos, app.document.cursorValue,
                                                           app.document.unit) : ""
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
                model: app.metadata.output
                cellHeight: 20
                cellWidth: app.gridCellWidth(width)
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

    CameraFinderPopup {
        id: cameraPopup
        objectName: "cameraPopup"
        x: 0
        y: app.toolbarHeight
        cameraFinder: app.backend.cameraFinder
        configDir: app.backend.configDir
        iconFontFamily: app.glyphs
        onConnect: camera => app.doConnect(camera)
    }

    Popup {
        id: cameraControlsPopup
        objectName: "cameraControlsPopup"
        x: 0
        y: app.toolbarHeight
        padding: 0
        background: Rectangle {
            color: "#2F2F37"
        }
        contentWidth: cameraPanel.item ? cameraPanel.item.implicitWidth : 0
        contentHeight: cameraPanel.item ? cameraPanel.item.implicitHeight : 0
        contentItem: Loader {
            id: cameraPanel
            objectName: "cameraPanel"
            // Read by the family's panel QML.
            property var cameraModel: app.cameraModel
            source: app.cameraModel ? "../" + app.realtime.controllerQml : ""
        }
    }

    Popup {
        id: palettePopup
        objectName: "palettePopup"
        x: 3 * app.toolbarHeight
        y: app.toolbarHeight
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
            model: app.document ? app.document.palettes.paletteNames : null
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
                    visible: app.document !== null && app.document.paletteIndex === index
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        palettePopup.close()
                        app.document.paletteIndex = index
                    }
                }
            }
        }
    }

    Popup {
        id: enhancementPopup
        objectName: "enhancementPopup"
        x: 5.5 * app.toolbarHeight - width / 2
        y: app.toolbarHeight
        padding: 8
        bottomPadding: 4
        background: Rectangle {
            color: "#2F2F37"
        }
        readonly property var enhancement: app.document ? app.document.imageEnhancement : null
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
        x: 6.5 * app.toolbarHeight - width / 2
        y: app.toolbarHeight
        width: 256
        height: 348
        padding: 8
        background: Rectangle {
            color: "#2F2F37"
        }
        function rebindFrameInfo() {
            frameInfoList.model = null
            frameInfoList.model = Qt.binding(() => app.document ? app.document.frameInfo : null)
        }
        function rateText() {
            return app.realtime ? app.realtime.targetDisplayRate.toFixed(1) : ""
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
                model: app.document ? app.document.frameInfo : null
                delegate: Rectangle {
                    id: row
                    required property string name
                    property bool selected: app.metadata.isInFilter(name)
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
                            if (app.metadata.isInFilter(row.name))
                                app.metadata.removeFromFilter(row.name)
                            else
                                app.metadata.addToFilter(row.name)
                            row.selected = app.metadata.isInFilter(row.name)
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
                        app.metadata.unselectAll()
                        settingsPopup.rebindFrameInfo()
                    }
                }
                Button {
                    objectName: "selectAllButton"
                    text: "Select All"
                    Layout.preferredWidth: 100
                    onClicked: {
                        app.metadata.selectAll()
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
                    text: settingsPopup.rateText()
                    onEditingFinished: {
                        const rate = parseFloat(text)
                        if (app.realtime && isFinite(rate))
                            app.realtime.targetDisplayRate = rate
                        text = Qt.binding(settingsPopup.rateText)
                    }
                }
            }
        }
    }

    Popup {
        id: presetPopup
        objectName: "presetPopup"
        x: 7.5 * app.toolbarHeight - width / 2
        y: app.toolbarHeight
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
                    highlighted: app.document !== null && app.document.activePreset === modelData
                    enabled: {
                        if (!app.document)
                            return false
                        if (modelData === -1)
                            return app.document.isSequencing
                        if (modelData === -2)
                            return app.document.isSuperframing
                        return app.document.isSequencing && (app.document.availablePresets & (1 << modelData)) !== 0
                    }
                    onClicked: app.document.activePreset = modelData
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
        readonly property bool zoomed: app.document !== null && imageView.zoom !== 0
        readonly property rect indicatorRect: app.document
            ? app.minimapIndicator(imageView.pan, imageView.actualZoom, app.document.imageSize,
                                   Qt.size(imageView.width, imageView.height), Qt.size(width, height))
            : Qt.rect(0, 0, 0, 0)

        ImageView {
            anchors.fill: parent
            preserveAspectRatio: false
            Binding on image {
                when: app.document !== null
                value: app.document ? app.document.image : undefined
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
                imageView.pan = app.minimapPan(Qt.point(mouse.x, mouse.y), minimap.indicatorRect,
                    imageView.actualZoom, app.document.imageSize, Qt.size(minimap.width, minimap.height))
            }
            onPressed: mouse => follow(mouse)
            onPositionChanged: mouse => follow(mouse)
        }
    }

    Dialog {
        id: connectErrorDialog
        objectName: "connectErrorDialog"
        title: "Error"
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Ok
        Label {
            objectName: "connectErrorText"
            text: "Failed to connect to the camera."
        }
    }

    Dialog {
        id: bplErrorDialog
        objectName: "bplErrorDialog"
        title: "Error"
        modal: true
        anchors.centerIn: Overlay.overlay
        background: Rectangle {
            color: "#2F2F37"
        }
        header: Rectangle {
            implicitHeight: 56
            color: "#2F2F37"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                font.pixelSize: 24
                text: bplErrorDialog.title
            }
        }
        Text {
            objectName: "bplErrorText"
            text: "Failed to download/upload bad pixel list."
        }
        footer: Rectangle {
            implicitHeight: 44
            color: "#22222B"
            Button {
                objectName: "bplErrorOk"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 80
                text: "OK"
                onClicked: bplErrorDialog.close()
            }
        }
    }
}

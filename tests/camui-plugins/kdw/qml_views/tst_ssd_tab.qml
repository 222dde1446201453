// The SSD tab's view over a stand-in tab model whose state is scripted and whose writes and
// operations are logged in order: the state texts, the diagram's colours and animations, the
// playback arrow's drawing, the buttons by state, arming with typed fields, the download
// settings, progress and failure, the playback-range dialog, the format question, the playback
// banner, the fields' validation and a camera that disconnects while recording. One case arms the
// real camera model's SSD tab to see the typed frames reach the camera before the arm command.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.12
import Vurkware.tyxui 1.0

Item {
    id: root
    width: 900
    height: 1400

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    readonly property color green: "#00cc00"
    readonly property color darkGreen: Qt.darker("#00cc00", 2)
    readonly property color lightRed: Qt.lighter("red", 1.3)
    readonly property var parts: ["ssd", "ram", "detector", "application", "ssdToRam", "ramToSsd", "detectorToRam",
                                  "detectorToApplication", "playback"]
    readonly property var partItems: ({ssd: "ssdIcon", ram: "ramIcon", detector: "detectorIcon",
                                          application: "applicationIcon", ssdToRam: "ssdToRamArrow",
                                          ramToSsd: "ramToSsdArrow", detectorToRam: "detectorToRamArrow",
                                          detectorToApplication: "detectorToApplicationArrow",
                                          playback: "playbackArrow"})

    // The camera model the tab reads: connection, model and serial, and the locale formatting.
    component FakeCamera: QtObject {
        property bool connected: true
        property string model: "KX640"
        property string serial: "1234"
        function safeConvertFloatToLocaleString(value, decimals) {
            return Number(value).toLocaleString(Qt.locale(), "f", decimals)
        }
    }
    // The SSD tab model: the values the view binds, and a log of what the view writes and calls.
    component FakeSsdModel: QtObject {
        property var log: []
        function note(entry) {
            var copy = log.slice()
            copy.push(entry)
            log = copy
        }
        property bool visible: false
        property bool refreshing: false
        property bool drivePresent: true
        property bool driveRecognized: true
        property bool loopPlayback: false
        property bool autoPlay: false
        property bool autoSave: false
        property bool autoRearm: false
        property int state: 0
        readonly property bool canInteract: [true, true, false, true, true, false, true, false, false, false,
                                             true][state] === true
        property bool recordModeAvailable: true
        property int recordMode: 0
        property int recordType: 0
        property bool recordGated: false
        property date recordDuration: timeFromString("00:00:10")
        property date maxRecordDuration: timeFromString("00:00:20")
        property int framesToRecord: 1000
        property int maxFramesToRecord: 2000
        property int pretriggerFramesToRecord: 100
        property int pretriggerMaxFramesToRecord: 1000
        property real playbackRateInHertz: 30.0
        property real maxPlaybackRateInHertz: 100.0
        readonly property bool ramContainsVideo: state === 3 || state === 4 || state === 6 || state === 10
        property int currentFrame: 5
        property int startFrame: 2
        property int endFrame: 80
        property int totalFramesInFile: 100
        property string filename: "run"
        property bool fileListLoading: false
        property var fileListModel: ObjectListModel {}
        property string totalSpace: ""
        property string freeSpace: ""
        property string usedSpace: ""
        property int windowWidth: 640
        property int windowHeight: 512
        property bool fromDisk: false
        property bool movieLoaded: false
        property real averageFrameRate: 50.0
        property bool externalSync: false
        property bool autoDownload: false
        property string autoDownloadDirectoryUrl: "file:///data"
        readonly property string autoDownloadDirectory: "/data"
        property int autoDownloadCount: 1
        property bool canDownload: true
        property string loadedMovieName: "flight"
        property int loadedMovieNumber: 12
        property int progress: 0
        property bool downloading: false
        property bool downloadOk: false
        property bool findingFrameLimits: false
        property bool grabbingDroppedFrames: false
        property var batchDownload: null

        onFramesToRecordChanged: note("framesToRecord=" + framesToRecord)
        onPretriggerFramesToRecordChanged: note("pretriggerFramesToRecord=" + pretriggerFramesToRecord)
        onPlaybackRateInHertzChanged: note("playbackRateInHertz=" + playbackRateInHertz.toFixed(1))
        onRecordDurationChanged: note("recordDuration=" + Qt.formatTime(recordDuration, "hh:mm:ss"))
        onCurrentFrameChanged: note("currentFrame=" + currentFrame)
        onStartFrameChanged: note("startFrame=" + startFrame)
        onEndFrameChanged: note("endFrame=" + endFrame)
        onFilenameChanged: note("filename=" + filename)
        onRecordModeChanged: note("recordMode=" + recordMode)
        onLoopPlaybackChanged: note("loopPlayback=" + loopPlayback)
        onAutoDownloadDirectoryUrlChanged: note("autoDownloadDirectoryUrl=" + autoDownloadDirectoryUrl)

        function refresh() { note("refresh") }
        function arm() { note("arm") }
        function disarm() { note("disarm") }
        function triggerRecording() { note("triggerRecording") }
        function stopRecording() { note("stopRecording") }
        function pauseRecording() { note("pauseRecording") }
        function resumeRecording() { note("resumeRecording") }
        function save() { note("save") }
        function format() { note("format") }
        function play() { note("play") }
        function pause() { note("pause") }
        function stop() { note("stop") }
        function skipForwardToNextFrame() { note("skipForwardToNextFrame") }
        function skipBackwardToPreviousFrame() { note("skipBackwardToPreviousFrame") }
        function loadAndViewFiles() { note("loadAndViewFiles") }
        function loadMovie(movie) { note("loadMovie " + movie.number) }
        function downloadFrameRange(url, start, end) { note("downloadFrameRange " + url + " " + start + " " + end) }
        function downloadEntireMovie(url) { note("downloadEntireMovie " + url) }
        function downloadTimeRange(url, start, end) { note("downloadTimeRange " + url + " " + start + " " + end) }
        function abortDownload() { note("abortDownload") }
        // As the model: "HH:MM:SS" read by the time type, an invalid time otherwise.
        function timeFromString(text) {
            var match = /^([0-9]{2}):([0-9]{2}):([0-9]{2})$/.exec(text)
            if (match === null || Number(match[1]) > 23 || Number(match[2]) > 59 || Number(match[3]) > 59)
                return new Date(NaN)
            return new Date(1970, 0, 1, Number(match[1]), Number(match[2]), Number(match[3]))
        }
    }
    // Destroys a view and lets the window draw once without it, so that the scene graph lets go
    // of what it drew for the view (the canvases' textures) before the process ends.
    function dispose(item) {
        item.destroy()
        disposer.wait(0)
        disposer.waitForRendering(root)
    }
    TestCase { id: disposer; name: "SsdTabDisposer" }

    Component { id: cameraComponent; FakeCamera {} }
    // One movie of the drive as the movie list shows it.
    Component {
        id: movieComponent
        QtObject {
            property bool selected: false
            property int number
            property string name
            property int numFrames: 10
            property int width: 640
            property int height: 480
            property string startTimeString: "001:02:03:04.005006"
            property string endTimeString: "001:02:03:05.005006"
        }
    }
    Component { id: modelComponent; FakeSsdModel {} }

    // Stands for the main view's playback banner.
    Rectangle {
        id: banner
        visible: false
    }
    Item {
        id: host
        width: 900
        height: 1400
    }
    // The playback arrow's background while it is drawn alone.
    Rectangle {
        id: arrowHost
        z: 100
        width: 400
        height: 40
        color: "black"
        visible: false
    }

    TestCase {
        id: test
        name: "SsdTab"
        when: windowShown

        property var camera: null
        property var model: null
        property var tab: null

        function init() {
            camera = cameraComponent.createObject(root)
            model = modelComponent.createObject(root)
            banner.visible = false
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "")
        }
        function cleanup() {
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "")
            if (tab !== null)
                root.dispose(tab)
            tab = null
        }
        function makeTab(properties) {
            for (var key in properties)
                model[key] = properties[key]
            tab = harness.createView("qrc:/kdw/SsdTab.qml", host, {cameraModel: camera, fontAwesome: font})
            if (tab === null)
                throw new Error(harness.lastError)
            tab.width = host.width
            tab.height = host.height
            tab.banner = banner
            tab.tabModel = model
            tab.selected = true
            waitForRendering(tab)
            return tab
        }
        function child(name) {
            var found = findChild(tab, name)
            if (!found)
                throw new Error("no child " + name)
            return found
        }
        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function clearLog() {
            model.log = []
        }
        function scrollTo(item) {
            var scroll = findChild(tab, "content").parent
            // The item's place in the scrolled content, brought into view.
            var flick = scroll
            while (flick !== null && flick.contentY === undefined)
                flick = flick.parent
            var point = item.mapToItem(child("content"), 0, 0)
            if (flick !== null)
                flick.contentY = Math.max(0, Math.min(point.y - 40, flick.contentHeight - flick.height))
        }
        function click(name) {
            var item = child(name)
            scrollTo(item)
            verify(item.visible, name + " shown")
            verify(item.enabled, name + " enabled")
            mouseClick(item)
        }
        function colorOf(part) {
            return child(partItems[part]).color
        }

        function test_stateTexts_data() {
            return [
                {tag: "DISARMED", state: 0, text: "Disarmed"},
                {tag: "ARMED", state: 1, text: "Armed - Ready To Record"},
                {tag: "TRIGGERED", state: 2, text: "Recording..."},
                {tag: "COMPLETE", state: 3, text: "Complete"},
                {tag: "PLAYING", state: 4, text: "Playing"},
                {tag: "SAVING", state: 5, text: "Saving..."},
                {tag: "PAUSED", state: 6, text: "Paused"},
                {tag: "FORMATTING", state: 7, text: "Formatting SSD..."},
                {tag: "LOADING", state: 8, text: "Loading..."},
                {tag: "RECORD_PAUSED", state: 9, text: "Paused"},
                {tag: "MOVIE_LOADED", state: 10, text: "Loaded"},
                {tag: "ARMING", state: 11, text: "Arming"},
                {tag: "REQUEST_AUTO_DOWNLOAD", state: 12, text: "Download"},
                {tag: "not a camera state", state: 13, text: "Unknown State"},
                {tag: "out of range", state: 200, text: "Unknown State"}
            ]
        }
        function test_stateTexts(data) {
            makeTab({state: data.state})
            compare(child("stateLabel").text, "KX640 1234\n" + data.text)
        }
        function test_cameraWithoutModelName() {
            camera.model = ""
            makeTab({})
            compare(child("stateLabel").text, "Camera 1234\nDisarmed")
        }

        function test_colors_data() {
            var idle = {green: ["detector", "detectorToApplication", "application"]}
            var recording = {darkGreen: ["detectorToApplication", "application"],
                lightRed: ["detector", "detectorToRam", "ram"]}
            var recordingToDisk = {darkGreen: ["detectorToApplication", "application"],
                lightRed: ["detector", "detectorToRam", "ram", "ramToSsd", "ssd"]}
            var playback = {green: ["ram", "playback", "application"]}
            var playbackFromDisk = {green: ["ram", "playback", "application", "ssd", "ssdToRam"]}
            var rows = [
                {tag: "DISARMED", state: 0, expected: idle},
                {tag: "ARMED", state: 1, expected: idle},
                {tag: "ARMING", state: 11, expected: idle},
                {tag: "COMPLETE", state: 3, expected: idle},
                {tag: "FORMATTING", state: 7, expected: {green: ["ssd"],
                    darkGreen: ["detector", "detectorToApplication", "application"]}},
                {tag: "TRIGGERED to RAM", state: 2, expected: recording},
                {tag: "RECORD_PAUSED to RAM", state: 9, expected: recording},
                {tag: "TRIGGERED to SSD", state: 2, mode: 1, expected: recordingToDisk},
                {tag: "RECORD_PAUSED to SSD", state: 9, mode: 1, expected: recordingToDisk},
                {tag: "TRIGGERED to RAM from disk", state: 2, fromDisk: true, expected: recording},
                {tag: "PLAYING", state: 4, expected: playback},
                {tag: "PAUSED", state: 6, expected: playback},
                {tag: "MOVIE_LOADED", state: 10, expected: playback},
                {tag: "PLAYING from disk", state: 4, fromDisk: true, expected: playbackFromDisk},
                {tag: "PAUSED from disk", state: 6, fromDisk: true, expected: playbackFromDisk},
                {tag: "MOVIE_LOADED from disk", state: 10, fromDisk: true, expected: playbackFromDisk},
                {tag: "PLAYING to SSD mode", state: 4, mode: 1, expected: playback},
                {tag: "SAVING", state: 5, expected: {green: ["ssd", "ramToSsd", "ram"],
                    darkGreen: ["detector", "detectorToApplication", "application"]}},
                {tag: "LOADING", state: 8, expected: {green: ["ssd", "ssdToRam", "ram"]}},
                {tag: "REQUEST_AUTO_DOWNLOAD", state: 12, expected: {}},
                {tag: "unknown", state: 13, expected: {}}
            ]
            return rows
        }
        function test_colors(data) {
            makeTab({state: data.state, recordMode: data.mode === undefined ? 0 : data.mode,
                     fromDisk: data.fromDisk === true})
            var expected = {}
            for (var i = 0; i < parts.length; ++i) {
                var arrow = parts[i] !== "ssd" && parts[i] !== "ram" && parts[i] !== "detector"
                            && parts[i] !== "application"
                expected[parts[i]] = arrow ? "#333333" : "white"
            }
            var kinds = {green: green, darkGreen: darkGreen, lightRed: lightRed}
            for (var kind in kinds) {
                var names = data.expected[kind] || []
                for (var j = 0; j < names.length; ++j)
                    expected[names[j]] = kinds[kind]
            }
            for (var part in expected) {
                verify(Qt.colorEqual(tab.colors[part], expected[part]),
                       part + " is " + tab.colors[part] + ", not " + expected[part])
                verify(Qt.colorEqual(colorOf(part), expected[part]), part + " drawn in " + colorOf(part))
            }
        }
        function test_colorsFollowTheState() {
            makeTab({state: 0})
            verify(Qt.colorEqual(colorOf("ssd"), "white"))
            model.state = 8
            verify(Qt.colorEqual(colorOf("ssd"), green))
            verify(Qt.colorEqual(colorOf("ssdToRam"), green))
            model.state = 0
            verify(Qt.colorEqual(colorOf("ssdToRam"), "#333333"))
        }
        function test_ssdIconWithoutRecognisedDrive_data() {
            return [
                {tag: "drive ready", present: true, recognized: true, color: "white"},
                {tag: "unrecognised drive", present: true, recognized: false, color: "#333333"},
                {tag: "no drive", present: false, recognized: false, color: "#333333"}
            ]
        }
        function test_ssdIconWithoutRecognisedDrive(data) {
            makeTab({state: 0, drivePresent: data.present, driveRecognized: data.recognized})
            verify(Qt.colorEqual(colorOf("ssd"), data.color), "ssd drawn in " + colorOf("ssd"))
        }
        function test_buttonLightsWhatItActsOn() {
            makeTab({state: 3})
            var save = child("saveButton")
            scrollTo(save)
            mouseMove(save, save.width / 2, save.height / 2)
            tryVerify(function() { return Qt.colorEqual(colorOf("ramToSsd"), tab.accentColor) })
            verify(Qt.colorEqual(colorOf("ssd"), tab.accentColor))
            verify(Qt.colorEqual(colorOf("detector"), green))
            mouseMove(root, 5, 1395)
            tryVerify(function() { return Qt.colorEqual(colorOf("ramToSsd"), "#333333") })
        }
        function test_noLightingWhileAnimating() {
            makeTab({state: 2})
            var record = child("recordButton")
            scrollTo(record)
            mouseMove(record, record.width / 2, record.height / 2)
            tryVerify(function() { return tab.hoveredButton === "record" })
            verify(Qt.colorEqual(colorOf("ram"), lightRed))
            mouseMove(root, 5, 1395)
        }

        function test_animations_data() {
            return [
                {tag: "DISARMED", state: 0, running: []},
                {tag: "SAVING", state: 5, running: ["ramToSsdBlink"]},
                {tag: "TRIGGERED to RAM", state: 2, running: ["detectorToRamBlink"]},
                {tag: "TRIGGERED to SSD", state: 2, mode: 1, running: ["detectorToRamBlink", "ramToSsdBlink"]},
                {tag: "RECORD_PAUSED to SSD", state: 9, mode: 1, running: []},
                {tag: "PLAYING", state: 4, running: ["playbackBlink"]},
                {tag: "PAUSED", state: 6, running: ["playbackBlink"]},
                {tag: "PLAYING from disk", state: 4, fromDisk: true, running: ["playbackBlink", "ssdToRamBlink"]},
                {tag: "PAUSED from disk", state: 6, fromDisk: true, running: ["playbackBlink", "ssdToRamBlink"]},
                {tag: "MOVIE_LOADED from disk", state: 10, fromDisk: true, running: []},
                {tag: "FORMATTING", state: 7, running: ["formattingBlink"]},
                {tag: "LOADING", state: 8, running: []}
            ]
        }
        function test_animations(data) {
            makeTab({state: data.state, recordMode: data.mode === undefined ? 0 : data.mode,
                     fromDisk: data.fromDisk === true})
            var all = ["ramToSsdBlink", "detectorToRamBlink", "playbackBlink", "ssdToRamBlink", "formattingBlink"]
            for (var i = 0; i < all.length; ++i)
                compare(child(all[i]).running, data.running.indexOf(all[i]) >= 0, all[i])
        }
        function test_blinkingStopsAtFullOpacity() {
            makeTab({state: 2})
            var arrow = child("detectorToRamArrow")
            tryVerify(function() { return arrow.opacity < 0.9 }, 3000)
            model.state = 3
            compare(child("detectorToRamBlink").running, false)
            compare(arrow.opacity, 1.0)
        }

        function test_playbackArrow() {
            arrowHost.visible = true
            var arrow = harness.createView("qrc:/kdw/controls/RamPlaybackArrow.qml", arrowHost, {})
            verify(arrow !== null, harness.lastError)
            compare([arrow.width, arrow.height], [356, 28])
            arrow.color = "#ff0000"
            var inside = [[30, 1], [180, 1], [327, 1], [31, 27], [328, 12], [321, 14], [335, 14], [328, 26]]
            var outside = [[28, 1], [180, 5], [34, 20], [331, 1], [318, 14], [322, 24], [334, 24], [200, 20]]
            function check(color) {
                var image = grabImage(arrow)
                for (var i = 0; i < inside.length; ++i)
                    verify(Qt.colorEqual(image.pixel(inside[i][0], inside[i][1]), color),
                           "painted at " + inside[i] + ": " + image.pixel(inside[i][0], inside[i][1]))
                for (var j = 0; j < outside.length; ++j)
                    verify(Qt.colorEqual(image.pixel(outside[j][0], outside[j][1]), "black"),
                           "clear at " + outside[j] + ": " + image.pixel(outside[j][0], outside[j][1]))
            }
            waitForRendering(arrow)
            check("#ff0000")
            arrow.color = "#00cc00"
            waitForRendering(arrow)
            check("#00cc00")
            dispose(arrow)
            arrowHost.visible = false
        }
        function test_buttons_data() {
            // shown/enabled per button: arm, record, recordPause, save, movies, download, batch
            return [
                {tag: "DISARMED", state: 0, enabled: ["arm", "movies", "batch"]},
                {tag: "ARMED", state: 1, enabled: ["arm", "record"]},
                {tag: "TRIGGERED", state: 2, enabled: ["record", "recordPause"]},
                {tag: "RECORD_PAUSED", state: 9, enabled: ["recordPause"]},
                {tag: "COMPLETE", state: 3, enabled: ["arm", "save", "movies", "download", "batch"]},
                {tag: "COMPLETE with a bad name", state: 3, filename: " run",
                    enabled: ["arm", "movies", "download", "batch"]},
                {tag: "COMPLETE without downloads", state: 3, canDownload: false,
                    enabled: ["arm", "save", "movies"]},
                {tag: "COMPLETE without drive", state: 3, driveRecognized: false, enabled: ["arm", "download"]},
                {tag: "COMPLETE to SSD without drive", state: 3, recordMode: 1, driveRecognized: false,
                    enabled: ["download"]},
                {tag: "PLAYING", state: 4, enabled: ["movies", "download"]},
                {tag: "PAUSED", state: 6, enabled: ["movies", "download"]},
                {tag: "MOVIE_LOADED", state: 10, enabled: ["arm", "movies", "download", "batch"]},
                {tag: "SAVING", state: 5, enabled: []},
                {tag: "FORMATTING", state: 7, enabled: []},
                {tag: "LOADING", state: 8, enabled: []},
                {tag: "ARMING", state: 11, enabled: []},
                {tag: "DISARMED with too many frames", state: 0, framesToRecord: 5000, enabled: ["movies", "batch"]},
                {tag: "DISARMED by duration over the maximum", state: 0, recordType: 1,
                    recordDuration: "00:00:30", enabled: ["movies", "batch"]},
                {tag: "DISARMED by duration, external sync", state: 0, recordType: 1, externalSync: true,
                    recordDuration: "00:00:30", enabled: ["arm", "movies", "batch"]},
                {tag: "DISARMED by start and stop", state: 0, recordType: 2, framesToRecord: 5000,
                    enabled: ["arm", "movies", "batch"]},
                {tag: "DISARMED to SSD, pretrigger not used", state: 0, recordMode: 1, pretriggerFramesToRecord: 5000,
                    enabled: ["arm", "movies", "batch"]},
                {tag: "DISARMED to RAM, pretrigger too large", state: 0, pretriggerFramesToRecord: 5000,
                    enabled: ["movies", "batch"]},
                {tag: "DISARMED, rate too high", state: 0, playbackRateInHertz: 150, enabled: ["movies", "batch"]},
                {tag: "without record modes", state: 3, recordModeAvailable: false, enabled: ["arm", "save", "movies"]}
            ]
        }
        function test_buttons(data) {
            var properties = {}
            for (var key in data) {
                if (key !== "tag" && key !== "enabled" && key !== "recordDuration")
                    properties[key] = data[key]
            }
            if (data.recordDuration !== undefined)
                properties.recordDuration = model.timeFromString(data.recordDuration)
            makeTab(properties)
            var names = ["arm", "record", "recordPause", "save", "movies", "download", "batch"]
            var modes = data.recordModeAvailable !== false
            for (var i = 0; i < names.length; ++i) {
                var button = child(names[i] + "Button")
                var optional = names[i] === "recordPause" || names[i] === "download" || names[i] === "batch"
                compare(button.visible, modes || !optional, names[i] + " shown")
                if (button.visible)
                    compare(button.enabled, data.enabled.indexOf(names[i]) >= 0, names[i] + " enabled")
            }
        }
        function test_tooltipsAndIcons_data() {
            return [
                {tag: "DISARMED to RAM", state: 0, mode: 0, arm: "Arm for recording", record: "Record to RAM",
                    pause: "Pause Recording", armGlyph: "\uf111", recordGlyph: "\uf111", movies: "Load Movie"},
                {tag: "ARMED to SSD", state: 1, mode: 1, arm: "Disarm", record: "Record to SSD",
                    pause: "Pause Recording", armGlyph: "\uf28d", recordGlyph: "\uf111", movies: "Load Movie"},
                {tag: "TRIGGERED", state: 2, mode: 0, arm: "Arm for recording", record: "Stop Recording",
                    pause: "Pause Recording", armGlyph: "\uf111", recordGlyph: "\uf28d", movies: "Load Movie"},
                {tag: "RECORD_PAUSED", state: 9, mode: 0, arm: "Arm for recording", record: "Record to RAM",
                    pause: "Resume Recording", armGlyph: "\uf111", recordGlyph: "\uf111", movies: "Load Movie"},
                {tag: "without record modes", state: 0, mode: 0, modes: false, arm: "Arm for recording",
                    record: "Record to RAM", pause: "Pause Recording", armGlyph: "\uf111", recordGlyph: "\uf111",
                    movies: "List Movies"}
            ]
        }
        function test_tooltipsAndIcons(data) {
            makeTab({state: data.state, recordMode: data.mode, recordModeAvailable: data.modes !== false})
            compare(child("armButton").tip, data.arm)
            compare(child("armButton").text, data.armGlyph)
            compare(child("recordButton").tip, data.record)
            compare(child("recordButton").text, data.recordGlyph)
            compare(child("recordPauseButton").tip, data.pause)
            compare(child("moviesButton").tip, data.movies)
            compare(child("saveButton").tip, "Save to SSD")
            compare(child("downloadButton").tip, "Download Movie")
            compare(child("batchButton").tip, "Batch Download Movies")
        }
        function test_actions_data() {
            return [
                {tag: "arm disarms while armed", state: 1, button: "armButton", call: "disarm"},
                {tag: "record triggers while armed", state: 1, button: "recordButton", call: "triggerRecording"},
                {tag: "record stops while recording", state: 2, button: "recordButton", call: "stopRecording"},
                {tag: "pause while recording", state: 2, button: "recordPauseButton", call: "pauseRecording"},
                {tag: "resume while paused", state: 9, button: "recordPauseButton", call: "resumeRecording"},
                {tag: "save", state: 3, button: "saveButton", call: "save"},
                {tag: "play", state: 3, button: "playButton", call: "play"},
                {tag: "pause while playing", state: 4, button: "playButton", call: "pause"},
                {tag: "play while paused", state: 6, button: "playButton", call: "play"},
                {tag: "step forward", state: 6, button: "stepForwardButton", call: "skipForwardToNextFrame"},
                {tag: "step back", state: 4, button: "stepBackButton", call: "skipBackwardToPreviousFrame"},
                {tag: "refresh", state: 2, button: "refreshButton", call: "refresh"},
                {tag: "loop", state: 0, button: "loopButton", call: "loopPlayback=true"}
            ]
        }
        function test_actions(data) {
            makeTab({state: data.state})
            clearLog()
            click(data.button)
            compare(model.log, [data.call])
        }
        function test_transportByState_data() {
            return [
                {tag: "COMPLETE", state: 3, play: true, step: false},
                {tag: "PLAYING", state: 4, play: true, step: true},
                {tag: "PAUSED", state: 6, play: true, step: true},
                {tag: "DISARMED", state: 0, play: false, step: false},
                {tag: "ARMED", state: 1, play: false, step: false},
                {tag: "SAVING", state: 5, play: false, step: false}
            ]
        }
        function test_transportByState(data) {
            makeTab({state: data.state})
            var row = child("transport")
            compare(row.enabled && child("playButton").enabled, data.play)
            compare(row.enabled && child("stepBackButton").enabled, data.step)
            compare(row.enabled && child("stepForwardButton").enabled, data.step)
            compare(row.enabled && child("positionSlider").enabled, data.step)
            compare(child("playButton").text, data.state === 4 ? "\uf04c" : "\uf04b")
        }
        function test_sliderWritesCurrentFrame() {
            makeTab({state: 6, startFrame: 0, endFrame: 100, currentFrame: 0})
            var slider = child("positionSlider")
            scrollTo(slider)
            clearLog()
            mouseClick(slider, slider.width / 2, slider.height / 2)
            verify(model.log.length === 1 && /^currentFrame=(4[89]|5[0-2])$/.test(model.log[0]), model.log)
            clearLog()
            mouseWheel(slider, slider.width / 2, slider.height / 2, 0, 120)
            verify(model.log.length === 1 && /^currentFrame=\d+$/.test(model.log[0]), model.log)
        }
        function test_positionWithoutVideo() {
            makeTab({state: 0})
            compare(child("startFrameText").text, "--")
            compare(child("currentFrameText").text, "--")
            compare(child("endFrameText").text, "--")
            model.state = 3
            compare(child("startFrameText").text, "2")
            compare(child("currentFrameText").text, "5")
            compare(child("endFrameText").text, "80")
        }
        function test_inlineCurrentFrameEditor() {
            makeTab({state: 6})
            var text = child("currentFrameText")
            scrollTo(text)
            mouseClick(text)
            var editor = child("currentEditor")
            verify(editor.visible)
            compare(child("transport").enabled, false)
            var field = child("currentField")
            // Out of start … end: refused.
            field.text = "81"
            compare(field.acceptableInput, false)
            compare(child("currentOkButton").enabled, false)
            clearLog()
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(model.log, [])
            verify(editor.visible)
            field.text = "40"
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(model.log, ["currentFrame=40"])
            verify(!editor.visible)
            compare(child("transport").enabled, true)
            // The cross closes it unchanged.
            mouseClick(child("currentFrameText"))
            child("currentField").text = "41"
            clearLog()
            mouseClick(child("currentCancelButton"))
            compare(model.log, [])
            verify(!editor.visible)
        }

        function test_armWritesTypedFieldsBeforeArming() {
            makeTab({state: 0})
            clearLog()
            var frames = child("framesField")
            scrollTo(frames)
            mouseClick(frames)
            frames.selectAll()
            typeText("250")
            var pretrigger = child("pretriggerField")
            pretrigger.text = "20"
            var rate = child("rateField")
            rate.text = Number(12.5).toLocaleString(Qt.locale(), "f", 1)
            // The frames field still has the focus: nothing was written yet.
            verify(frames.activeFocus)
            compare(model.log, [])
            click("armButton")
            verify(model.log.indexOf("arm") < 0, "armed at once: " + model.log)
            tryVerify(function() { return model.log.indexOf("arm") >= 0 })
            var log = model.log
            compare(log[log.length - 1], "arm")
            verify(log.indexOf("framesToRecord=250") >= 0, log)
            verify(log.indexOf("pretriggerFramesToRecord=20") >= 0, log)
            verify(log.indexOf("playbackRateInHertz=12.5") >= 0, log)
            compare(log.filter(function(entry) { return entry === "arm" }).length, 1)
        }
        function test_armWritesTypedDuration() {
            makeTab({state: 0, recordType: 1})
            var duration = child("durationField")
            duration.text = "00:00:15"
            click("armButton")
            tryVerify(function() { return model.log.indexOf("arm") >= 0 })
            verify(model.log.indexOf("recordDuration=00:00:15") >= 0, model.log)
            verify(model.log.indexOf("recordDuration=00:00:15") < model.log.indexOf("arm"))
        }

        function test_withoutRecordModes() {
            makeTab({state: 3, recordModeAvailable: false})
            var absent = ["recordPauseButton", "downloadButton", "batchButton", "recordModeCombo", "recordTypeCombo",
                          "gatedSwitch", "autoRearmSwitch", "autoDownloadSwitch", "autoDownloadSettings"]
            for (var i = 0; i < absent.length; ++i)
                compare(child(absent[i]).visible, false, absent[i])
            var present = ["armButton", "recordButton", "saveButton", "moviesButton", "autoPlaySwitch",
                           "autoSaveSwitch", "formatButton"]
            for (var j = 0; j < present.length; ++j)
                compare(child(present[j]).visible, true, present[j])
        }
        function test_settingsWrite() {
            makeTab({state: 0})
            clearLog()
            var combo = child("recordModeCombo")
            scrollTo(combo)
            combo.currentIndex = 1
            combo.activated(1)
            compare(model.log, ["recordMode=1"])
            model.state = 1
            compare(combo.enabled, false)
            compare(child("recordingFields").enabled, false)
        }
        function test_afterRecordingSwitches_data() {
            return [
                {tag: "to RAM", mode: 0, autoPlay: true, autoSave: true, autoRearm: false},
                {tag: "to RAM saving", mode: 0, autoSave: true, autoPlay: true, saveOn: true, autoRearm: true},
                {tag: "to RAM downloading", mode: 0, autoDownload: true, autoPlay: true, autoSave: true,
                    autoRearm: true},
                {tag: "to SSD", mode: 1, autoPlay: false, autoSave: false, autoRearm: true},
                {tag: "to SSD without drive", mode: 1, drive: false, autoPlay: false, autoSave: false,
                    autoRearm: false}
            ]
        }
        function test_afterRecordingSwitches(data) {
            makeTab({state: 0, recordMode: data.mode, autoSave: data.saveOn === true,
                     autoDownload: data.autoDownload === true, driveRecognized: data.drive !== false})
            compare(child("autoPlaySwitch").enabled, data.autoPlay)
            compare(child("autoSaveSwitch").enabled, data.autoSave)
            compare(child("autoRearmSwitch").enabled, data.autoRearm)
            compare(child("autoDownloadSwitch").enabled, true)
        }

        function test_fieldValidation_data() {
            return [
                {tag: "frames zero", field: "framesField", text: "0", ok: false},
                {tag: "frames at the maximum", field: "framesField", text: "2000", ok: true},
                {tag: "frames past the maximum", field: "framesField", text: "2001", ok: false},
                {tag: "pretrigger zero", field: "pretriggerField", text: "0", ok: true},
                {tag: "pretrigger past the maximum", field: "pretriggerField", text: "1001", ok: false},
                {tag: "rate at the maximum", field: "rateField", text: "100.0", ok: true},
                {tag: "rate past the maximum", field: "rateField", text: "100.1", ok: false},
                {tag: "rate zero", field: "rateField", text: "0", ok: false},
                {tag: "name", field: "filenameField", text: "flight 2", ok: true},
                {tag: "empty name", field: "filenameField", text: "", ok: false},
                {tag: "name starting blank", field: "filenameField", text: " flight", ok: false},
                {tag: "name with a tab", field: "filenameField", text: "a\tb", ok: false},
                {tag: "name of 100", field: "filenameField", text: "n".repeat(100), ok: true},
                {tag: "name of 101", field: "filenameField", text: "n".repeat(101), ok: false}
            ]
        }
        function test_fieldValidation(data) {
            makeTab({state: 0})
            var field = child(data.field)
            scrollTo(field)
            var text = data.field === "rateField" ? data.text.replace(".", Qt.locale().decimalPoint) : data.text
            mouseClick(field)
            field.text = text
            clearLog()
            keyClick(Qt.Key_Return)
            field.focus = false
            compare(field.acceptableInput, data.ok)
            // Every acceptable text of the table differs from the model's value, so it is written.
            compare(model.log.length > 0, data.ok, "written: " + model.log)
        }
        function test_durationPastTheMaximumIsMarkedAndNotWritten_data() {
            return [
                {tag: "within", text: "00:00:15", sync: false, yellow: false, written: true},
                {tag: "at the maximum", text: "00:00:20", sync: false, yellow: false, written: true},
                {tag: "past the maximum", text: "00:00:21", sync: false, yellow: true, written: false},
                {tag: "past the maximum, external sync", text: "00:00:21", sync: true, yellow: false, written: true},
                {tag: "not a time", text: "00:61:00", sync: false, yellow: false, written: false}
            ]
        }
        function test_durationPastTheMaximumIsMarkedAndNotWritten(data) {
            makeTab({state: 0, recordType: 1, externalSync: data.sync})
            var field = child("durationField")
            scrollTo(field)
            field.text = data.text
            compare(child("durationBackground").border.color === Qt.color("yellow"), data.yellow)
            compare(tab.durationOverMaximum, data.yellow)
            clearLog()
            field.editingFinished()
            compare(model.log.length > 0, data.written, "written: " + model.log)
            compare(child("armButton").enabled, data.written)
        }
        function test_tooltipTexts() {
            makeTab({state: 0, recordType: 1})
            compare(child("rateField").ToolTip.text,
                    "Maximum: " + Number(100).toLocaleString(Qt.locale(), "f", 1) + " Hz @ 640x512")
            compare(child("durationField").ToolTip.text,
                    "Maximum: 00:00:20 at " + Number(50).toLocaleString(Qt.locale(), "f", 1) + " Hz")
            model.recordType = 0
            compare(child("framesField").ToolTip.text, "Maximum: 2000")
            compare(child("pretriggerField").ToolTip.text, "Maximum: 1000")
        }

        function test_downloadSettings_data() {
            return [
                {tag: "frame range", range: 0, call: "downloadFrameRange file:///tmp/out.zdq 2 80"},
                {tag: "entire movie", range: 1, call: "downloadEntireMovie file:///tmp/out.zdq"},
                {tag: "IRIG range", range: 2,
                    call: "downloadTimeRange file:///tmp/out.zdq 001:00:00:00.000000 001:00:00:00.000000"},
                {tag: "loaded movie, frame range", range: 0, movieLoaded: true,
                    call: "downloadFrameRange file:///tmp/out.zdq 2 80"}
            ]
        }
        function test_downloadSettings(data) {
            makeTab({state: 3, movieLoaded: data.movieLoaded === true})
            click("downloadButton")
            var dialog = tab.downloadSettingsDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Download Settings")
            compare(findChild(dialog.contentItem, "startFrameField").text, "2")
            compare(findChild(dialog.contentItem, "endFrameField").text, "80")
            var combo = findChild(dialog.contentItem, "rangeCombo")
            compare(combo.model, ["Frame Range", "Entire Movie", "IRIG Range"])
            combo.currentIndex = data.range
            if (data.range === 2) {
                compare(findChild(dialog.contentItem, "startTimeField").text, "001:00:00:00.000000")
                compare(findChild(dialog.contentItem, "endTimeField").text, "001:00:00:00.000000")
            }
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "/tmp/out.zdq")
            clearLog()
            mouseClick(findChild(dialog.footer, "saveButton"))
            compare(model.log, [data.call])
            var files = tab.downloadFileDialog
            compare(files.defaultName, data.movieLoaded ? "12-flight" : "run")
            compare(files.nameFilters, ["ZDQ Files (*.zdq)", "All Files (*.*)"])
            compare(files.selectedNameFilter, "ZDQ Files (*.zdq)")
            compare(files.selectExisting, false)
            tryCompare(dialog, "visible", false)
        }
        function test_downloadSettingsTypedRange() {
            makeTab({state: 3})
            click("downloadButton")
            var dialog = tab.downloadSettingsDialog
            tryCompare(dialog, "opened", true)
            var combo = findChild(dialog.contentItem, "rangeCombo")
            combo.currentIndex = 2
            var start = findChild(dialog.contentItem, "startTimeField")
            var end = findChild(dialog.contentItem, "endTimeField")
            start.text = "123:04:05:06.000007"
            end.text = "123:04:05:09.500000"
            combo.currentIndex = 0
            findChild(dialog.contentItem, "startFrameField").text = "90"
            compare(findChild(dialog.footer, "saveButton").enabled, false)
            findChild(dialog.contentItem, "startFrameField").text = "10"
            combo.currentIndex = 2
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "/tmp/out.zdq")
            clearLog()
            mouseClick(findChild(dialog.footer, "saveButton"))
            compare(model.log, ["downloadTimeRange file:///tmp/out.zdq 123:04:05:06.000007 123:04:05:09.500000"])
            // Cancel closes without a download; opening again starts afresh.
            click("downloadButton")
            tryCompare(dialog, "opened", true)
            compare(combo.currentIndex, 0)
            clearLog()
            mouseClick(findChild(dialog.footer, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(model.log, [])
        }
        function test_progressDialog() {
            makeTab({state: 3})
            var dialog = tab.progressDialog
            var text = findChild(dialog.contentItem, "progressText")
            var bar = findChild(dialog.contentItem, "progressBar")
            model.downloading = true
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Downloading")
            compare(text.text, "Transferring movie...")
            model.progress = 25
            compare(bar.value, 25)
            compare(bar.to, 100)
            model.findingFrameLimits = true
            compare(text.text, "Finding frame range from time range...")
            compare(bar.indeterminate, true)
            model.findingFrameLimits = false
            model.grabbingDroppedFrames = true
            compare(text.text, "Grabbing dropped frames...")
            compare(bar.indeterminate, false)
            clearLog()
            mouseClick(findChild(dialog.footer, "abortButton"))
            compare(model.log, ["abortDownload"])
            // The download ends successfully: no error.
            model.downloadOk = true
            model.downloading = false
            tryCompare(dialog, "visible", false)
            compare(tab.downloadErrorDialog.visible, false)
        }
        function test_failedDownload_data() {
            return [
                {tag: "failure", abort: false},
                {tag: "abort", abort: true}
            ]
        }
        function test_failedDownload(data) {
            makeTab({state: 3})
            model.downloadOk = true
            model.downloading = true
            tryCompare(tab.progressDialog, "opened", true)
            if (data.abort)
                mouseClick(findChild(tab.progressDialog.footer, "abortButton"))
            model.downloadOk = false
            model.downloading = false
            var error = tab.downloadErrorDialog
            tryCompare(error, "opened", true)
            compare(error.title, "Error")
            compare(error.text, "Failed to download movie.")
            compare(tab.progressDialog.visible, false)
            mouseClick(findChild(error.footer, "okButton"))
            tryCompare(error, "visible", false)
        }

        function test_playbackRangeDialog() {
            makeTab({state: 3, startFrame: 10, currentFrame: 20, endFrame: 50, totalFramesInFile: 100})
            click("editRangeButton")
            var dialog = tab.playbackRangeDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Edit Playback Range")
            compare(dialog.width, 300)
            var start = findChild(dialog.contentItem, "startField")
            var current = findChild(dialog.contentItem, "currentField")
            var end = findChild(dialog.contentItem, "endField")
            var range = findChild(dialog.contentItem, "rangeText")
            var save = findChild(dialog.footer, "saveButton")
            compare([start.text, current.text, end.text], ["10", "20", "50"])
            compare(range.text, "0 - 99")
            compare(range.font.bold, false)
            var cases = [
                {start: "49", current: "49", end: "50", ok: true},
                {start: "50", current: "50", end: "50", ok: false},
                {start: "0", current: "0", end: "99", ok: true},
                {start: "0", current: "0", end: "100", ok: false},
                {start: "5", current: "4", end: "50", ok: false},
                {start: "5", current: "51", end: "50", ok: false},
                {start: "", current: "20", end: "50", ok: false}
            ]
            for (var i = 0; i < cases.length; ++i) {
                start.text = cases[i].start
                current.text = cases[i].current
                end.text = cases[i].end
                var tag = JSON.stringify(cases[i])
                compare(save.enabled, cases[i].ok, tag)
                compare(range.font.bold, !cases[i].ok, tag)
                compare(Qt.colorEqual(range.color, "red"), !cases[i].ok, tag)
            }
            start.text = "15"
            current.text = "30"
            end.text = "60"
            clearLog()
            mouseClick(save)
            compare(model.log, ["startFrame=15", "currentFrame=30", "endFrame=60"])
            tryCompare(dialog, "visible", false)
            // Cancel writes nothing.
            click("editRangeButton")
            tryCompare(dialog, "opened", true)
            compare(start.text, "15")
            start.text = "1"
            clearLog()
            mouseClick(findChild(dialog.footer, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(model.log, [])
        }
        function test_formatQuestion_data() {
            return [
                {tag: "Yes", button: "confirmButton", log: ["format"]},
                {tag: "No", button: "denyButton", log: []}
            ]
        }
        function test_formatQuestion(data) {
            makeTab({state: 0})
            click("formatButton")
            var dialog = tab.formatDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Format SSD")
            compare(dialog.text, "Erase all data from the SSD?")
            compare(findChild(dialog.footer, "confirmButton").text, "Yes")
            compare(findChild(dialog.footer, "denyButton").text, "No")
            clearLog()
            mouseClick(findChild(dialog.footer, data.button))
            tryCompare(dialog, "visible", false)
            compare(model.log, data.log)
        }
        function test_formatEnabled_data() {
            return [
                {tag: "DISARMED", state: 0, present: true, enabled: true},
                {tag: "COMPLETE", state: 3, present: true, enabled: true},
                {tag: "unrecognised drive", state: 0, present: true, recognized: false, enabled: true},
                {tag: "no drive", state: 0, present: false, enabled: false},
                {tag: "ARMED", state: 1, present: true, enabled: false},
                {tag: "PLAYING", state: 4, present: true, enabled: false}
            ]
        }
        function test_formatEnabled(data) {
            makeTab({state: data.state, drivePresent: data.present, driveRecognized: data.recognized !== false})
            compare(child("formatButton").enabled, data.enabled)
        }
        function test_movieList() {
            makeTab({state: 0})
            click("moviesButton")
            var dialog = tab.movieListDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.multipleSelection, false)
            verify(model.log.indexOf("loadAndViewFiles") >= 0)
            dialog.reject()
            tryCompare(dialog, "visible", false)
        }
        function test_movieListAcceptLoadsTheChosenMovie() {
            makeTab({state: 0})
            model.fileListModel.append(movieComponent.createObject(root, {number: 7, name: "flight"}))
            click("moviesButton")
            var dialog = tab.movieListDialog
            tryCompare(dialog, "opened", true)
            clearLog()
            dialog.doubleClickMovie(0)
            compare(model.log, ["loadMovie 7"])
            tryCompare(dialog, "visible", false)
        }
        function test_autoDownloadSettings() {
            makeTab({state: 0})
            compare(child("directoryField").text, "/data")
            compare(child("countField").text, "1")
            compare(child("directoryButton").enabled, false)
            compare(child("countField").enabled, false)
            model.autoDownload = true
            compare(child("directoryButton").enabled, true)
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "/tmp/downloads")
            clearLog()
            click("directoryButton")
            compare(model.log, ["autoDownloadDirectoryUrl=file:///tmp/downloads"])
            compare(tab.directoryDialog.selectFolder, true)
        }

        function test_bannerWhilePlayingOrPaused_data() {
            return [
                {tag: "DISARMED", state: 0, shown: false},
                {tag: "COMPLETE", state: 3, shown: false},
                {tag: "PLAYING", state: 4, shown: true},
                {tag: "PAUSED", state: 6, shown: true},
                {tag: "MOVIE_LOADED", state: 10, shown: false},
                {tag: "TRIGGERED", state: 2, shown: false}
            ]
        }
        function test_bannerWhilePlayingOrPaused(data) {
            makeTab({state: data.state})
            compare(banner.visible, data.shown)
            model.state = data.shown ? 3 : 4
            compare(banner.visible, !data.shown)
        }
        function test_refreshAndVisibility() {
            makeTab({state: 0})
            compare(model.visible, true)
            verify(model.log.indexOf("refresh") >= 0)
            clearLog()
            tab.selected = false
            tab.selected = true
            compare(model.log, ["refresh"])
            clearLog()
            host.visible = false
            compare(model.visible, false)
            camera.connected = false
            host.visible = true
            compare(model.log, [])
            compare(child("noCamera").visible, true)
            camera.connected = true
            compare(model.log, ["refresh"])
            compare(child("noCamera").visible, false)
            model.refreshing = true
            compare(child("content").enabled, false)
            model.refreshing = false
            compare(child("content").enabled, true)
        }
        function test_disconnectWhileRecording() {
            makeTab({state: 2})
            camera.connected = false
            compare(child("noCamera").visible, true)
            // The model keeps its last state until the camera answers again; the view still works.
            model.state = 0
            compare(child("stateLabel").text, "KX640 1234\nDisarmed")
            compare(child("detectorToRamBlink").running, false)
            tab.tabModel = null
            compare(tab.stateText, "Disarmed")
            compare(banner.visible, false)
        }
    }

    // The real camera model's SSD tab: typed frames reach the camera before the arm command.
    TestCase {
        name: "SsdTabCamera"
        when: windowShown

        function test_armSendsTypedFramesFirst() {
            harness.setCapabilities(true, false)
            harness.setConnected(true)
            var ssd = kdwModel.ssdTabModel
            var tab = harness.createView("qrc:/kdw/SsdTab.qml", host, {cameraModel: kdwModel, fontAwesome: font})
            verify(tab !== null, harness.lastError)
            tab.width = host.width
            tab.height = host.height
            tab.tabModel = ssd
            tab.selected = true
            tryVerify(function() { return kdwModel.connected }, 5000)
            tryVerify(function() { return ssd.canInteract && !ssd.refreshing }, 5000,
                      "connected " + kdwModel.connected + " state " + ssd.state + " refreshing " + ssd.refreshing)
            var frames = findChild(tab, "framesField")
            frames.text = "250"
            var arm = findChild(tab, "armButton")
            tryVerify(function() { return arm.enabled }, 5000,
                      JSON.stringify([ssd.canInteract, ssd.state, ssd.maxFramesToRecord, ssd.framesToRecord,
                          ssd.pretriggerFramesToRecord, ssd.pretriggerMaxFramesToRecord, ssd.playbackRateInHertz,
                          ssd.maxPlaybackRateInHertz, findChild(tab, "rateField").text, ssd.recordType, ssd.recordMode]))
            var since = harness.sdkCallCount()
            arm.clicked()
            var calls = harness.sdkCallsSince(since)
            verify(calls.indexOf("SetSsdNumFrames") >= 0, calls)
            verify(calls.indexOf("SsdArm") < 0, calls)
            tryVerify(function() { return harness.sdkCallsSince(since).indexOf("SsdArm") >= 0 }, 5000)
            compare(ssd.framesToRecord, 250)
            var framesCalls = harness.arguments("SetSsdNumFrames")
            verify(/250$/.test(framesCalls[framesCalls.length - 1]), framesCalls)
            root.dispose(tab)
        }
    }

    // The real camera model's downloads, over the controller's scripted recorder download.
    TestCase {
        id: downloads
        name: "SsdTabDownloads"
        when: windowShown

        property var tab: null
        readonly property var ssd: kdwModel.ssdTabModel

        function init() {
            harness.setCapabilities(true, false)
            harness.setConnected(true)
            harness.setSsdState(3)
            harness.scriptDownload(true, true, true)
            tab = harness.createView("qrc:/kdw/SsdTab.qml", host, {cameraModel: kdwModel, fontAwesome: font})
            verify(tab !== null, harness.lastError)
            tab.width = host.width
            tab.height = host.height
            tab.tabModel = ssd
            tab.selected = true
            tryVerify(function() { return ssd.state === 3 && ssd.canDownload && !ssd.refreshing }, 5000)
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "/tmp/ssd-view-download.zdq")
        }
        function cleanup() {
            harness.releaseDownload()
            tryVerify(function() { return !ssd.downloading }, 5000)
            harness.setEnvironment("TYXUI_TEST_FILE_DIALOG", "")
            harness.setSsdState(0)
            root.dispose(tab)
            tab = null
        }
        // Opens the download settings, picks the range and saves into the scripted file.
        function download(range) {
            var button = findChild(tab, "downloadButton")
            tryVerify(function() { return button.enabled }, 5000)
            button.clicked()
            var dialog = tab.downloadSettingsDialog
            tryCompare(dialog, "opened", true)
            findChild(dialog.contentItem, "rangeCombo").currentIndex = range
            mouseClick(findChild(dialog.footer, "saveButton"))
            tryCompare(dialog, "visible", false)
        }
        function progressText() {
            return findChild(tab.progressDialog.contentItem, "progressText").text
        }

        function test_frameRangeWithProgress() {
            download(0)
            tryCompare(tab.progressDialog, "opened", true)
            compare(progressText(), "Transferring movie...")
            tryVerify(function() { return harness.downloadsDone().length === 1 }, 5000)
            compare(harness.downloadsDone()[0], "/tmp/ssd-view-download.zdq " + ssd.startFrame + " " + ssd.endFrame)
            harness.stepDownload(0, 50)
            tryCompare(findChild(tab.progressDialog.contentItem, "progressBar"), "value", 25)
            harness.stepDownload(1, 67)
            tryVerify(function() { return progressText() === "Grabbing dropped frames..." })
            tryCompare(findChild(tab.progressDialog.contentItem, "progressBar"), "value", 33)
            harness.releaseDownload()
            tryCompare(tab.progressDialog, "visible", false)
            compare(ssd.downloadOk, true)
            compare(tab.downloadErrorDialog.visible, false)
        }
        function test_entireMovie() {
            harness.scriptDownload(false, true, true)
            download(1)
            tryVerify(function() { return !ssd.downloading && ssd.downloadOk }, 5000)
            compare(harness.downloadsDone(), ["/tmp/ssd-view-download.zdq 0 4294967295"])
            compare(tab.downloadErrorDialog.visible, false)
        }
        function test_irigRangeFromDayOne() {
            harness.scriptDownload(false, true, true)
            download(2)
            tryVerify(function() { return !ssd.downloading && ssd.downloadOk }, 5000)
            compare(harness.frameSearches(), ["001:00:00:00 001:00:00:00"])
            compare(harness.downloadsDone(), ["/tmp/ssd-view-download.zdq 3 9"])
        }
        function test_batchDialogOverTheWindow() {
            var button = findChild(tab, "batchButton")
            tryVerify(function() { return button.enabled }, 5000)
            button.clicked()
            var dialog = tab.batchDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Batch Download")
            verify(dialog.model === ssd.batchDownload)
            compare(dialog.parent, tab.Overlay.overlay)
            compare(dialog.width, tab.Overlay.overlay.width - 64)
            dialog.close()
            tryCompare(dialog, "visible", false)
        }
        function test_cameraDisconnectsWhileRecording() {
            harness.setSsdState(2)
            tryVerify(function() { return ssd.state === 2 }, 5000)
            compare(findChild(tab, "detectorToRamBlink").running, true)
            harness.setConnected(false)
            // The camera model announces the change once the controller's notification reaches it.
            tryCompare(findChild(tab, "noCamera"), "visible", true, 5000)
            // Nothing is sent to a disconnected camera; the record button still answers.
            var since = harness.sdkCallCount()
            findChild(tab, "recordButton").clicked()
            compare(harness.sdkCallsSince(since).indexOf("SsdRecordStop"), -1)
            harness.setSsdState(0)
            harness.setConnected(true)
            tryVerify(function() { return ssd.state === 0 }, 5000)
            tryCompare(findChild(tab, "noCamera"), "visible", false, 5000)
            compare(findChild(tab, "detectorToRamBlink").running, false)
        }
        function test_failures_data() {
            return [
                {tag: "download fails", range: 1, hold: false, result: false, found: true},
                {tag: "no frames in the time range", range: 2, hold: false, result: true, found: false},
                {tag: "aborted", range: 1, hold: true, result: true, found: true, abort: true}
            ]
        }
        function test_failures(data) {
            harness.scriptDownload(data.hold, data.result, data.found)
            download(data.range)
            if (data.abort) {
                tryCompare(tab.progressDialog, "opened", true)
                mouseClick(findChild(tab.progressDialog.footer, "abortButton"))
                // The download stops at its next progress report.
                harness.stepDownload(0, 10)
            }
            var error = tab.downloadErrorDialog
            tryCompare(error, "opened", true)
            compare(error.text, "Failed to download movie.")
            compare(ssd.downloadOk, false)
            compare(tab.progressDialog.visible, false)
            error.accept()
            tryCompare(error, "visible", false)
        }
    }

    // The main view with the real camera model: its SSD page drives the playback banner, whose
    // button goes back to live.
    TestCase {
        name: "SsdTabInMainView"
        when: windowShown

        function test_bannerOfTheMainView() {
            harness.setCapabilities(true, false)
            harness.setConnected(true)
            harness.setSsdState(3)
            var view = harness.createView(mainQml, host, {cameraModel: kdwModel, fontAwesome: font})
            verify(view !== null, harness.lastError)
            tryCompare(kdwModel.cameraCapabilitiesModel, "hasSsd", true, 5000)
            var ssdButton = findChild(view, "ssdTabButton")
            tryCompare(ssdButton, "visible", true)
            mouseClick(ssdButton)
            var ssd = kdwModel.ssdTabModel
            tryVerify(function() { return ssd.state === 3 }, 5000)
            compare(view.ssdBanner.visible, false)
            harness.setSsdState(4)
            tryCompare(view.ssdBanner, "visible", true, 5000)
            var since = harness.sdkCallCount()
            harness.setSsdState(3)
            var back = null
            for (var i = 0; i < view.ssdBanner.children.length; ++i) {
                if (view.ssdBanner.children[i].text === "Back to live")
                    back = view.ssdBanner.children[i]
            }
            verify(back !== null)
            mouseClick(back)
            verify(harness.sdkCallsSince(since).indexOf("SsdStopBuffer") >= 0, harness.sdkCallsSince(since))
            tryCompare(view.ssdBanner, "visible", false, 5000)
            harness.setSsdState(0)
            root.dispose(view)
        }
    }
}

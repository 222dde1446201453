// The SSD tab's tables: the recorder state's text, the colour of each part of the recorder
// diagram by state, which of the diagram's animations run, and which parts a button lights when
// the pointer is over it. Kept apart from the page so that tests read them without a screen.
//
// The states and record modes are the camera's bytes (SsdTabModel.SsdState, ERECORD_MODE).
.pragma library

var DISARMED = 0
var ARMED = 1
var TRIGGERED = 2
var COMPLETE = 3
var PLAYING = 4
var SAVING = 5
var PAUSED = 6
var FORMATTING = 7
var LOADING = 8
var RECORD_PAUSED = 9
var MOVIE_LOADED = 10
var ARMING = 11
var REQUEST_AUTO_DOWNLOAD = 12
var MODE_TO_MEMORY = 0
var MODE_TO_DISK = 1

var stateTexts = {
    0: "Disarmed",
    1: "Armed - Ready To Record",
    2: "Recording...",
    3: "Complete",
    4: "Playing",
    5: "Saving...",
    6: "Paused",
    7: "Formatting SSD...",
    8: "Loading...",
    9: "Paused",
    10: "Loaded",
    11: "Arming",
    12: "Download"
}

function stateText(state) {
    var text = stateTexts[state]
    return text !== undefined ? text : "Unknown State"
}

// The parts of the diagram: the three icons with their labels, the four arrows and the playback
// arrow from the RAM to the application.
var parts = ["ssd", "ram", "detector", "application", "ssdToRam", "ramToSsd", "detectorToRam",
             "detectorToApplication", "playback"]

var iconColor = "white"
var arrowColor = "#333333"
var noDriveColor = "#333333"
var green = "#00cc00"
var darkGreen = Qt.darker(green, 2)
var lightRed = Qt.lighter("red", 1.3)

function isArrow(part) {
    return part === "ssdToRam" || part === "ramToSsd" || part === "detectorToRam"
           || part === "detectorToApplication" || part === "playback"
}

// The colour of every part for a state, as an object keyed by part. The SSD icon keeps grey
// (noDriveColor) where the state gives it no colour of its own and no drive is recognised.
function colors(state, recordMode, fromDisk, driveReady) {
    var result = {}
    for (var i = 0; i < parts.length; ++i)
        result[parts[i]] = isArrow(parts[i]) ? arrowColor : iconColor
    if (!driveReady)
        result.ssd = noDriveColor
    function paint(color, names) {
        for (var j = 0; j < names.length; ++j)
            result[names[j]] = color
    }
    switch (state) {
    case DISARMED:
    case ARMED:
    case ARMING:
    case COMPLETE:
        paint(green, ["detector", "detectorToApplication", "application"])
        break
    case FORMATTING:
        paint(green, ["ssd"])
        paint(darkGreen, ["detector", "detectorToApplication", "application"])
        break
    case TRIGGERED:
    case RECORD_PAUSED:
        paint(darkGreen, ["detectorToApplication", "application"])
        paint(lightRed, ["detector", "detectorToRam", "ram"])
        if (recordMode === MODE_TO_DISK)
            paint(lightRed, ["ramToSsd", "ssd"])
        break
    case PLAYING:
    case PAUSED:
    case MOVIE_LOADED:
        paint(green, ["ram", "playback", "application"])
        if (fromDisk)
            paint(green, ["ssd", "ssdToRam"])
        break
    case SAVING:
        paint(green, ["ssd", "ramToSsd", "ram"])
        paint(darkGreen, ["detector", "detectorToApplication", "application"])
        break
    case LOADING:
        paint(green, ["ssd", "ssdToRam", "ram"])
        break
    }
    return result
}

// Which animations run: the arrows that blink by state, and the SSD's blinking while formatting.
function animations(state, recordMode, fromDisk) {
    var playing = state === PLAYING || state === PAUSED
    return {
        ramToSsd: state === SAVING || (state === TRIGGERED && recordMode === MODE_TO_DISK),
        detectorToRam: state === TRIGGERED,
        playback: playing,
        ssdToRam: playing && fromDisk,
        formatting: state === FORMATTING
    }
}

function anyAnimation(state, recordMode, fromDisk) {
    var running = animations(state, recordMode, fromDisk)
    for (var name in running) {
        if (running[name])
            return true
    }
    return false
}

// The parts a button acts on, lit in the accent colour while the pointer is over it.
function buttonParts(button, recordMode) {
    var toDisk = recordMode === MODE_TO_DISK
    switch (button) {
    case "arm":
    case "record":
    case "recordPause":
        return toDisk ? ["detector", "detectorToRam", "ram", "ramToSsd", "ssd"] : ["detector", "detectorToRam", "ram"]
    case "save":
        return ["ram", "ramToSsd", "ssd"]
    case "movies":
        return ["ssd", "ssdToRam", "ram"]
    case "download":
    case "play":
        return ["ram", "playback", "application"]
    case "batch":
        return ["ssd", "ssdToRam", "ram", "playback", "application"]
    case "format":
        return ["ssd"]
    }
    return []
}

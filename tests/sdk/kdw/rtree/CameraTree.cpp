/*
 * Builds the node lists of a simulated camera's resource tree and checks SDK calls against the
 * requests they cause. CameraTreeNodes makes the basic list, OutputTreeNodes adds video, overlay
 * and recorder nodes, and both pass the finished list through EditTreeNodes for a test's own
 * changes. The row checkers share one pattern: clear the recorder, run the row's function, then
 * compare the recorded calls with the row. The setter checker also compares the tree's database
 * before and after all its rows, which catches a write that landed on the wrong node.
 */
#include "CameraTree.h"

#include "tyx/test/Process.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

using tyx::res::test::STreeNode;

namespace kdw::test {

// The preset number becomes part of the path: PresetNode(2, "window.width") gives
// ".system.settings.p2.window.width".
std::string PresetNode(unsigned preset, const std::string& name) {
    return ".system.settings.p" + std::to_string(preset) + "." + name;
}

namespace {

constexpr auto I = resTypeInt32;
constexpr auto B = resTypeBool;
constexpr auto D = resTypeDouble;
constexpr auto A = resTypeASCII;

// The video output, its AGC and the overlay: every value apart from what the tests write.
void AddVideoNodes(std::vector<STreeNode>& nodes) {
    const std::string v = ".system.settings.video.";
    const std::vector<STreeNode> video = {
        {v + "preset", I, "2"},
        {v + "format", A, "PAL"},
        {v + "updateRate", A, "Field"},
        {v + "position", A, "Center"},
        {v + "temporalFilter", A, "4-Tap"},
        {v + "temporalFilterThreshold", I, "120"},
        {v + "zoomFactor", A, "2x"},
        {v + "zoomBilinear", B, "false"},
        {v + "offset.read", B, "false"},
        {v + "offset.x", I, "-12"},
        {v + "offset.y", I, "34"},
        {v + "offset.commit", B, "false"},
        {v + "brightness", I, "-5"},
        {v + "contrast", I, "7"},
        {v + "showOverlay", B, "true"},
        {v + "agc.method", A, "DDE"},
        {v + "agc.dampeningEnabled", B, "true"},
        {v + "agc.dampening", D, "0.75"},
        {v + "agc.filterRateEnabled", B, "false"},
        {v + "agc.filterRate", D, "2.5"},
        {v + "agc.plateau.p", I, "250"},
        {v + "agc.manual.low", I, "1000"},
        {v + "agc.manual.high", I, "15000"},
        {v + "agc.dde.sharpness", I, "40"},
        {v + "agc.dde.threshold", I, "60"},
        {v + "agc.roi.enabled", B, "true"},
        {v + "agc.roi.showWhenEnabled", B, "false"},
        {v + "agc.roi.read", B, "false"},
        {v + "agc.roi.xOffset", I, "32"},
        {v + "agc.roi.yOffset", I, "24"},
        {v + "agc.roi.width", I, "256"},
        {v + "agc.roi.height", I, "192"},
        {v + "agc.roi.commit", B, "false"},
    };
    nodes.insert(nodes.end(), video.begin(), video.end());
    // Even items displayed, odd ones not; colours by position.
    for (std::size_t i = 0; i < std::size(kOverlayItems); ++i) {
        // An empty name leaves the path ending in a dot, so the field names below can be appended
        // directly.
        const std::string item = OverlayNode(kOverlayItems[i], "");
        nodes.push_back({item + "display", B, i % 2 ? "false" : "true"});
        nodes.push_back({item + "fgColor", I, std::to_string(i + 1)});
        nodes.push_back({item + "bgColor", I, std::to_string(i + 30)});
    }
    // Nodes that do not follow the display, fgColor and bgColor pattern of the loop above.
    const std::vector<STreeNode> overlay = {
        {OverlayNode("message", "clear"), B, "false"},
        {OverlayNode("clear", "display"), B, "false"},
        {".system.settings.overlay.goToDefault", B, "false"},
        {OverlayNode("userDefinedField", "display"), B, "false"},
        {OverlayNode("userDefinedField", "userText"), A, "Line one"},
    };
    nodes.insert(nodes.end(), overlay.begin(), overlay.end());
}

// The on-camera recorder with one stored movie published.
void AddRecorderNodes(std::vector<STreeNode>& nodes) {
    // The start and end times differ in every field, so a getter that mixes the two up returns a
    // visibly wrong value.
    const std::vector<STreeNode> recorder = {
        {SsdNode("present"), B, "true"},
        {SsdNode("state"), A, "Playing"},
        {SsdNode("drivePresent"), B, "true"},
        {SsdNode("driveRecognized"), B, "false"},
        {SsdNode("saveName"), A, "movie-01"},
        {SsdNode("maxNumFrames"), I, "100000"},
        {SsdNode("maxNumFramesDisk"), I, "2000000"},
        {SsdNode("numFrames"), I, "500"},
        {SsdNode("numFramesAcquired"), I, "250"},
        {SsdNode("pretriggerFrames"), I, "10"},
        {SsdNode("playbackWidth"), I, "300000"},
        {SsdNode("playbackRate"), D, "30.5"},
        {SsdNode("loopPlayback"), B, "false"},
        {SsdNode("playbackFrame"), I, "17"},
        {SsdNode("startFrame"), I, "5"},
        {SsdNode("endFrame"), I, "400"},
        {SsdNode("skipToFrame"), I, "0"},
        {SsdNode("autoSave"), B, "false"},
        {SsdNode("autoPlay"), B, "true"},
        {SsdNode("autoRearm"), B, "false"},
        {SsdNode("autoDownload"), B, "true"},
        {SsdNode("recordDuration"), I, "60000"},
        {SsdNode("recordGated"), B, "false"},
        {SsdNode("movieLoaded"), B, "true"},
        {SsdNode("recordMode"), A, "ToDisk"},
        {SsdNode("recordType"), A, "Duration"},
        {SsdNode("loadMovieIndex"), I, "0"},
        {SsdNode("loadMovie"), B, "false"},
        {SsdNode("saveInfoFilename"), A, ""},
        {SsdNode("saveInfoFile"), B, "false"},
        {SsdNode("driveSpace.read"), B, "false"},
        {SsdNode("driveSpace.totalLow"), I, "1000000"},
        {SsdNode("driveSpace.totalHigh"), I, "2"},
        {SsdNode("driveSpace.usedLow"), I, "4096"},
        {SsdNode("driveSpace.usedHigh"), I, "0"},
        {SsdNode("driveSpace.freeLow"), I, "0"},
        {SsdNode("driveSpace.freeHigh"), I, "1"},
        {SsdNode("movies.count"), I, "3"},
        {SsdNode("movies.index"), I, "0"},
        {SsdNode("movies.read"), B, "false"},
        {SsdNode("movies.readOk"), B, "true"},
        {SsdNode("movies.name"), A, "flight-7"},
        {SsdNode("movies.number"), I, "7"},
        {SsdNode("movies.width"), I, "640"},
        {SsdNode("movies.height"), I, "512"},
        {SsdNode("movies.numFrames"), I, "1200"},
        {SsdNode("movies.startTime.day"), I, "45"},
        {SsdNode("movies.startTime.hour"), I, "9"},
        {SsdNode("movies.startTime.min"), I, "15"},
        {SsdNode("movies.startTime.sec"), I, "30"},
        {SsdNode("movies.startTime.msec"), I, "250"},
        {SsdNode("movies.startTime.usec"), I, "125"},
        {SsdNode("movies.endTime.day"), I, "46"},
        {SsdNode("movies.endTime.hour"), I, "10"},
        {SsdNode("movies.endTime.min"), I, "16"},
        {SsdNode("movies.endTime.sec"), I, "31"},
        {SsdNode("movies.endTime.msec"), I, "500"},
        {SsdNode("movies.endTime.usec"), I, "750"},
    };
    nodes.insert(nodes.end(), recorder.begin(), recorder.end());
    // Each command starts as "false"; ExpectCommandRows expects running one to write "true" to its
    // node.
    for (const char* command : kSsdCommands)
        nodes.push_back({SsdNode(command), B, "false"});
}

} // namespace

// The item and the name are joined by a dot even when the name is empty; AddVideoNodes relies on
// that to get a prefix.
std::string OverlayNode(const std::string& item, const std::string& name) {
    return ".system.settings.overlay." + item + "." + name;
}

std::string SsdNode(const std::string& name) {
    return ".system.ssd." + name;
}

// The camera, video and recorder nodes in one list, with the edits applied to all of them.
std::vector<STreeNode> OutputTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace,
                                       const std::vector<std::string>& drop) {
    // The edits are not handed to CameraTreeNodes here: a path that is not in the list yet is
    // skipped without notice, so a replacement for a video or recorder node would be lost.
    std::vector<STreeNode> nodes = CameraTreeNodes();
    AddVideoNodes(nodes);
    AddRecorderNodes(nodes);
    EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// A fixed set of system nodes followed by the nodes of four presets. The edits come last, so they
// can reach preset nodes as well.
std::vector<STreeNode> CameraTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace,
                                       const std::vector<std::string>& drop) {
    std::vector<STreeNode> nodes = {
        {".system.ready", B, "true"},
        {".system.info.fpa.readoutChannels", I, "4"},
        {".system.info.fpa.clockFrequency", I, std::to_string(kCameraClock)},
        {".system.info.fpa.lineDeadWidth", I, "10"},
        {".system.info.fpa.preIntegrationDeadWidth", I, "20"},
        {".system.info.fpa.postIntegrationDeadWidth", I, "30"},
        {".system.info.fpa.minimumIntegrationWidth", I, "100"},
        {".system.info.fpa.maximumIntegrationWidth", I, "1000000"},
        {".system.info.fpa.minimumFrameWidth", I, "1000"},
        {".system.info.fpa.maximumFrameWidth", I, "10000000"},
        {".system.info.fpa.pipelineDelay", I, "5"},
        {".system.info.fpa.maximumGainLevel", I, "2"},
        {".system.info.fpa.intDeadWidth", I, "7"},
        {".system.info.fpa.frameDeadWidth", I, "3"},
        {".system.info.fpa.windowLimits.minWidth", I, "64"},
        {".system.info.fpa.windowLimits.maxWidth", I, "640"},
        {".system.info.fpa.windowLimits.minHeight", I, "8"},
        {".system.info.fpa.windowLimits.maxHeight", I, "512"},
        {".system.info.fpa.windowLimits.xIncrement", I, "16"},
        {".system.info.fpa.windowLimits.yIncrement", I, "4"},
        {".system.settings.presetSequencingMode", A, "Single Preset"},
        {".system.settings.superframeWidth", I, "400000"},
        {".system.settings.activePreset", I, "1"},
        {".system.settings.fpa.invert", B, "false"},
        {".system.settings.fpa.revert", B, "true"},
        {".system.settings.fpa.gainLevel", I, "1"},
        {".system.settings.fpa.coldTemp", D, "77.5"},
        {".system.settings.saturatedFlag", B, "true"},
        {".version.product.serial", A, "SN-0042"},
        {".version.product.name", A, "Model 42"},
        {".version.product.cameraType", I, "3"},
        {".version.product.subType", I, "0"},
        {".version.product.detectorType", I, "2"},
        {".version.product.roicType", I, "5"},
        {".system.tempsens.FPA", D, "78.25"},
        {".system.tempsens.digitizer", D, "41.5"},
        {".system.tempsens.powerBoard", D, "43.5"},
        {".system.tempsens.frontPanel", D, "30.5"},
        {".system.tempsens.airGap", D, "31.5"},
        {".system.tempsens.internal", D, "35.5"},
        {".system.tempsens.chassis", D, "29.5"},
        {".system.lens.temperature", D, "25.5"},
        {".system.settings.flag.temperature", D, "22.5"},
        {".system.time.read", B, "false"},
        {".system.time.year", I, "2024"},
        {".system.time.month", I, "6"},
        {".system.time.day", I, "30"},
        {".system.time.hour", I, "23"},
        {".system.time.min", I, "59"},
        {".system.time.sec", I, "58"},
        {".system.time.commit", B, "false"},
        {".system.irig.read", B, "false"},
        {".system.irig.year", I, "2023"},
        {".system.irig.day", I, "365"},
        {".system.irig.hour", I, "12"},
        {".system.irig.min", I, "34"},
        {".system.irig.sec", I, "56"},
        {".system.irig.msec", I, "789"},
        {".system.irig.usec", I, "321"},
        {".system.irig.commit", B, "false"},
        {".system.irig.locked", B, "true"},
        {".system.settings.sync.start", A, "Readout"},
        {".system.settings.sync.source", A, "External"},
        {".system.settings.sync.extPolarity", A, "Active High"},
        {".system.settings.sync.extDelay", D, "1.5"},
        {".system.settings.trigger.source", A, "Software"},
        {".system.settings.trigger.extPolarity", A, "Active Low"},
        {".system.settings.trigger.extDelay", D, "2.5"},
        {".system.settings.trigger.sequenceCount", I, "12"},
        {".system.settings.trigger.intWidth", I, "200000"},
        {".system.settings.trigger.mode", A, "Triggered Sequence"},
        {".system.settings.trigger.rearm", B, "false"},
        {".system.settings.trigger.softwareTrigger", B, "false"},
        {".system.settings.trigger.time.read", B, "false"},
        {".system.settings.trigger.time.day", I, "100"},
        {".system.settings.trigger.time.hour", I, "1"},
        {".system.settings.trigger.time.minute", I, "2"},
        {".system.settings.trigger.time.second", I, "3"},
        {".system.settings.trigger.time.millisecond", I, "4"},
        {".system.settings.trigger.time.microsecond", I, "5"},
        {".system.settings.trigger.time.commit", B, "false"},
        {".system.settings.integrateOutPolarity", A, "Active High"},
        {".system.settings.irigLatchSource", A, "Integration End"},
        {".system.settings.syncOutSource", A, "Saturated Flag"},
        {".system.settings.syncOutPolarity", A, "Active Low"},
    };
    // Values are derived from the preset number, so a getter that reads the wrong preset is
    // noticed. Preset 2 has offset 32,16, size 512 x 448, gain "1.2", digital offset "-2.5" and
    // delay "0.25". Every window stays inside the 640 x 512 limits above and on their steps of 16
    // and 4. The subframe flag only alternates, so it cannot tell preset 0 from 2.
    for (unsigned p = 0; p < 4; ++p) {
        const std::string n = std::to_string(p);
        const std::vector<STreeNode> preset = {
            {PresetNode(p, "window.xOffset"), I, std::to_string(16 * p)},
            {PresetNode(p, "window.yOffset"), I, std::to_string(8 * p)},
            {PresetNode(p, "window.width"), I, std::to_string(640 - 64 * p)},
            {PresetNode(p, "window.height"), I, std::to_string(512 - 32 * p)},
            {PresetNode(p, "window.read"), B, "false"},
            {PresetNode(p, "window.commit"), B, "false"},
            {PresetNode(p, "integrationWidth"), I, std::to_string(10000 + p)},
            {PresetNode(p, "frameWidth"), I, std::to_string(200000 + p)},
            {PresetNode(p, "dwellCount"), I, std::to_string(10 + p)},
            {PresetNode(p, "subframe"), B, p % 2 ? "true" : "false"},
            {PresetNode(p, "digitalGain"), D, "1." + n},
            {PresetNode(p, "digitalOffset"), D, "-" + n + ".5"},
            {PresetNode(p, "saturationCountThreshold"), I, std::to_string(16000 + p)},
            {PresetNode(p, "saturationPixelThreshold"), I, std::to_string(100 + p)},
            {PresetNode(p, "saturatedPixels"), I, std::to_string(7 + p)},
            {PresetNode(p, "syncOutDelay"), D, "0." + n + "5"},
        };
        nodes.insert(nodes.end(), preset.begin(), preset.end());
    }
    EditTreeNodes(nodes, replace, drop);
    return nodes;
}

// Replacements run before removals, so a path named in both ends up removed. A path that matches
// no node is ignored in either list; a misspelt one therefore leaves the tree as it was, with no
// error.
void EditTreeNodes(std::vector<STreeNode>& nodes,
                   const std::vector<std::pair<std::string, std::string>>& replace,
                   const std::vector<std::string>& drop) {
    for (const auto& [path, value] : replace) {
        // Only the first node with this path is changed, and only its value: the type stays, so
        // the new text must suit that type.
        auto at =
            std::find_if(nodes.begin(), nodes.end(), [&](const STreeNode& n) { return n.path == path; });
        if (at != nodes.end())
            at->value = value;
    }
    // Unlike a replacement, a removal takes out every node with a listed path.
    std::erase_if(
        nodes, [&](const STreeNode& n) { return std::find(drop.begin(), drop.end(), n.path) != drop.end(); });
}

// Adds a test's own nodes to the camera tree. They are appended after the replacements have been
// made, so those never touch them, and a path already present is not detected but simply appears
// twice.
std::vector<tyx::res::test::STreeNode>
CameraTreeWith(std::vector<tyx::res::test::STreeNode> extra,
               const std::vector<std::pair<std::string, std::string>>& replace) {
    std::vector<tyx::res::test::STreeNode> nodes = CameraTreeNodes(replace);
    // The parameter is this function's own copy, so its strings can be moved out.
    for (tyx::res::test::STreeNode& node : extra)
        nodes.push_back(std::move(node));
    return nodes;
}

// One line per call in recorded order, such as "resSetBool .system.time.read = true". A call with
// an empty value ends after the path.
std::vector<std::string> Requests(const std::vector<SResCall>& calls) {
    std::vector<std::string> out;
    for (const SResCall& c : calls)
        out.push_back(c.function + " " + c.path + (c.value.empty() ? "" : " = " + c.value));
    return out;
}

// Keeps the order of the calls and matches the whole function name, so asking for "resSet" does
// not return "resSetBool" calls. The name is left out of the result because the caller already
// knows it.
std::vector<std::string> CallsOf(const std::vector<SResCall>& calls, const std::string& function) {
    std::vector<std::string> out;
    for (const SResCall& c : calls)
        if (c.function == function)
            out.push_back(c.path + (c.value.empty() ? "" : " = " + c.value));
    return out;
}

// Reduces a recording to the values written: functions whose names begin with "resSet", apart from
// the timeout setting and writes to paths ending in ".read". So ".system.time.commit" is kept and
// ".system.time.read" is dropped.
std::vector<std::string> Writes(const std::vector<SResCall>& calls) {
    const std::string latch = ".read";
    std::vector<std::string> out;
    for (const SResCall& c : calls) {
        // The length test must come first: for a path shorter than the suffix the subtraction
        // would wrap round and compare would throw.
        const bool isLatch = c.path.size() > latch.size() &&
                             c.path.compare(c.path.size() - latch.size(), latch.size(), latch) == 0;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. The " = " is added even when the value is empty, unlike in Requests.
        if (c.function.rfind("resSet", 0) == 0 && c.function != "resSetTimeout" && !isLatch)
            out.push_back(c.path + " = " + c.value);
    }
    return out;
}

// %g gives at most six significant digits and drops trailing zeros: 77.5 becomes "77.5" and
// 1234567 becomes "1.23457e+06". Expected texts must be written in that form. The longest results
// are far shorter than the buffer.
std::string FloatText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Reads path and value of every node straight from the database file, bypassing the SDK and its
// cache. It needs the sqlite3 command line tool. A failed command is reported but does not stop
// the function, so callers may get an empty map.
std::map<std::string, std::string> DatabaseValues(const std::string& file) {
    // Starts as a failure, so a status that is never filled in does not pass as success.
    int status = -1;
    // One line per node; a value holding a line break would be cut, and the tree's values hold none.
    const std::string out = tyx::test::RunCommand("sqlite3 -separator '=' " + tyx::test::ShellQuote(file) +
                                                      " \"SELECT path, value FROM nodes ORDER BY path\"",
                                                  &status);
    EXPECT_EQ(0, status);
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < out.size()) {
        // If the last line has no line break, find returns npos and the minimum makes the line end
        // with the text.
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        // The first equals sign splits the line, so a value may contain more of them: "a.b=c=d"
        // gives path "a.b" and value "c=d". A path must not contain one.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        // Steps over the line break; after an unterminated last line this lies past the end and
        // stops the loop.
        at = end + 1;
    }
    return values;
}

// Runs every row on the same tree without resetting it. Each setter must cause exactly one write,
// and its getter must then read the value back from that node alone. A fatal failure returns from
// this function early, skipping the later rows and the final database comparison, but the calling
// test continues.
void ExpectSetterRows(CRuleTree& tree, const std::vector<SSetterRow>& rows) {
    // Must be taken before the first setter runs, since the final comparison is made against it.
    // An empty result would make every node look new, so it stops the check.
    const std::map<std::string, std::string> before = DatabaseValues(tree.file());
    ASSERT_FALSE(before.empty());
    // Keyed by node: when two rows write the same node, the later row's stored value is the one
    // expected at the end.
    std::map<std::string, std::string> expected;
    for (const SSetterRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Drops what earlier rows recorded, so the calls below belong to this setter alone.
        tree.recorder().Clear();
        ASSERT_EQ(0u, r.set(tree.sdk()));
        const std::vector<SResCall> writes = tree.recorder().Calls();
        // The whole recording goes in and Writes filters it, so reads and latch writes are
        // tolerated here, while a second real write fails.
        EXPECT_EQ(std::vector<std::string>{r.node + " = " + r.written}, Writes(writes));
        // This covers every call the setter made, including those that Writes leaves out.
        for (const SResCall& c : writes)
            EXPECT_TRUE(c.notify) << c.path;
        // Without this the getter could answer from the cache and prove nothing about the tree.
        // The recorder is cleared afterwards, so anything recorded while emptying the cache is not
        // counted as a read.
        ASSERT_EQ(0u, tree.sdk().ClearCache());
        tree.recorder().Clear();
        std::string value;
        ASSERT_EQ(0u, r.get(tree.sdk(), value));
        // A row keeps three texts for one value, as written in the request, as returned by the
        // getter and as stored in the database, because their formatting may differ.
        EXPECT_EQ(r.read, value);
        const std::vector<SResCall> reads = tree.recorder().Calls();
        EXPECT_FALSE(reads.empty());
        // The getter may make several requests, but one to any other node fails the row.
        for (const SResCall& c : reads)
            EXPECT_EQ(r.node, c.path) << c.function;
        expected[r.node] = r.stored;
    }
    // Holds the nodes that are new or whose value differs from the first snapshot. A row must
    // therefore store something other than the starting value: writing "7" to a node that already
    // holds "7" would be expected but never show up as changed.
    std::map<std::string, std::string> changed;
    for (const auto& [path, value] : DatabaseValues(tree.file())) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != value)
            changed[path] = value;
    }
    EXPECT_EQ(expected, changed);
}

// A command is exactly one request: "true" written to the row's node as a Bool, with notify set.
// Even an extra read beforehand makes the count two and fails the row.
void ExpectCommandRows(CKDWSDKRTree& sdk, CResTreeRecorder& recorder, const std::vector<SCommandRow>& rows) {
    for (const SCommandRow& r : rows) {
        SCOPED_TRACE(r.name);
        recorder.Clear();
        ASSERT_EQ(0u, r.run(sdk));
        const std::vector<SResCall> calls = recorder.Calls();
        // Fatal on purpose in effect: the lines below index the first call, which must exist.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("resSetBool", calls[0].function);
        EXPECT_EQ(r.node, calls[0].path);
        EXPECT_EQ("true", calls[0].value);
        EXPECT_TRUE(calls[0].notify);
    }
}

// The result becomes part of the test's name, where GoogleTest requires unique names made of
// letters, digits and underscores.
std::string TransportParamName(const ::testing::TestParamInfo<tyx::res::test::ETransport>& info) {
    return tyx::res::test::TransportName(info.param);
}

// Calls each getter twice and counts requests to see whether the second answer came from the
// cache. The cache is not emptied here, so a row needs a value that no earlier call has already
// cached.
void ExpectGetterRows(CKDWSDKRTree& sdk, CResTreeRecorder& recorder, const std::vector<SGetterRow>& rows) {
    for (const SGetterRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::string value;
        recorder.Clear();
        ASSERT_EQ(0u, r.get(sdk, value));
        EXPECT_EQ(r.expected, value);
        // The recorder is not cleared after this point, so the later count is the total of both
        // calls.
        const std::size_t first = recorder.Calls().size();
        // A first call without requests would make the count check below meaningless: 0 and 2 * 0
        // are equal.
        EXPECT_LT(0u, first);
        ASSERT_EQ(0u, r.get(sdk, value));
        EXPECT_EQ(r.expected, value);
        // If the first call made three requests, the total stays 3 for a cached value and becomes
        // 6 for one that is read again each time.
        EXPECT_EQ(r.cached ? first : 2 * first, recorder.Calls().size());
    }
}

} // namespace kdw::test

// The on-camera recorder of the resource-tree back-end over camera trees opened directly and through
// the test server over TCP, with a recorder of requests between object and tree: the commands, the
// values (each setter's value back through its getter and the sqlite3 program), its presence, the
// state, record mode and type texts, loading a movie, the info file, the drive space and the
// description of a stored movie.
#include "CameraTree.h"
#include "RuleTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using kdw::test::CRuleTree;
using kdw::test::OutputTreeNodes;
using kdw::test::Requests;
using kdw::test::SsdNode;
using kdw::test::Writes;
using tyx::res::test::ETransport;

namespace {

using kdw::test::kFailed;

// Over the camera tree with its video output, overlay and recorder.
class Recorder : public kdw::test::CCameraTest {
protected:
    // Hides the base's Open to supply a tree with a recorder by default. Each test calls it
    // itself, so a test can first alter or drop nodes, or run another tree beforehand.
    void Open(const std::vector<tyx::res::test::STreeNode>& nodes = OutputTreeNodes()) {
        CCameraTest::Open(nodes);
    }
};

// ---- Commands and values -------------------------------------------------------------------------

TEST_P(Recorder, CommandsWriteTrueToTheirNodes) {
    Open();
    const std::vector<kdw::test::SCommandRow> rows = {
        KDW_COMMAND_ROW(SsdArm, SsdNode("arm")),
        KDW_COMMAND_ROW(SsdDisarm, SsdNode("disarm")),
        KDW_COMMAND_ROW(SsdTrigger, SsdNode("trigger")),
        KDW_COMMAND_ROW(SsdSaveBuffer, SsdNode("saveBuffer")),
        KDW_COMMAND_ROW(SsdFormatDrive, SsdNode("formatDrive")),
        KDW_COMMAND_ROW(SsdPlayBuffer, SsdNode("playBuffer")),
        KDW_COMMAND_ROW(SsdPauseBuffer, SsdNode("pauseBuffer")),
        KDW_COMMAND_ROW(SsdResumeBuffer, SsdNode("resumeBuffer")),
        KDW_COMMAND_ROW(SsdStopBuffer, SsdNode("stopBuffer")),
        KDW_COMMAND_ROW(SsdSkipForward, SsdNode("skipForward")),
        KDW_COMMAND_ROW(SsdSkipBackward, SsdNode("skipBackward")),
        KDW_COMMAND_ROW(SsdRecordPause, SsdNode("recordPause")),
        KDW_COMMAND_ROW(SsdRecordStop, SsdNode("recordStop")),
        KDW_COMMAND_ROW(SsdRecordResume, SsdNode("recordResume")),
        KDW_COMMAND_ROW(SsdUnload, SsdNode("unload")),
        KDW_COMMAND_ROW(SsdAutoDownloadStart, SsdNode("autoDownloadStart")),
        KDW_COMMAND_ROW(SsdAutoDownloadDone, SsdNode("autoDownloadDone")),
    };
    // Ties the table to the shared command list: a command added to kSsdCommands without a row
    // here stops the test. Only the counts are compared, so this does not notice a wrong name.
    ASSERT_EQ(std::size(kdw::test::kSsdCommands), rows.size());
    kdw::test::ExpectCommandRows(sdk(), recorder(), rows);
    // The camera's answer is the command's.
    recorder().Inject(SsdNode("arm"), 170);
    EXPECT_EQ(170u, sdk().SsdArm());
}

// Measured and recorder values are never cached: each read asks the camera.
const std::vector<kdw::test::SGetterRow> kRecorderGetters = {
    KDW_GETTER_ROW(GetSsdDrivePresent, bool, "true", false),
    KDW_GETTER_ROW(GetSsdDriveRecognized, bool, "false", false),
    KDW_GETTER_ROW(GetSsdMaxNumFrames, unsigned, "100000", false),
    KDW_GETTER_ROW(GetSsdMaxNumFramesDisk, unsigned, "2000000", false),
    KDW_GETTER_ROW(GetSsdNumFrames, unsigned, "500", false),
    KDW_GETTER_ROW(GetSsdNumFramesAcquired, unsigned, "250", false),
    KDW_GETTER_ROW(GetSsdPretriggerFrames, unsigned, "10", false),
    KDW_GETTER_ROW(GetSsdPlaybackWidth, unsigned, "300000", false),
    KDW_GETTER_ROW(GetSsdPlaybackRate, float, "30.5", false),
    KDW_GETTER_ROW(GetSsdLoopPlayback, bool, "false", false),
    KDW_GETTER_ROW(GetSsdPlaybackFrame, unsigned, "17", false),
    KDW_GETTER_ROW(GetSsdStartFrame, unsigned, "5", false),
    KDW_GETTER_ROW(GetSsdEndFrame, unsigned, "400", false),
    KDW_GETTER_ROW(GetSsdAutoSave, bool, "false", false),
    KDW_GETTER_ROW(GetSsdAutoPlay, bool, "true", false),
    KDW_GETTER_ROW(GetSsdAutoRearm, bool, "false", false),
    KDW_GETTER_ROW(GetSsdAutoDownload, bool, "true", false),
    KDW_GETTER_ROW(GetSsdRecordDuration, unsigned, "60000", false),
    KDW_GETTER_ROW(GetSsdRecordGated, bool, "false", false),
    KDW_GETTER_ROW(GetSsdMovieLoaded, bool, "true", false),
    KDW_GETTER_ROW(GetSsdMovieCount, unsigned, "3", false),
    KDW_GETTER_ROW(GetSsdState, unsigned char, "4", false),
    KDW_GETTER_ROW(GetSsdRecordMode, unsigned char, "1", false),
    KDW_GETTER_ROW(GetSsdRecordType, unsigned char, "1", false),
    KDW_GETTER_ROW(GetSsdRecordModeAvailable, bool, "true", false),
    KDW_GETTER_ROW(GetSsdPresent, bool, "true", true),
};

// The last column of a row tells whether the value may come from the cache. GetSsdPresent is the
// one row with true; the presence tests below show its second read making no request.
TEST_P(Recorder, GettersReadTheirNodes) {
    Open();
    kdw::test::ExpectGetterRows(sdk(), recorder(), kRecorderGetters);
}

// The three texts that end a row are what is written to the node, what the getter gives back and
// what the database file holds. They differ by type: true is stored as 1, and record mode 0 is
// written and stored as ToMemory but read back as 0. Each value also differs from the one the
// getter table expects, so a setter that wrote nothing would be noticed.
const std::vector<kdw::test::SSetterRow> kRecorderSetters = {
    KDW_SETTER_ROW(SetSsdNumFrames, GetSsdNumFrames, unsigned, 750, SsdNode("numFrames"), "750", "750",
                   "750"),
    KDW_SETTER_ROW(SetSsdPretriggerFrames, GetSsdPretriggerFrames, unsigned, 11, SsdNode("pretriggerFrames"),
                   "11", "11", "11"),
    KDW_SETTER_ROW(SetSsdPlaybackWidth, GetSsdPlaybackWidth, unsigned, 333333, SsdNode("playbackWidth"),
                   "333333", "333333", "333333"),
    KDW_SETTER_ROW(SetSsdPlaybackRate, GetSsdPlaybackRate, float, 12.5f, SsdNode("playbackRate"), "12.5",
                   "12.5", "12.5"),
    KDW_SETTER_ROW(SetSsdLoopPlayback, GetSsdLoopPlayback, bool, true, SsdNode("loopPlayback"), "true",
                   "true", "1"),
    KDW_SETTER_ROW(SetSsdStartFrame, GetSsdStartFrame, unsigned, 6, SsdNode("startFrame"), "6", "6", "6"),
    KDW_SETTER_ROW(SetSsdEndFrame, GetSsdEndFrame, unsigned, 401, SsdNode("endFrame"), "401", "401", "401"),
    KDW_SETTER_ROW(SetSsdAutoSave, GetSsdAutoSave, bool, true, SsdNode("autoSave"), "true", "true", "1"),
    KDW_SETTER_ROW(SetSsdAutoPlay, GetSsdAutoPlay, bool, false, SsdNode("autoPlay"), "false", "false", "0"),
    KDW_SETTER_ROW(SetSsdAutoRearm, GetSsdAutoRearm, bool, true, SsdNode("autoRearm"), "true", "true", "1"),
    KDW_SETTER_ROW(SetSsdAutoDownload, GetSsdAutoDownload, bool, false, SsdNode("autoDownload"), "false",
                   "false", "0"),
    KDW_SETTER_ROW(SetSsdRecordDuration, GetSsdRecordDuration, unsigned, 90000, SsdNode("recordDuration"),
                   "90000", "90000", "90000"),
    KDW_SETTER_ROW(SetSsdRecordGated, GetSsdRecordGated, bool, true, SsdNode("recordGated"), "true", "true",
                   "1"),
    KDW_SETTER_ROW(SetSsdRecordMode, GetSsdRecordMode, unsigned char, 0, SsdNode("recordMode"), "ToMemory",
                   "0", "ToMemory"),
    KDW_SETTER_ROW(SetSsdRecordType, GetSsdRecordType, unsigned char, 2, SsdNode("recordType"), "StartStop",
                   "2", "StartStop"),
    kdw::test::SSetterRow{"SetSsdSaveName", [](CKDWSDKRTree& s) { return s.SetSsdSaveName("run 'b'; 2"); },
                          SsdNode("saveName"), "run 'b'; 2",
                          [](CKDWSDKRTree& s, std::string& out) {
                              // Zeroed, so that a getter which fails without writing leaves an
                              // empty string to compare and not indeterminate bytes. The quote and
                              // semicolon in the name mean something in SQL and have to come back
                              // as plain text.
                              char name[64] = {};
                              const std::uint32_t code = s.GetSsdSaveName(name, sizeof name);
                              out = name;
                              return code;
                          },
                          "run 'b'; 2", "run 'b'; 2"},
};

TEST_P(Recorder, SettersWriteExactlyTheirNodes) {
    Open();
    kdw::test::ExpectSetterRows(m_tree, kRecorderSetters);
}

// This command carries a frame number, so it does not fit the table of commands that write true.
// The value is checked on the request as well as in the database file.
TEST_P(Recorder, SkipToFrameWritesItsFrame) {
    Open();
    ASSERT_EQ(0u, sdk().SsdSkipToFrame(123));
    EXPECT_EQ(std::vector<std::string>{SsdNode("skipToFrame") + " = 123"}, Writes(recorder().Calls()));
    EXPECT_TRUE(recorder().Calls().front().notify);
    EXPECT_EQ("123", kdw::test::DatabaseValues(m_tree.file()).at(SsdNode("skipToFrame")));
}

TEST_P(Recorder, SaveNameOfBufferSizeMinusOneIsRefused) {
    Open(); // "movie-01": 8 characters
    // Eight characters and the terminator would fill these 9 bytes exactly, yet the getter
    // refuses: it wants one byte more than the string needs. The 10-byte buffer below is the
    // smallest that works for this name. On refusal the caller's text stays as it was.
    char name[9] = "keep";
    EXPECT_EQ(kFailed, sdk().GetSsdSaveName(name, sizeof name));
    EXPECT_STREQ("keep", name);
    char fits[10] = {};
    ASSERT_EQ(0u, sdk().GetSsdSaveName(fits, sizeof fits));
    EXPECT_STREQ("movie-01", fits);
}

// ---- Presence, state and enumerations ------------------------------------------------------------

TEST_P(Recorder, PresenceWithoutTheNodeIsFalseAndCached) {
    // The first argument of OutputTreeNodes replaces node values, the second removes nodes by
    // path. Here only the presence node is gone and the rest of the recorder remains.
    Open(OutputTreeNodes({}, {SsdNode("present")}));
    bool present = true;
    ASSERT_EQ(0u, sdk().GetSsdPresent(&present));
    EXPECT_FALSE(present);
    // One verify request settles the answer. The value is not read once the node is known to be
    // missing, and the result is false with success, not a path error.
    EXPECT_EQ(std::vector<std::string>{"resVerify " + SsdNode("present")}, Requests(recorder().Calls()));
    present = true;
    ASSERT_EQ(0u, sdk().GetSsdPresent(&present));
    EXPECT_FALSE(present);
    // The count is still 1 after the second call, so the false came from the cache. Absence is
    // remembered just as a value that was read would be.
    EXPECT_EQ(1u, recorder().Calls().size());
    // A camera that cannot be asked is not taken for one without a recorder.
    ASSERT_EQ(0u, sdk().ClearCache());
    // The cache had to be cleared first, otherwise the remembered false would answer and the
    // injected failure would never be reached.
    recorder().Inject(SsdNode("present"), 1);
    EXPECT_EQ(1u, sdk().GetSsdPresent(&present));
    // Injecting 0 lifts the failure. Had the failed call stored anything, the next read would make
    // no request and the count below would be 0.
    recorder().Inject(SsdNode("present"), 0);
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetSsdPresent(&present));
    EXPECT_EQ(1u, recorder().Calls().size()); // the failure cached nothing
}

TEST_P(Recorder, PresenceReadFailureIsReturned) {
    Open();
    // The form with a function name fails only that request on the node. The verify before it
    // still succeeds, so this is a node that exists but cannot be read, and its code is returned
    // with the output untouched.
    recorder().Inject("resGetBool", SsdNode("present"), 165);
    bool present = true;
    EXPECT_EQ(165u, sdk().GetSsdPresent(&present));
    EXPECT_TRUE(present);
    ASSERT_EQ(0u, sdk().SetCacheEnabled(false));
    recorder().Inject("resGetBool", SsdNode("present"), 0);
    // This read comes before Clear on purpose: with a working cache it would leave a value behind
    // and the next read would make no requests. The 2 below are the verify and the read.
    ASSERT_EQ(0u, sdk().GetSsdPresent(&present));
    recorder().Clear();
    ASSERT_EQ(0u, sdk().GetSsdPresent(&present));
    EXPECT_EQ(2u, recorder().Calls().size()); // without the cache: verified and read each time
}

TEST_P(Recorder, StateTexts) {
    // The whole text has to match: "Request" is only the beginning of "RequestAutoDownload" and is
    // refused. A text that is not recognised, the empty one included, returns kFailed and also
    // sets the output to 255.
    const struct {
        const char* text;
        std::uint32_t code;
        unsigned char state;
    } cases[] = {
        {"Disarmed", 0, 0},        {"Arming", 0, 11},  {"RequestAutoDownload", 0, 12}, {"MovieLoaded", 0, 10},
        {"playing", kFailed, 255}, {"", kFailed, 255}, {"Request", kFailed, 255},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Written straight into the tree, past the object under test. No cache has to be cleared
        // between rounds because the state is asked for on each read.
        ASSERT_EQ(0, resSetString(m_tree.tree(), SsdNode("state").c_str(), c.text, false));
        // 77 is none of the expected states, so a getter that left the output alone would fail the
        // comparison.
        unsigned char state = 77;
        EXPECT_EQ(c.code, sdk().GetSsdState(&state));
        EXPECT_EQ(c.state, state);
    }
    // A request that fails differs from a text that is not recognised: the code is passed on and
    // the output keeps its 77 and does not become 255.
    recorder().Inject(SsdNode("state"), 160);
    unsigned char state = 77;
    EXPECT_EQ(160u, sdk().GetSsdState(&state));
    EXPECT_EQ(77, state);
}

TEST_P(Recorder, RecordModeAndTypeOutsideTheirTables) {
    Open(OutputTreeNodes({{SsdNode("recordMode"), "ToTape"}, {SsdNode("recordType"), "Forever"}}));
    unsigned char value = 9;
    // Unlike the state getter, these two leave the output alone when the text is not in their
    // table, so the 9 survives both calls.
    EXPECT_EQ(kFailed, sdk().GetSsdRecordMode(&value));
    EXPECT_EQ(kFailed, sdk().GetSsdRecordType(&value));
    EXPECT_EQ(9, value);
    recorder().Clear();
    // 3 and 2 are the first values past the accepted ones, as type 2 and mode 1 are still valid.
    // The setters refuse them before any request is made, and the Clear above removed the two
    // reads so that the empty list speaks for the setters alone.
    EXPECT_EQ(kFailed, sdk().SetSsdRecordType(3));
    EXPECT_EQ(kFailed, sdk().SetSsdRecordMode(2));
    EXPECT_TRUE(recorder().Calls().empty());
}

TEST_P(Recorder, RecordModeAvailabilityIsNeverAnError) {
    bool available = true;
    {
        // A separate tree in its own scope, because this half needs the node missing and the other
        // half needs it present but failing.
        CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), OutputTreeNodes({}, {SsdNode("recordMode")})));
        ASSERT_EQ(0u, tree.sdk().GetSsdRecordModeAvailable(&available));
        EXPECT_FALSE(available);
    }
    Open(); // its recorder is in use again once the other tree is gone
    // Any failure is read as not available and still returns success. GetSsdPresent behaves
    // differently: it passes such a code on to the caller.
    recorder().Inject(SsdNode("recordMode"), 1);
    available = true;
    ASSERT_EQ(0u, sdk().GetSsdRecordModeAvailable(&available));
    EXPECT_FALSE(available);
}

TEST_P(Recorder, CameraWithoutARecorderAnswersThePathError) {
    std::vector<std::string> drop;
    // The paths to drop are gathered from the node list by prefix, since rfind with position 0
    // matches only at the start. Recorder nodes added to the list later are dropped here without a
    // change to this test.
    for (const auto& node : OutputTreeNodes())
        if (node.path.rfind(".system.ssd.", 0) == 0)
            drop.push_back(node.path);
    Open(OutputTreeNodes({}, drop));
    bool flag = true;
    unsigned frames = 0;
    long long bytes = 0;
    kdwSSsdMovieInfo info{};
    EXPECT_EQ(160u, sdk().SsdArm());
    EXPECT_EQ(160u, sdk().GetSsdNumFrames(&frames));
    EXPECT_EQ(160u, sdk().GetSsdDriveSpaceTotal(&bytes));
    EXPECT_EQ(160u, sdk().GetSsdMovieInfo(0, &info));
    // With the whole branch missing, commands, values and movie reads return 160, while the two
    // availability questions succeed and answer false. A caller can therefore ask them first
    // without handling an error.
    ASSERT_EQ(0u, sdk().GetSsdPresent(&flag));
    EXPECT_FALSE(flag);
    flag = true;
    ASSERT_EQ(0u, sdk().GetSsdRecordModeAvailable(&flag));
    EXPECT_FALSE(flag);
}

// ---- Two-step writes -----------------------------------------------------------------------------

TEST_P(Recorder, LoadMovieWritesTheIndexThenLoads) {
    Open();
    // A negative index is passed through unchecked, as the node takes a signed number.
    ASSERT_EQ(0u, sdk().SsdLoadMovie(-1));
    // The order matters: loadMovie is the trigger, so the index has to be in place before it.
    // Written the other way round, the load would be requested while the node still held an
    // earlier index.
    EXPECT_EQ((std::vector<std::string>{"resSetInt32 " + SsdNode("loadMovieIndex") + " = -1",
                                        "resSetBool " + SsdNode("loadMovie") + " = true"}),
              Requests(recorder().Calls()));
    for (const auto& call : recorder().Calls())
        EXPECT_TRUE(call.notify) << call.path;
    EXPECT_EQ("-1", kdw::test::DatabaseValues(m_tree.file()).at(SsdNode("loadMovieIndex")));
    recorder().Inject(SsdNode("loadMovieIndex"), 166);
    // Clear drops the recorded calls but not the injected code, as the next call still gets 166.
    // It is needed because the successful load above already recorded a write to loadMovie.
    recorder().Clear();
    EXPECT_EQ(166u, sdk().SsdLoadMovie(2));
    EXPECT_TRUE(recorder().CallsOn(SsdNode("loadMovie")).empty());
}

TEST_P(Recorder, InfoFileWritesTheNameThenSaves) {
    Open();
    ASSERT_EQ(0u, sdk().SsdSaveInfoFile("/tmp/ssd.info"));
    EXPECT_EQ((std::vector<std::string>{SsdNode("saveInfoFilename") + " = /tmp/ssd.info",
                                        SsdNode("saveInfoFile") + " = true"}),
              Writes(recorder().Calls()));
    EXPECT_EQ("/tmp/ssd.info", kdw::test::DatabaseValues(m_tree.file()).at(SsdNode("saveInfoFilename")));
    recorder().Clear();
    // A null name is answered with 166. The empty list at the end covers this call as well as the
    // failing one after it: neither may start a save without its file name.
    EXPECT_EQ(166u, sdk().SsdSaveInfoFile(nullptr));
    recorder().Inject(SsdNode("saveInfoFilename"), 165);
    EXPECT_EQ(165u, sdk().SsdSaveInfoFile("/tmp/other.info"));
    EXPECT_TRUE(recorder().CallsOn(SsdNode("saveInfoFile")).empty());
}

// ---- Drive space ---------------------------------------------------------------------------------

TEST_P(Recorder, DriveSpaceIsHighWordTimesTwoToTheThirtyTwoPlusLow) {
    // The low word is unsigned and the high word signed, and the sum is made in 64 bits. High 3
    // with low 2147483647 gives 12884901888 + 2147483647 = 15032385535; high -2 with low 10 gives
    // -8589934592 + 10 = -8589934582.
    const struct {
        const char* low;
        const char* high;
        long long bytes;
    } cases[] = {
        {"0", "1", 4294967296LL},
        {"5", "0", 5},
        {"2147483647", "3", 3 * 4294967296LL + 2147483647LL},
        {"0", "-1", -4294967296LL},
        {"10", "-2", -2 * 4294967296LL + 10},
    };
    using Getter = std::uint32_t (CKDWSDKRTree::*)(long long*);
    // Pointers to the three getters let one loop check them all. The name also builds the node
    // paths, so "used" leads to driveSpace.usedLow and driveSpace.usedHigh.
    const struct {
        const char* name;
        Getter get;
    } figures[] = {{"total", &CKDWSDKRTree::GetSsdDriveSpaceTotal},
                   {"used", &CKDWSDKRTree::GetSsdDriveSpaceUsed},
                   {"free", &CKDWSDKRTree::GetSsdDriveSpaceFree}};
    Open();
    for (const auto& c : cases) {
        for (const auto& f : figures) {
            SCOPED_TRACE(testing::Message() << f.name << " " << c.high << ":" << c.low);
            const std::string low = SsdNode(std::string("driveSpace.") + f.name + "Low");
            const std::string high = SsdNode(std::string("driveSpace.") + f.name + "High");
            ASSERT_EQ(0, resSetUInt32(m_tree.tree(), low.c_str(),
                                      static_cast<std::uint32_t>(std::stoul(c.low)), false));
            ASSERT_EQ(0, resSetInt32(m_tree.tree(), high.c_str(), std::stoi(c.high), false));
            recorder().Clear();
            long long bytes = 0;
            ASSERT_EQ(0u, (sdk().*f.get)(&bytes));
            EXPECT_EQ(c.bytes, bytes);
            // Each call first writes true to driveSpace.read and then fetches the two halves, low
            // before high. The exact list also shows that no figure is kept from one call to the
            // next and that a getter touches only its own pair.
            EXPECT_EQ((std::vector<std::string>{"resSetBool " + SsdNode("driveSpace.read") + " = true",
                                                "resGetUInt32 " + low + " = " + c.low,
                                                "resGetInt32 " + high + " = " + c.high}),
                      Requests(recorder().Calls()));
        }
    }
}

TEST_P(Recorder, DriveSpaceFailuresAtEachStep) {
    Open();
    // The nodes are listed in the order the getter uses them. The 42 must survive a failure at the
    // last one too, so the output is set only after both halves have arrived.
    for (const char* node : {"driveSpace.read", "driveSpace.freeLow", "driveSpace.freeHigh"}) {
        SCOPED_TRACE(node);
        recorder().Inject(SsdNode(node), 165);
        long long bytes = 42;
        EXPECT_EQ(165u, sdk().GetSsdDriveSpaceFree(&bytes));
        EXPECT_EQ(42, bytes);
        // An injected code stays until it is set to 0. Left in place, the failure of
        // driveSpace.read would also end the later rounds, and they would pass without reaching
        // the step they are meant for.
        recorder().Inject(SsdNode(node), 0);
    }
}

// ---- Movie descriptions --------------------------------------------------------------------------

TEST_P(Recorder, MovieInfoReadsEveryFieldInOrder) {
    Open();
    kdwSSsdMovieInfo info{};
    ASSERT_EQ(0u, sdk().GetSsdMovieInfo(2, &info));
    EXPECT_STREQ("flight-7", info.name);
    EXPECT_EQ(7u, info.number);
    EXPECT_EQ(640, info.width);
    EXPECT_EQ(512, info.height);
    EXPECT_EQ(1200u, info.numFrames);
    // Start and end differ in each part, and the parts of one time differ from each other, so a
    // mixed-up field or a start read as an end shows. Collecting them as unsigned gives one
    // comparison for all six.
    EXPECT_EQ((std::vector<unsigned>{45, 9, 15, 30, 250, 125}),
              (std::vector<unsigned>{info.startTime.day, info.startTime.hour, info.startTime.minute,
                                     info.startTime.second, info.startTime.millisecond,
                                     info.startTime.microsecond}));
    EXPECT_EQ(
        (std::vector<unsigned>{46, 10, 16, 31, 500, 750}),
        (std::vector<unsigned>{info.endTime.day, info.endTime.hour, info.endTime.minute, info.endTime.second,
                               info.endTime.millisecond, info.endTime.microsecond}));
    const auto requests = Requests(recorder().Calls());
    // Stops the test when there are fewer than four requests, since begin() + 4 below would
    // otherwise run past the end.
    ASSERT_LE(4u, requests.size());
    // The index selects the movie, the write to movies.read asks for it, and readOk is checked
    // before any field is taken. The name is the first field, so one that does not fit ends the
    // call before the others are touched.
    EXPECT_EQ((std::vector<std::string>{"resSetUInt32 " + SsdNode("movies.index") + " = 2",
                                        "resSetBool " + SsdNode("movies.read") + " = true",
                                        "resGetBool " + SsdNode("movies.readOk") + " = true",
                                        "resGetString " + SsdNode("movies.name") + " = flight-7"}),
              std::vector<std::string>(requests.begin(), requests.begin() + 4));
    // Index, read, readOk and name make the first 4; number, width, height and frame count the
    // next 4; two times of six parts each the last 12, so 20 requests in all.
    EXPECT_EQ(4u + 4u + 12u, requests.size());
    EXPECT_EQ("resGetUInt16 " + SsdNode("movies.endTime.usec") + " = 750", requests.back());
}

TEST_P(Recorder, MovieInfoNotReadOkReadsNothingMore) {
    Open(OutputTreeNodes({{SsdNode("movies.readOk"), "false"}}));
    kdwSSsdMovieInfo info{};
    info.number = 99;
    EXPECT_EQ(kFailed, sdk().GetSsdMovieInfo(1, &info));
    // The three requests are the index, the read and readOk. Each of them succeeds, so kFailed
    // here comes from the false value and not from a request.
    EXPECT_EQ(3u, recorder().Calls().size());
    EXPECT_EQ(99u, info.number);
    EXPECT_TRUE(recorder().CallsOn(SsdNode("movies.name")).empty());
}

TEST_P(Recorder, MovieNamesUpToSixtyTwoCharacters) {
    Open();
    // 62 and 63 lie on either side of the limit. Length 0 shows that an empty name is valid and
    // has to be written as an empty string over the filler.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{62}, std::size_t{63}, std::size_t{64}, std::size_t{200}}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'm');
        ASSERT_EQ(0, resSetString(m_tree.tree(), SsdNode("movies.name").c_str(), name.c_str(), false));
        recorder().Clear();
        kdwSSsdMovieInfo info{};
        // The filler differs from the 'm' of the names, so a name copied in part before the
        // refusal would show in its first character.
        std::memset(info.name, 'x', sizeof info.name);
        info.number = 99;
        const bool fits = length < 63;
        EXPECT_EQ(fits ? 0u : kFailed, sdk().GetSsdMovieInfo(0, &info));
        if (fits) {
            EXPECT_EQ(name, info.name);
            EXPECT_EQ(7u, info.number);
        } else {
            EXPECT_EQ('x', info.name[0]);
            EXPECT_EQ(99u, info.number);
            EXPECT_TRUE(recorder().CallsOn(SsdNode("movies.number")).empty());
        }
    }
}

TEST_P(Recorder, MovieInfoFailureKeepsTheFieldsReadBeforeIt) {
    Open();
    // Fails in the middle of the end time, so that there are fields both before and after the
    // failing one. Fields are stored as they are read and are not rolled back, so a caller that
    // gets an error may hold a partly filled description.
    recorder().Inject(SsdNode("movies.endTime.hour"), 1);
    kdwSSsdMovieInfo info{};
    info.endTime.hour = 88;
    info.endTime.minute = 77;
    EXPECT_EQ(1u, sdk().GetSsdMovieInfo(0, &info));
    EXPECT_STREQ("flight-7", info.name);
    EXPECT_EQ(1200u, info.numFrames);
    EXPECT_EQ(125u, static_cast<unsigned>(info.startTime.microsecond));
    EXPECT_EQ(46u, static_cast<unsigned>(info.endTime.day));
    EXPECT_EQ(88u, static_cast<unsigned>(info.endTime.hour)); // the failing field as it was
    EXPECT_EQ(77u, static_cast<unsigned>(info.endTime.minute));
    EXPECT_TRUE(recorder().CallsOn(SsdNode("movies.endTime.min")).empty());
    // Each earlier step's failure is returned as it is.
    for (const char* node : {"movies.index", "movies.read", "movies.readOk", "movies.name"}) {
        SCOPED_TRACE(node);
        recorder().Inject(SsdNode("movies.endTime.hour"), 0);
        recorder().Inject(SsdNode(node), 170);
        EXPECT_EQ(170u, sdk().GetSsdMovieInfo(0, &info));
        recorder().Inject(SsdNode(node), 0);
    }
    // All injected codes are back to 0 by now, so the null pointer alone is the reason for
    // kFailed.
    EXPECT_EQ(kFailed, sdk().GetSsdMovieInfo(0, nullptr));
}

// Runs each test twice, once on the directly opened tree and once through the TCP server. The
// value arrives through GetParam, and the expected codes and request lists have to be the same for
// both.
INSTANTIATE_TEST_SUITE_P(Trees, Recorder, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

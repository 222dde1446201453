// The Osmira controller's operations on NUCs, NUC tables, channels, detector modes, lens, focus and
// filter wheel over the camera's resource database, with the shared recorder between controller
// and tree: the requests each operation makes (node, value, order, time-out), the numbering shift
// between the operations and the tree, the NUC processes' long time-out, the integration-mode
// switch with its NUC renaming, and the pause of the acquisition around a CameraLink mode change.
#include "OsmiraDatabaseTest.h"
#include "OsmiraFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tyx::cam::COsmiraController;
using tyx::res::test::SResCall;
using C = COsmiraController;
using S = std::vector<std::string>;

// Gives the text as a std::string, so that the rows compare and join contents rather than
// pointers.
std::string Text(const tyx::CString& text) {
    return text.c_str();
}

// One operation: what it hands out, the requests it makes (as Functions() shows them) and, for a
// write, the node's value in the database afterwards.
struct SRow {
    // The last two parameters have defaults, so a getter's row ends after its requests and a
    // setter's row adds the node and the value to look up afterwards.
    SRow(const char* n, std::function<bool(C&, std::string&)> c, std::string o, S r,
         const char* path = nullptr, std::string value = {})
        : name(n), call(std::move(c)), out(std::move(o)), requests(std::move(r)), storedPath(path),
          stored(std::move(value)) {}
    const char* name;
    // Returns the operation's own answer. Getters put what they read into out as text; setters
    // leave it empty, which is why their rows expect an empty text.
    std::function<bool(C&, std::string& out)> call;
    std::string out;
    // The complete list in order: one request more, one fewer or two swapped fail the row.
    S requests;
    // Null when nothing is looked up in the database after the call, as for the getters and for
    // CommitChannelTable.
    const char* storedPath;
    // Written as SqliteValue() returns it, so a boolean node set to true is expected as 1, not as
    // the true that the request list shows.
    std::string stored;
};

// The rows run from top to bottom on one connection and one database, so their order matters.
// GetNucStep expects the 1 that ResetNucStep writes just before it, and GetCurrentFilter the 2 of
// SetCurrentFilter. A write inserted further up can change what a later read answers.
std::vector<SRow> Rows() {
    // std::to_string promotes an unsigned char to int, so an id of 2 becomes the text 2 and not
    // the character with code 2. The rows capture this lambda by copy because they outlive this
    // function.
    auto number = [](auto value) { return std::to_string(value); };
    return {
        {"GetNucCount",
         [=](C& c, std::string& out) {
             unsigned int n = 0;
             // The getters' rows share this form: the && stops at a failed operation, so out is
             // filled after a success alone. The comparison with empty() is there to turn the
             // assignment into a bool.
             return c.GetNucCount(n) && !(out = number(n)).empty();
         },
         "4",
         {"resGetUInt32 .nuc.nuc_count = 4"}},
        {"GetNucName(0) reads the first NUC",
         [](C& c, std::string& out) {
             // The operations count NUCs from 0 and the tree from 1: index 0 reads .nuc.nuc1, and
             // index 3 further down reads .nuc.nuc4.
             tyx::CString t;
             return c.GetNucName(0, t) && !(out = Text(t)).empty();
         },
         "NUC_25mm_ITR_5-150C",
         {"resGetString .nuc.nuc1.name = NUC_25mm_ITR_5-150C"}},
        {"GetNucCameraLinkMode(1)",
         [](C& c, std::string& out) {
             // Starts at the mode that is not expected, so the text base can come from nothing but
             // the read.
             C::ECameraLinkMode m = C::cameraLinkMedium;
             return c.GetNucCameraLinkMode(1, m) && !(out = C::CameraText(m)).empty();
         },
         "base",
         {"resGetString .nuc.nuc2.info.CamlinkMode = base"}},
        {"GetNucFilterId(2)",
         [=](C& c, std::string& out) {
             unsigned char id = 0;
             return c.GetNucFilterId(2, id) && !(out = number(id)).empty();
         },
         "2",
         {"resGetUInt8 .nuc.nuc3.info.FilterId = 2"}},
        {"GetNucFilterName(2)",
         [](C& c, std::string& out) {
             tyx::CString t;
             return c.GetNucFilterName(2, t) && !(out = Text(t)).empty();
         },
         "ND1",
         {"resGetString .nuc.nuc3.info.FilterName = ND1"}},
        {"GetNucLabel(1)",
         [](C& c, std::string& out) {
             tyx::CString t;
             return c.GetNucLabel(1, t) && !(out = Text(t)).empty();
         },
         "25mm IWR 5-150C",
         {"resGetString .nuc.nuc2.info.Label = 25mm IWR 5-150C"}},
        {"GetNucLensId(0) reads LensId where the NUC has it",
         [=](C& c, std::string& out) {
             // The node is verified before it is read. NUC 0 has LensId, so the value 25 comes
             // from that node and the second spelling is not asked for.
             int id = 0;
             return c.GetNucLensId(0, id) && !(out = number(id)).empty();
         },
         "25",
         {"resVerify .nuc.nuc1.info.LensId", "resGetInt32 .nuc.nuc1.info.LensId = 25"}},
        {"GetNucLensId(2) reads LendId where LensId is missing",
         [=](C& c, std::string& out) {
             // .nuc.nuc3 carries the id under the spelling LendId. The failed verification of
             // LensId selects it, and it is then read directly, without a verification of its own:
             // two requests in either case.
             int id = 0;
             return c.GetNucLensId(2, id) && !(out = number(id)).empty();
         },
         "25",
         {"resVerify .nuc.nuc3.info.LensId", "resGetInt32 .nuc.nuc3.info.LendId = 25"}},
        {"GetNucLensName(3)",
         [](C& c, std::string& out) {
             tyx::CString t;
             return c.GetNucLensName(3, t) && !(out = Text(t)).empty();
         },
         "MW 50mm f/2",
         {"resGetString .nuc.nuc4.info.LensName = MW 50mm f/2"}},
        {"GetNucIntegrationMode(1)",
         [](C& c, std::string& out) {
             // Starts at itr, so that the expected iwr has to come from the camera.
             C::EIntegrationMode m = C::integrationItr;
             return c.GetNucIntegrationMode(1, m) && !(out = C::CameraText(m)).empty();
         },
         "iwr",
         {"resGetString .nuc.nuc2.info.integrationMode = iwr"}},
        {"ResetNucStep writes 1",
         [](C& c, std::string&) { return c.ResetNucStep(); },
         "",
         {"resSetInt32 .nuc.stepBB = 1"},
         ".nuc.stepBB",
         "1"},
        {"GetNucStep",
         [=](C& c, std::string& out) {
             // Starts at 0, which differs from the 1 that the row above stored.
             int s = 0;
             return c.GetNucStep(s) && !(out = number(s)).empty();
         },
         "1",
         {"resGetInt32 .nuc.stepBB = 1"}},
        {"GetNucDone",
         [](C& c, std::string& out) {
             bool d = false;
             return c.GetNucDone(d) && !(out = d ? "true" : "false").empty();
         },
         "true",
         {"resGetBool .nuc.done = true"}},
        {"GetChannelCountMax asks nothing",
         [=](C& c, std::string& out) {
             // The empty request list is the point here: the 8 comes from the controller without a
             // question to the camera, whereas SetChannelCount does write a node.
             unsigned char n = 0;
             return c.GetChannelCountMax(n) && !(out = number(n)).empty();
         },
         "8",
         {}},
        {"SetChannelCount(3) writes the count as it is",
         [](C& c, std::string&) { return c.SetChannelCount(3); },
         "",
         {"resSetUInt8 .irdetector.config.channel_count = 3"},
         ".irdetector.config.channel_count",
         "3"},
        {"GetMainChannel: video channel 1 is channel 0",
         [=](C& c, std::string& out) {
             // The marker 9 tells a channel 0 that was read from a variable left untouched. The
             // node holds 1 and the operation takes one off: 1 - 1 = 0.
             unsigned char m = 9;
             return c.GetMainChannel(m) && !(out = number(m)).empty();
         },
         "0",
         {"resGetUInt8 .irdetector.config.video_channel = 1"}},
        {"SetMainChannel(0) writes 1",
         [](C& c, std::string&) { return c.SetMainChannel(0); },
         "",
         {"resSetUInt8 .irdetector.config.video_channel = 1"},
         ".irdetector.config.video_channel",
         "1"},
        {"SetMainChannel(2) writes 3",
         [](C& c, std::string&) { return c.SetMainChannel(2); },
         "",
         {"resSetUInt8 .irdetector.config.video_channel = 3"},
         ".irdetector.config.video_channel",
         "3"},
        {"GetChannelTable(2) reads TIOrder.ch3, less one",
         [=](C& c, std::string& out) {
             // Both numbers shift: channel 2 is node ch3, and the 3 stored there means table 2 to
             // the caller. The setters shift the other way, so SetChannelTableEx(4, 6) writes 7 to
             // ch5.
             unsigned char t = 0;
             return c.GetChannelTable(2, t) && !(out = number(t)).empty();
         },
         "2",
         {"resGetUInt8 .irdetector.config.TIOrder.ch3 = 3"}},
        {"SetChannelTableEx(4, 6) does not commit",
         [](C& c, std::string&) { return c.SetChannelTableEx(4, 6); },
         "",
         {"resSetUInt8 .irdetector.config.TIOrder.ch5 = 7"},
         ".irdetector.config.TIOrder.ch5",
         "7"},
        {"SetChannelTable(5, 0) commits",
         [](C& c, std::string&) { return c.SetChannelTable(5, 0); },
         "",
         {"resSetUInt8 .irdetector.config.TIOrder.ch6 = 1",
          "resSetBool .irdetector.config.TIOrder.commit = true"},
         ".irdetector.config.TIOrder.commit",
         "1"},
        {"CommitChannelTable",
         [](C& c, std::string&) { return c.CommitChannelTable(); },
         "",
         {"resSetBool .irdetector.config.TIOrder.commit = true"}},
        {"GetTableNuc(1)",
         [](C& c, std::string& out) {
             // Tables shift like channels: index 1 is node table2, and index 7 in the next row is
             // table8, the last one.
             tyx::CString t;
             return c.GetTableNuc(1, t) && !(out = Text(t)).empty();
         },
         "NUC_25mm_ITR_100-300C",
         {"resGetString .irdetector.config.table2.nuc = NUC_25mm_ITR_100-300C"}},
        {"SetTableNuc(7)",
         [](C& c, std::string&) { return c.SetTableNuc(7, "NUC_50mm_ITR_raw"); },
         "",
         {"resSetString .irdetector.config.table8.nuc = NUC_50mm_ITR_raw"},
         ".irdetector.config.table8.nuc",
         "NUC_50mm_ITR_raw"},
        {"GetTableIntegration(1) in µs",
         [=](C& c, std::string& out) {
             double t = 0;
             // The cast drops the decimals that std::to_string would print for a double: 180.0
             // would otherwise read 180.000000.
             return c.GetTableIntegration(1, t) && !(out = number(static_cast<int>(t))).empty();
         },
         "180",
         {"resGetFlt64 .irdetector.config.table2.integrationTime = 180"}},
        {"SetTableIntegration(2)",
         [](C& c, std::string&) { return c.SetTableIntegration(2, 250.5); },
         "",
         {"resSetFlt64 .irdetector.config.table3.integrationTime = 250.5"},
         ".irdetector.config.table3.integrationTime",
         "250.5"},
        {"GetPresetNucName(1): the channel's table, then its NUC",
         [](C& c, std::string& out) {
             // Two steps: channel 1 is node ch2, which holds 2, and that number names the node
             // table2 directly, with no further shift. The rows above changed ch5 and ch6, so ch2
             // still has its first value.
             tyx::CString t;
             return c.GetPresetNucName(1, t) && !(out = Text(t)).empty();
         },
         "NUC_25mm_ITR_100-300C",
         {"resGetUInt8 .irdetector.config.TIOrder.ch2 = 2",
          "resGetString .irdetector.config.table2.nuc = NUC_25mm_ITR_100-300C"}},
        {"LoadNuc(0): into the channel's table",
         [](C& c, std::string&) { return c.LoadNuc(0, "NUC_25mm_IWR_5-150C"); },
         "",
         {"resGetUInt8 .irdetector.config.TIOrder.ch1 = 1",
          "resSetString .irdetector.config.table1.nuc = NUC_25mm_IWR_5-150C"},
         ".irdetector.config.table1.nuc",
         "NUC_25mm_IWR_5-150C"},
        {"GetCameraLinkMode",
         [](C& c, std::string& out) {
             C::ECameraLinkMode m = C::cameraLinkMedium;
             return c.GetCameraLinkMode(m) && !(out = C::CameraText(m)).empty();
         },
         "base",
         {"resGetString .irdetector.config.CamlinkMode = base"}},
        {"GetIntegrationMode",
         [](C& c, std::string& out) {
             // Starts at iwr, the mode not expected. The camera's own mode is read here, not that
             // of a NUC as in GetNucIntegrationMode.
             C::EIntegrationMode m = C::integrationIwr;
             return c.GetIntegrationMode(m) && !(out = C::CameraText(m)).empty();
         },
         "itr",
         {"resGetString .irdetector.config.integrationMode = itr"}},
        {"GetLensId",
         [=](C& c, std::string& out) {
             int id = 0;
             return c.GetLensId(id) && !(out = number(id)).empty();
         },
         "25",
         {"resGetInt32 .motors.lens.id = 25"}},
        {"GetLensName",
         [](C& c, std::string& out) {
             tyx::CString t;
             return c.GetLensName(t) && !(out = Text(t)).empty();
         },
         "MW 25mm f/2",
         {"resGetString .motors.lens.name = MW 25mm f/2"}},
        {"GetLensImageRotation",
         [](C& c, std::string& out) {
             // Starts true because false is expected; the two availability rows below start false
             // for the same reason.
             bool r = true;
             return c.GetLensImageRotation(r) && !(out = r ? "true" : "false").empty();
         },
         "false",
         {"resGetBool .motors.lens.property.imageRotation = false"}},
        {"GetFocusAvailable",
         [](C& c, std::string& out) {
             bool a = false;
             return c.GetFocusAvailable(a) && !(out = a ? "true" : "false").empty();
         },
         "true",
         {"resGetBool .motors.usm.exist = true"}},
        {"GetAutoFocusAvailable",
         [](C& c, std::string& out) {
             bool a = false;
             return c.GetAutoFocusAvailable(a) && !(out = a ? "true" : "false").empty();
         },
         "true",
         {"resGetBool .caps.hw.autofocus.enabled = true"}},
        {"GetFocusSpeed",
         [=](C& c, std::string& out) {
             int s = 0;
             return c.GetFocusSpeed(s) && !(out = number(s)).empty();
         },
         "50",
         {"resGetInt32 .motors.usm.speed = 50"}},
        {"SetFocusSpeed",
         [](C& c, std::string&) { return c.SetFocusSpeed(70); },
         "",
         {"resSetInt32 .motors.usm.speed = 70"},
         ".motors.usm.speed",
         "70"},
        {"DoAutoFocus",
         [](C& c, std::string&) { return c.DoAutoFocus(); },
         "",
         {"resSetBool .motors.usm.autofocus.start = true"},
         ".motors.usm.autofocus.start",
         "1"},
        {"GetFilterCount",
         [=](C& c, std::string& out) {
             unsigned char n = 0;
             return c.GetFilterCount(n) && !(out = number(n)).empty();
         },
         "4",
         {"resGetUInt8 .motors.wheel.filterNumber = 4"}},
        {"SetCurrentFilter(2): the slot number itself",
         [](C& c, std::string&) { return c.SetCurrentFilter(2); },
         "",
         {"resSetUInt8 .motors.wheel.currentFilter = 2"},
         ".motors.wheel.currentFilter",
         "2"},
        {"GetCurrentFilter",
         [=](C& c, std::string& out) {
             // Slots are not shifted, unlike channels and tables: the 2 given to SetCurrentFilter
             // is stored as 2 and comes back as 2.
             unsigned char s = 0;
             return c.GetCurrentFilter(s) && !(out = number(s)).empty();
         },
         "2",
         {"resGetUInt8 .motors.wheel.currentFilter = 2"}},
        {"GetFilterWheelStatus",
         [](C& c, std::string& out) {
             tyx::CString t;
             return c.GetFilterWheelStatus(t) && !(out = Text(t)).empty();
         },
         "ready",
         {"resGetString .motors.wheel.wheel_state = ready"}},
        {"GetFilterName(0): slot 0 is slot0",
         [](C& c, std::string& out) {
             // The second name starts as x, so the expected text, with nothing after the bar,
             // shows that the second read replaced it.
             tyx::CString first, second = "x";
             return c.GetFilterName(0, first, second) && !(out = Text(first) + "|" + Text(second)).empty();
         },
         "Open|",
         {"resGetString .motors.wheel.slot0.filter1.name = Open",
          "resGetString .motors.wheel.slot0.filter2.name"}},
        {"SetFilterName(3)",
         [](C& c, std::string&) { return c.SetFilterName(3, "LP 8um", "Long pass"); },
         "",
         {"resSetString .motors.wheel.slot3.filter1.name = LP 8um",
          "resSetString .motors.wheel.slot3.filter2.name = Long pass"},
         ".motors.wheel.slot3.filter2.name",
         "Long pass"},
        {"GetFilterId(1)",
         [=](C& c, std::string& out) {
             // The slot index goes into the path as it is, and the stored id comes back as it is:
             // slot 1 answers 2.
             unsigned char id = 0;
             return c.GetFilterId(1, id) && !(out = number(id)).empty();
         },
         "2",
         {"resGetUInt8 .motors.wheel.slot1.slotId = 2"}},
    };
}

// Runs all rows over one connection. For each it compares the answer, the text handed out and the
// exact requests, and for most writes also the database content, which does not depend on what the
// controller or the recorder says.
TEST_F(OsmiraDatabase, EveryChannelNucAndWheelOperationMakesItsRequests) {
    Open();
    ASSERT_TRUE(Connect());
    for (const SRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Drops the requests of Connect or of the row before, so that Functions() lists this row's
        // alone.
        m_recorder.Clear();
        std::string out;
        EXPECT_TRUE(row.call(*m_controller, out));
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(Functions(), row.requests);
        // Functions() does not show the notify flag, so the recorded calls are gone through again.
        // rfind with position 0 matches at the start of the name only, which makes it a prefix
        // test for the writes.
        for (const SResCall& call : m_recorder.Calls())
            if (call.function.rfind("resSet", 0) == 0) {
                EXPECT_TRUE(call.notify) << call.path;
            }
        if (row.storedPath) {
            EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, row.storedPath), row.stored);
        }
    }
}

// One node is refused per case. The operation must answer false and make no request after the
// refused one, so a two-step write is not carried on after a failed step.
TEST_F(OsmiraDatabase, AFailedFirstRequestStopsTheOperation) {
    Open();
    ASSERT_TRUE(Connect());
    struct SCase {
        const char* name;
        // The refusal is tied to the node, so it meets reads and writes of it alike.
        const char* refused;
        // Returns true when the operation succeeded or when it changed the caller's variables in
        // spite of failing. The single EXPECT_FALSE in the loop therefore covers both conditions.
        std::function<bool(C&)> call;
        // The refused request is part of the list, since the recorder logs it too. A refused write
        // shows the value it tried, such as 4 for table 3; a refused read has no value to show.
        S requests;
    };
    const std::vector<SCase> cases = {
        {"SetChannelTable does not commit a refused table",
         ".irdetector.config.TIOrder.ch1",
         [](C& c) { return c.SetChannelTable(0, 3); },
         {"resSetUInt8 .irdetector.config.TIOrder.ch1 = 4"}},
        {"a refused commit fails SetChannelTable",
         ".irdetector.config.TIOrder.commit",
         [](C& c) { return c.SetChannelTable(0, 3); },
         {"resSetUInt8 .irdetector.config.TIOrder.ch1 = 4",
          "resSetBool .irdetector.config.TIOrder.commit = true"}},
        {"GetFilterName stops at the first name",
         ".motors.wheel.slot1.filter1.name",
         [](C& c) {
             // Markers that the refused read must leave alone. The second one also shows that the
             // operation gave up before it reached the other name.
             tyx::CString first = "a", second = "b";
             const bool done = c.GetFilterName(1, first, second);
             return done || Text(first) != "a" || Text(second) != "b";
         },
         {"resGetString .motors.wheel.slot1.filter1.name"}},
        {"SetFilterName stops at the first name",
         ".motors.wheel.slot1.filter1.name",
         [](C& c) { return c.SetFilterName(1, "x", "y"); },
         {"resSetString .motors.wheel.slot1.filter1.name = x"}},
        {"LoadNuc without the channel's table",
         ".irdetector.config.TIOrder.ch2",
         [](C& c) { return c.LoadNuc(1, "NUC_25mm_IWR_5-150C"); },
         {"resGetUInt8 .irdetector.config.TIOrder.ch2"}},
        {"GetMainChannel keeps the caller's value",
         ".irdetector.config.video_channel",
         [](C& c) {
             // The marker 7 must survive. A controller that stored the result before looking at
             // the error would change it.
             unsigned char channel = 7;
             return c.GetMainChannel(channel) || channel != 7;
         },
         {"resGetUInt8 .irdetector.config.video_channel"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Injected before the recorder is cleared and lifted at the end of the loop, because all
        // cases share one controller and one recorder.
        m_recorder.Inject(c.refused, reserrOperationFailed);
        m_recorder.Clear();
        EXPECT_FALSE(c.call(*m_controller));
        EXPECT_EQ(Functions(), c.requests);
        // Without this the refusal would stay on the node and reach later cases: two of them use
        // slot 1's first name, and two the commit's first write.
        m_recorder.Inject(c.refused, reserrOk);
    }
    // SetFilterName(1, "x", "y") failed at the first name, so the second one must still be the
    // database's own text and not y.
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, ".motors.wheel.slot1.filter2.name"), "Neutral density 1");
}

// A NUC process is one write between two changes of the handle's time-out: 60000 ms before it and
// 20000 ms after it. The second change must also happen when the write is refused, or later
// requests would go on under the long time-out.
TEST_F(OsmiraDatabase, NucProcessesRunUnderTheLongTimeOutAndRestoreTheConnectionsOne) {
    Open();
    ASSERT_TRUE(Connect());
    // Both sources of the two-point process write true to the same node, .nuc.process2point.
    const std::vector<std::pair<const char*, std::function<bool(C&)>>> processes = {
        {".nuc.process1point", [](C& c) { return c.DoNucOnePoint(); }},
        {".nuc.process2point", [](C& c) { return c.DoNucTwoPointSourceOne(); }},
        {".nuc.process2point", [](C& c) { return c.DoNucTwoPointSourceTwo(); }},
        {".nuc.RestoreNuc", [](C& c) { return c.DoNucRestore(); }},
    };
    for (const auto& [node, run] : processes) {
        for (int refused : {0, 1}) {
            SCOPED_TRACE(std::string(node) + (refused ? " refused" : " taken"));
            // Injecting reserrOk on the taken pass lifts a refusal left from an earlier one. This
            // matters for .nuc.process2point, which is in the list twice: its second entry would
            // otherwise start refused.
            m_recorder.Inject(node, refused ? reserrOperationFailed : reserrOk);
            m_recorder.Clear();
            EXPECT_EQ(run(*m_controller), !refused);
            // The time-out belongs to the handle and has no node, hence the two spaces where the
            // path would stand.
            EXPECT_EQ(Functions(), (S{"resSetTimeout  = 60000", std::string("resSetBool ") + node + " = true",
                                      "resSetTimeout  = 20000"}));
            const std::vector<SResCall> calls = m_recorder.Calls();
            // Fatal on a mismatch, because the next line indexes the list.
            ASSERT_EQ(calls.size(), 3u);
            // The order of the requests alone does not show which time-out the write ran under;
            // the recorder keeps that with each call.
            EXPECT_EQ(calls[1].timeoutMs, 60000u);
            EXPECT_EQ(m_recorder.timeoutMs(), 20000u);
        }
    }
}

// One switch of the integration mode: how the camera is prepared, the mode, the answer and the
// writes it makes (reads left out).
struct SModeCase {
    // Both nodes at the end default to null: most cases refuse nothing and forbid no read.
    SModeCase(const char* n, std::vector<std::pair<const char*, std::string>> t,
              std::vector<std::pair<const char*, long long>> num, int m, bool a, S w, const char* r = nullptr,
              const char* u = nullptr)
        : name(n), texts(std::move(t)), numbers(std::move(num)), mode(m), answer(a), writes(std::move(w)),
          refused(r), unread(u) {}
    const char* name;
    std::vector<std::pair<const char*, std::string>> texts; // raw node texts
    std::vector<std::pair<const char*, long long>> numbers; // raw node numbers
    // An int rather than the enumeration, so that a case can hold 2, which is past the last mode.
    int mode;
    // True also when no NUC was renamed: a missing counterpart or a name without a marker does not
    // fail the switch.
    bool answer;
    S writes;
    const char* refused; // a node that refuses its write
    const char* unread;  // a node the switch must not read
};

// The expected writes for a renamed NUC: the same name into table1 up to table8 in that order,
// whichever table the main channel uses.
S AllTables(const std::string& name) {
    S writes;
    for (int t = 1; t <= 8; ++t)
        writes.push_back("resSetString .irdetector.config.table" + std::to_string(t) + ".nuc = " + name);
    return writes;
}

// Joins the lists in the order the camera must see them, the mode before the tables. The first
// list is taken by value, so the caller's stays as it was.
S Then(S first, const S& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The switch writes the mode, then takes the NUC of the main channel's table, exchanges ITR and
// IWR in its name and looks for the result among the camera's NUCs. If it is there, all eight
// tables get it: NUC_25mm_ITR_5-150C becomes NUC_25mm_IWR_5-150C. If not, the tables stay as they
// are.
TEST_F(OsmiraDatabase, TheIntegrationModeTakesTheMatchingNucIntoEveryTable) {
    const std::string iwr = "resSetString .irdetector.config.integrationMode = iwr";
    const std::string itr = "resSetString .irdetector.config.integrationMode = itr";
    // The cases with video_channel 2 make channel 1 the main one. With ch2 at its value 2 the
    // switch starts from table 2, whose NUC_25mm_ITR_100-300C has no IWR counterpart, so the mode
    // alone is written. With ch2 set to 3 it starts from table 3 and finds one.
    const std::vector<SModeCase> cases = {
        {"iwr on an ITR NUC whose IWR counterpart the camera holds",
         {},
         {},
         1,
         true,
         Then({iwr}, AllTables("NUC_25mm_IWR_5-150C"))},
        {"the camera's name is found without regard to case, the new name written",
         {{".nuc.nuc2.name", "nuc_25MM_iwr_5-150c"}},
         {},
         1,
         true,
         Then({iwr}, AllTables("NUC_25mm_IWR_5-150C"))},
        {"itr on an IWR NUC",
         {{".irdetector.config.table1.nuc", "NUC_25mm_IWR_5-150C"}},
         {},
         0,
         true,
         Then({itr}, AllTables("NUC_25mm_ITR_5-150C"))},
        {"a NUC without either marker: the mode only",
         {{".irdetector.config.table1.nuc", "NUC_50mm_raw"}},
         {},
         1,
         true,
         {iwr}},
        {"the markers are compared with their case",
         {{".irdetector.config.table1.nuc", "NUC_25mm_itr_5-150C"}},
         {},
         1,
         true,
         {iwr}},
        {"itr on an ITR NUC: nothing to rename", {}, {}, 0, true, {itr}},
        {"an ITR NUC without an IWR counterpart: the mode only",
         {},
         {{".irdetector.config.video_channel", 2}},
         1,
         true,
         {iwr}},
        // Channel 1 uses table 3, whose NUC has a counterpart; table 2 (the channel's number) has none.
        {"the main channel's own table",
         {},
         {{".irdetector.config.video_channel", 2}, {".irdetector.config.TIOrder.ch2", 3}},
         1,
         true,
         Then({iwr}, AllTables("NUC_25mm_IWR_5-150C")),
         nullptr,
         ".irdetector.config.table2.nuc"},
        {"mode 2 writes nothing", {}, {}, 2, false, {}},
        {"a refused mode renames nothing", {}, {}, 1, false, {iwr}, ".irdetector.config.integrationMode"},
    };
    for (const SModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is taken down and set up by hand for every case, since they count on the
        // database's own NUC names and tables, which the case before may have overwritten.
        TearDown();
        m_tree = nullptr;
        SetUp();
        // The raw values go into the file before it is opened, so that Connect already meets the
        // prepared camera.
        for (const auto& [path, text] : c.texts)
            ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, path, text));
        for (const auto& [path, value] : c.numbers)
            ASSERT_TRUE(tyx::cam::test::SetRawInt(m_file, path, value));
        Open();
        ASSERT_TRUE(Connect());
        // Injected after Connect, so that the refusal touches the switch and not the connection.
        if (c.refused)
            m_recorder.Inject(c.refused, reserrSetNotSupported);
        m_recorder.Clear();
        EXPECT_EQ(m_controller->SetIntegrationMode(static_cast<C::EIntegrationMode>(c.mode)), c.answer);
        // The reads are left out of the comparison: the search through the NUC names makes a
        // number of them that says nothing about the result.
        S writes;
        for (const std::string& request : Functions())
            if (request.rfind("resSet", 0) == 0)
                writes.push_back(request);
        EXPECT_EQ(writes, c.writes);
        // The write list is empty for a late rejection too. This check adds that the mode is
        // turned down before anything is read.
        if (c.mode == 2) {
            EXPECT_TRUE(m_recorder.Calls().empty());
        }
        // Table 2 bears the channel's number but is not the channel's table. Taking its name would
        // mean that the switch had skipped the look-up in TIOrder.
        if (c.unread) {
            for (const SResCall& call : m_recorder.CallsOn(c.unread))
                EXPECT_NE(call.function, "resGetString");
        }
        if (c.refused)
            m_recorder.Inject(c.refused, reserrOk);
    }
}

// The acquisition has to stand still while the mode is written and must go on afterwards, also
// when the camera refuses the mode.
TEST_F(OsmiraDatabase, ACameraLinkModeChangePausesTheAcquisitionAroundTheWrite) {
    Open();
    ASSERT_TRUE(Connect());
    S order;
    // Notes each device event with the number of requests recorded up to then. That puts the
    // events and the requests, which are logged in different places, into one order: 0 is before
    // the write and 1 after it.
    m_device->events = [&](const char* event) {
        order.push_back(std::string(event) + " after " + std::to_string(m_recorder.Calls().size()));
    };
    // The refused run comes first, so that the last injection is reserrOk and the database ends
    // with the value of the run that was taken.
    for (int refused : {1, 0}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        order.clear();
        m_recorder.Inject(C::REG_CAMLINK_MODE, refused ? reserrSetNotSupported : reserrOk);
        m_recorder.Clear();
        EXPECT_EQ(m_controller->SetCameraLinkMode(C::cameraLinkMedium), !refused);
        EXPECT_EQ(Functions(), (S{"resSetString .irdetector.config.CamlinkMode = medium"}));
        EXPECT_EQ(order, (S{"PauseContinuous after 0", "ResumeContinuous after 1"}));
    }
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, C::REG_CAMLINK_MODE), "medium");

    // A value outside the list touches neither the camera nor the acquisition.
    order.clear();
    m_recorder.Clear();
    // The list has two modes, 0 and 1, so 2 is the first value past its end. It is turned down
    // before the pause.
    EXPECT_FALSE(m_controller->SetCameraLinkMode(static_cast<C::ECameraLinkMode>(2)));
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(m_recorder.Calls().empty());
}

TEST_F(OsmiraDatabase, ACameraLinkModeChangeWithoutADeviceOnlyWrites) {
    // A controller that was never connected, made over the recorder's functions so that its
    // requests are still logged.
    m_controller = std::make_unique<C>(tyx::res::test::CResTreeRecorder::Api());
    // No device, and so no tree: the write is made and fails.
    EXPECT_FALSE(m_controller->SetCameraLinkMode(C::cameraLinkMedium));
    // The write is attempted without a device to pause: the missing device skips the pause, not
    // the request.
    EXPECT_EQ(Functions(), (S{"resSetString .irdetector.config.CamlinkMode = medium"}));
}

} // namespace

// The camera's electronics and video interfaces over camera trees opened directly and through the
// test server over TCP, with a recorder between object and tree: node values as text, the
// component list, the board type and what it is derived from, the application version and the
// legacy video FPGA, the link settings by board, the GigE board type, the header modes, black hot,
// HSM, the transport-layer type, the event queue and the reboot.
#include "CameraTree.h"
#include "RuleTree.h"
#include "rtree/ResString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using kdw::test::CameraTreeNodes;
using kdw::test::CameraTreeWith;
using kdw::test::Requests;
using kdw::test::Writes;
using tyx::res::test::ETransport;
using tyx::res::test::STreeNode;

namespace {

using kdw::test::kFailed;
using namespace kdw::test::node_types;

const char* const kBoardNode = ".version.product.kdwBoardType";

class Electronics : public kdw::test::CCameraTest {};

// ---- Values as text --------------------------------------------------------------------------------

TEST_P(Electronics, NodeValuesReadAsTextByType) {
    STreeNode hex{".test.hex", I, "3735928559"};
    hex.hintHex = true;
    Open(CameraTreeWith({{".test.flag", B, "true"},
                         {".test.count", I, "-42"},
                         hex,
                         {".test.ratio", resTypeDouble, "2.5"},
                         {".test.name", A, "Core"},
                         {".test.wide", resTypeUnicode, "Kamera \xC3\xBC\xE2\x82\xAC"},
                         {".test.group.child", I, "1"}}));
    struct SCase {
        const char* path;
        const char* text;
    };
    const SCase cases[] = {
        {".test.flag", "true"},
        {".test.count", "-42"},
        {".test.hex", "DEADBEEF"},
        {".test.ratio", "2.5"},
        {".test.name", "Core"},
        {".test.wide", "Kamera \xC3\xBC\xE2\x82\xAC"},
        {".test.group", "Unsupported Type"},
        {".test.missing", "Error"},
    };
    for (const SCase& c : cases) {
        const kdw::rtree::SContext context{tyx::res::test::CResTreeRecorder::Api(), m_tree.tree(), false};
        EXPECT_EQ(c.text, std::string(kdw::rtree::ResString(context, c.path).c_str())) << c.path;
        EXPECT_EQ(c.text, std::string(GetResString(m_tree.tree(), c.path).c_str())) << c.path;
    }
}

// ---- Component list --------------------------------------------------------------------------------

TEST_P(Electronics, ExtraInfoListsPresentRowsInOrderWithUnreadableValuesAsError) {
    Open(CameraTreeWith({{".version.hw.cpld.version", A, "C1"},
                         {".version.hw.fpga.versionNFPGA", A, "N1"},
                         {".version.hw.fpga.crcNFPGA", I, "17"},
                         {".version.hw.fpga.versionSSDFPGA", A, "S1"},
                         {".version.hw.fpga.versionDigitizer", A, "D1"},
                         {".version.product.fpaSerial", A, "F1"},
                         {".version.product.idcaSerial", A, "I1"},
                         {".version.product.coolerSerial", A, "K1"},
                         {".version.product.flexPartNumber", A, "P1"},
                         {".version.product.flexRevision", A, "R1"},
                         {".version.sw.AppCore.ver", A, "3.1.4"},
                         {".version.sw.Loader.ver", A, "1.0"},
                         {".version.kits.updater.ver", A, "U1"}}));
    tyx::TArray<kdwSInfoEntry> entries;
    entries.push_back(kdwSInfoEntry{tyx::CString("stale"), tyx::CString("row")});
    ASSERT_EQ(0u, sdk().GetCameraExtraInfo(entries));
    std::vector<std::string> rows;
    for (const kdwSInfoEntry& e : entries)
        rows.push_back(std::string(e.name.c_str()).append("=").append(e.value.c_str()));
    const std::vector<std::string> expected = {
        "CPLD Version=C1",       "NFPGA Version=N1",     "NFPGA CRC=17",       "SSDFPGA Version=S1",
        "SSDFPGA CRC=Error",     "Digitizer Version=D1", "FPA Serial=F1",      "IDCA/DDCA Serial=I1",
        "Cooler Serial=K1",      "Flex Part Number=P1",  "Flex Revision=R1",   "Flex Serial=Error",
        "AppCore Version=3.1.4", "Loader Version=1.0",   "Updater Version=U1",
    };
    EXPECT_EQ(expected, rows);
}

// ---- Board type ------------------------------------------------------------------------------------

TEST_P(Electronics, BoardTypeFromItsNodeOrFromCameraTypeAndSubtype) {
    struct SCase {
        const char* text; // the board-type node, or null without it
        const char* cameraType;
        const char* subtype;
        std::uint32_t code;
        unsigned board;
        bool kdw2;
    };
    const SCase cases[] = {
        {"Kdw2", "3", "0", 0, 1, true},    {"kDW2", "3", "0", 0, 1, true},
        {"jzv", "3", "0", 0, 3, false},    {"Bogus", "3", "0", kFailed, 0, false},
        {nullptr, "4", "8", 0, 0, false},  {nullptr, "4", "9", 0, 1, true},
        {nullptr, "4", "2", 0, 1, true},   {nullptr, "3", "16", 0, 1, true},
        {nullptr, "3", "22", 0, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "no node") + " " + c.cameraType + "/" + c.subtype);
        std::vector<STreeNode> extra;
        if (c.text)
            extra.push_back({kBoardNode, A, c.text});
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0,
                  tree.Open(GetParam(), CameraTreeWith(extra, {{".version.product.cameraType", c.cameraType},
                                                               {".version.product.subType", c.subtype}})));
        unsigned char board = 0xEE;
        EXPECT_EQ(c.code, tree.sdk().GetBoardType(&board));
        if (c.code == 0) {
            EXPECT_EQ(c.board, board);
            tree.recorder().Clear();
            unsigned char again = 0xEE;
            EXPECT_EQ(0u, tree.sdk().GetBoardType(&again));
            EXPECT_EQ(board, again);
            EXPECT_TRUE(tree.calls().empty()) << "the board type is cached";
        }
        bool kdw2 = !c.kdw2;
        if (c.text == nullptr || c.code == 0) {
            EXPECT_EQ(0u, tree.sdk().IsKDW2(&kdw2));
            EXPECT_EQ(c.kdw2, kdw2);
        }
    }
}

TEST_P(Electronics, AppVersionMinorAndLegacyVideoFpgaByBoard) {
    struct SCase {
        const char* board;
        const char* minor;
        const char* intermediate;
        const char* major;
        unsigned minorRead;
        bool legacy;
    };
    const SCase cases[] = {
        {"KDW1", "1", "7", "2", 1, true},  {"KDW1", "2", "7", "2", 2, false},
        {"KDW2", "0", "5", "3", 0, false}, {"JZV", "9", "1", "2", 1, true},
        {"JZV", "0", "2", "2", 2, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.major + "." + c.minor + "/" + c.intermediate);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(
            0, tree.Open(GetParam(), CameraTreeWith({{kBoardNode, A, c.board},
                                                     {".version.sw.AppCore.major", I, c.major},
                                                     {".version.sw.AppCore.minor", I, c.minor},
                                                     {".version.sw.AppCore.intermediate", I, c.intermediate},
                                                     {".version.sw.AppCore.build", I, "77"}})));
        unsigned short major = 0, minor = 0, build = 0;
        ASSERT_EQ(0u, tree.sdk().GetMainAppVersion(&major, &minor, &build));
        EXPECT_EQ(std::stoul(c.major), major);
        EXPECT_EQ(c.minorRead, minor);
        EXPECT_EQ(77u, build);
        bool legacy = !c.legacy;
        EXPECT_EQ(0u, tree.sdk().GetLegacyVFPGA(&legacy));
        EXPECT_EQ(c.legacy, legacy);
    }
    // The camera's own flag wins over the version.
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith({{".version.product.legacyVFPGA", B, "true"}})));
    bool legacy = false;
    EXPECT_EQ(0u, tree.sdk().GetLegacyVFPGA(&legacy));
    EXPECT_TRUE(legacy);
    EXPECT_EQ(std::vector<std::string>({"resVerify .version.product.legacyVFPGA",
                                        "resGetBool .version.product.legacyVFPGA = true"}),
              Requests(tree.calls()));
}

// ---- Video interfaces by board ---------------------------------------------------------------------

TEST_P(Electronics, InterfaceFallbacksByBoardType) {
    const char* const boards[] = {"KDW1", "KDW2", "Brakka", "Jzv", "Mollox", "Quelth"};
    for (unsigned b = 0; b < 6; ++b) {
        SCOPED_TRACE(boards[b]);
        for (bool withPreset : {false, true}) {
            std::vector<STreeNode> extra = {{kBoardNode, A, boards[b]}};
            if (withPreset)
                extra.push_back({".system.settings.gigePreset", A, "All"});
            kdw::test::CRuleTree tree;
            ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith(extra)));
            bool supported = true;
            EXPECT_EQ(0u, tree.sdk().GetGigEPresetSupported(&supported));
            EXPECT_EQ(withPreset && (b == 1 || b == 3), supported);
            if (withPreset)
                continue;
            bool available = true;
            bool writable = true;
            unsigned char type = 0xEE;
            unsigned char links = 0xEE;
            EXPECT_EQ(0u, tree.sdk().GetCameraLinkTypeAvailable(&available));
            EXPECT_FALSE(available);
            EXPECT_EQ(0u, tree.sdk().GetCameraLinkTypeWritable(&writable));
            EXPECT_FALSE(writable);
            EXPECT_EQ(0u, tree.sdk().GetCameraLinkType(&type));
            EXPECT_EQ(b % 2, type);
            EXPECT_EQ(0u, tree.sdk().GetCoaXPressLinkCount(&links));
            EXPECT_EQ(b % 2 + 1, links);
            tree.recorder().Clear();
            EXPECT_EQ(0u, tree.sdk().GetCoaXPressLinkCount(&links));
            EXPECT_TRUE(tree.calls().empty()) << "the fallback is cached";
        }
    }
}

TEST_P(Electronics, LinkSettingsFromTheCameraWhenItReportsThem) {
    Open(CameraTreeWith({{".system.settings.cameraLink.present", B, "true"},
                         {".system.settings.cameraLink.type", A, "Full"},
                         {".system.settings.coaXPress.numLinksAvailable", B, "true"},
                         {".system.settings.coaXPress.numLinksWritable", B, "false"},
                         {".system.settings.coaXPress.numLinks", I, "4"},
                         {".system.settings.gigePreset", A, "2"}}));
    bool flag = false;
    unsigned char value = 0;
    EXPECT_EQ(0u, sdk().GetCameraLinkTypeAvailable(&flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(0u, sdk().GetCameraLinkTypeWritable(&flag));
    EXPECT_TRUE(flag) << "writable follows the available flag without its own node";
    EXPECT_EQ(0u, sdk().GetCameraLinkType(&value));
    EXPECT_EQ(1u, value);
    EXPECT_EQ(0u, sdk().GetCoaXPressLinkCountWritable(&flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(0u, sdk().GetCoaXPressLinkCount(&value));
    EXPECT_EQ(4u, value);
    EXPECT_EQ(0u, sdk().GetGigEPreset(&value));
    EXPECT_EQ(2u, value);

    recorder().Clear();
    EXPECT_EQ(kFailed, sdk().SetCameraLinkType(2));
    EXPECT_EQ(kFailed, sdk().SetGigEPreset(5));
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(0u, sdk().SetCameraLinkType(0));
    EXPECT_EQ(0u, sdk().SetCoaXPressLinkCount(2));
    EXPECT_EQ(0u, sdk().SetGigEPreset(4));
    EXPECT_EQ(std::vector<std::string>({".system.settings.cameraLink.type = Base",
                                        ".system.settings.coaXPress.numLinks = 2",
                                        ".system.settings.gigePreset = All"}),
              Writes(recorder().Calls()));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetCameraLinkType(&value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(0u, sdk().GetCoaXPressLinkCount(&value));
    EXPECT_EQ(2u, value);
    EXPECT_EQ(0u, sdk().GetGigEPreset(&value));
    EXPECT_EQ(4u, value);
    EXPECT_TRUE(recorder().Calls().empty()) << "what was written is cached";
}

TEST_P(Electronics, GigEBoardType) {
    struct SCase {
        const char* text; // null: no node
        std::uint32_t code;
        unsigned board;
    };
    const SCase reads[] = {
        {nullptr, 0, 0}, {"PT1000", 0, 0}, {"usb3", 0, 1}, {"Ntx", 0, 2}, {"Other", 168, 0},
    };
    for (const SCase& c : reads) {
        SCOPED_TRACE(c.text ? c.text : "no node");
        std::vector<STreeNode> extra;
        if (c.text)
            extra.push_back({".system.settings.gigE.type", A, c.text});
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith(extra)));
        unsigned char board = 0xEE;
        EXPECT_EQ(c.code, tree.sdk().GetPleoraBoardType(&board));
        if (c.code == 0) {
            EXPECT_EQ(c.board, board);
        }
        tree.recorder().Clear();
        EXPECT_EQ(168u, tree.sdk().SetPleoraBoardType(3));
        if (!c.text) {
            EXPECT_EQ(0u, tree.sdk().SetPleoraBoardType(0));
            EXPECT_EQ(2u, tree.sdk().SetPleoraBoardType(1));
            EXPECT_EQ(2u, tree.sdk().SetPleoraBoardType(2));
            EXPECT_TRUE(Writes(tree.calls()).empty());
        } else {
            EXPECT_EQ(0u, tree.sdk().SetPleoraBoardType(2));
            EXPECT_EQ(std::vector<std::string>({".system.settings.gigE.type = NTX"}), Writes(tree.calls()));
            tree.recorder().Clear();
            EXPECT_EQ(0u, tree.sdk().GetPleoraBoardType(&board));
            EXPECT_EQ(2u, board);
            EXPECT_TRUE(tree.calls().empty());
        }
    }
}

// ---- Header modes, black hot, HSM -----------------------------------------------------------------

TEST_P(Electronics, HeaderModesThroughTheTwoSwitches) {
    Open(CameraTreeWith({{".system.settings.gigE.headerOnly", B, "true"},
                         {".system.settings.gigE.headerDisabled", B, "true"},
                         {".system.settings.cameraLink.headerOnly", B, "false"},
                         {".system.settings.cameraLink.headerDisabled", B, "true"}}));
    bool available = false;
    unsigned char mode = 0xEE;
    EXPECT_EQ(0u, sdk().GetGigEHeaderModeAvailable(&available));
    EXPECT_TRUE(available);
    EXPECT_EQ(0u, sdk().GetCoaXPressHeaderModeAvailable(&available));
    EXPECT_FALSE(available);
    EXPECT_EQ(2u, sdk().GetGigEHeaderMode(&mode)) << "both switches set is no mode";
    EXPECT_EQ(0u, sdk().GetCameraLinkHeaderMode(&mode));
    EXPECT_EQ(2u, mode);

    recorder().Clear();
    EXPECT_EQ(2u, sdk().SetGigEHeaderMode(3));
    EXPECT_TRUE(recorder().Calls().empty());
    EXPECT_EQ(0u, sdk().SetGigEHeaderMode(1));
    EXPECT_EQ(0u, sdk().SetCameraLinkHeaderMode(0));
    EXPECT_EQ(std::vector<std::string>({".system.settings.gigE.headerDisabled = false",
                                        ".system.settings.gigE.headerOnly = true",
                                        ".system.settings.cameraLink.headerDisabled = false",
                                        ".system.settings.cameraLink.headerOnly = false"}),
              Writes(recorder().Calls()));
    EXPECT_EQ(0u, sdk().GetGigEHeaderMode(&mode));
    EXPECT_EQ(1u, mode);
    EXPECT_NE(0u, sdk().SetCoaXPressHeaderMode(2)) << "a camera without the switches refuses the write";
}

TEST_P(Electronics, BlackHotStopsAtTheFirstFailingWrite) {
    Open(CameraTreeWith({{".system.settings.gigE.blackHot", B, "false"},
                         {".system.settings.coaXPress.blackHot", B, "false"},
                         {".system.settings.cameraLink.blackHot", B, "false"}}));
    bool flag = false;
    EXPECT_EQ(0u, sdk().GetBlackHotAvailable(&flag));
    EXPECT_TRUE(flag);
    recorder().Inject("resSetBool", ".system.settings.coaXPress.blackHot", reserrFailed);
    EXPECT_EQ(static_cast<std::uint32_t>(reserrFailed), sdk().SetBlackHotEnabled(true));
    EXPECT_EQ(std::vector<std::string>(
                  {".system.settings.gigE.blackHot = true", ".system.settings.coaXPress.blackHot = true"}),
              Writes(recorder().Calls()));
    recorder().Inject("resSetBool", ".system.settings.coaXPress.blackHot", reserrOk);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetBlackHotEnabled(&flag));
    EXPECT_TRUE(flag) << "the first write stays";
    EXPECT_FALSE(recorder().Calls().empty()) << "nothing was cached after the failure";
    EXPECT_EQ(0u, sdk().SetBlackHotEnabled(false));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetBlackHotEnabled(&flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(recorder().Calls().empty());

    // Without the node: not available and off.
    kdw::test::CRuleTree tree;
    ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeNodes()));
    flag = true;
    EXPECT_EQ(0u, tree.sdk().GetBlackHotAvailable(&flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_EQ(0u, tree.sdk().GetBlackHotEnabled(&flag));
    EXPECT_FALSE(flag);
}

TEST_P(Electronics, HsmTransportTypeEventQueue) {
    Open(CameraTreeWith(
        {{".system.settings.hsm.available", B, "true"}, {".system.settings.hsm.enabled", I, "0"}}));
    bool flag = false;
    EXPECT_EQ(0u, sdk().GetHSMAvailable(&flag));
    EXPECT_TRUE(flag);
    recorder().Clear();
    EXPECT_EQ(0u, sdk().SetHSMEnabled(true));
    EXPECT_EQ(std::vector<std::string>({"resSetUInt8 .system.settings.hsm.enabled = 1"}),
              Requests(recorder().Calls()));
    recorder().Clear();
    EXPECT_EQ(0u, sdk().GetHSMEnabled(&flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(recorder().Calls().empty());
    sdk().ClearCache();
    EXPECT_EQ(0u, sdk().GetHSMEnabled(&flag));
    EXPECT_TRUE(flag);

    bool tl = true;
    unsigned char type = 0x5A;
    EXPECT_EQ(0u, sdk().GetDeviceTLTypeAvailable(&tl));
    EXPECT_FALSE(tl);
    EXPECT_EQ(160u, sdk().GetDeviceTLType(&type));
    EXPECT_EQ(0x5A, type);

    kdwEEventType event = static_cast<kdwEEventType>(7);
    EXPECT_EQ(0u, sdk().ReadEventQueue(&event));
    EXPECT_EQ(0u, static_cast<unsigned>(event));
}

TEST_P(Electronics, RebootOnlyFromTheFourthBoardOn) {
    const char* const boards[] = {"KDW1", "KDW2", "Brakka", "Jzv", "Quelth"};
    for (unsigned b = 0; b < 5; ++b) {
        SCOPED_TRACE(boards[b]);
        kdw::test::CRuleTree tree;
        ASSERT_EQ(0, tree.Open(GetParam(), CameraTreeWith({{kBoardNode, A, boards[b]},
                                                           {".system.restart", B, "false"},
                                                           {".system.eventQueue", I, "3"}})));
        unsigned char board = 0;
        ASSERT_EQ(0u, tree.sdk().GetBoardType(&board));
        tree.recorder().Clear();
        if (b < 3) {
            EXPECT_EQ(2u, tree.sdk().Reboot());
            EXPECT_TRUE(tree.calls().empty());
        } else {
            EXPECT_EQ(0u, tree.sdk().Reboot());
            const auto calls = tree.calls();
            ASSERT_EQ(1u, calls.size());
            EXPECT_EQ("resSetBool", calls[0].function);
            EXPECT_EQ(".system.restart", calls[0].path);
            EXPECT_FALSE(calls[0].notify);
        }
        kdwEEventType event = static_cast<kdwEEventType>(0);
        EXPECT_EQ(0u, tree.sdk().ReadEventQueue(&event));
        EXPECT_EQ(3u, static_cast<unsigned>(event));
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, Electronics, ::testing::Values(ETransport::Database, ETransport::TCP),
                         kdw::test::TransportParamName);

} // namespace

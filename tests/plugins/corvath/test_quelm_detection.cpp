// Detection of Quelm cameras by the loaded plug-in's camera type "Quelm": over the emulated camera
// (its own interface, and its feature map behind a fake transport's device), over an in-memory
// facade double and over Quelm camera trees; each case with its verbose lines, the flags its
// device was opened with and no device left behind. Concurrent searches share the one camera type.
#include "CorvathEmulatorDevice.h"
#include "CorvathScenario.h"
#include "FakeKdwNodeMap.h"
#include "LogCapture.h"
#include "ModelCatalogue.h"
#include "QuelmCamera.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx::cam;
using namespace tyx::cam::test;
using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
namespace cat = tyx::cam::catalogue;

// The emulated camera's feature map: the emulator device of the plug-in's objects, opened for
// control, whose adapter a fake device then hands out.
class CEmulatorMap {
public:
    // The flags value 1 opens the device for control, which must happen before map() asks the
    // device for its adapter.
    CEmulatorMap() { m_device.Open(SDeviceInfo(), 1); }
    tyx::TSharedPtr<gic::IGenICam> map() { return m_device.GetGenICam(false); }

private:
    // The device belongs to this object, so a test keeps the object in scope for as long as a
    // search may use the map.
    CCorvathEmulatorDevice m_device;
};

// The facade double holding the three identity features, as the emulated camera has them.
tyx::TSharedPtr<FakeKdwNodeMap> IdentityMap(const std::string& segment = "scientific") {
    // Each call builds a new map, so the Remove, AddInteger and Fail edits of one case never reach
    // another.
    tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap);
    // The name and serial set here come back in the expected results: model "VURK Quelm" and
    // serial "S-77" join with one space to the identity "VURK Quelm S-77".
    map->AddString("CameraSerialNumber", "S-77")
        .AddString("CameraName", "VURK Quelm")
        .AddString("Segment", segment);
    return map;
}

// Selects how the test body builds the device to search. Apart from emulator, every source must
// yield a device named "cam0", because the fake maps, the failing opens and the expected lines all
// go by that name.
enum class ESource {
    emulator,    // the interface "CorvathEmu" of the loaded plug-in and its default device
    emulatorMap, // the emulator's feature map behind a "PureGEV" device
    fakeMap,     // the facade double behind a "PureGEV" device
    usbTree,     // a Quelm camera tree behind a "VURKUSB" device
    rtspTree,    // the same tree served to a "VURKRTSP" device
    bothRtsp,    // a served tree and the facade double behind one "VURKRTSP" device
    none,        // a "PureGEV" device without address or map: neither channel
};

// The table below fills these members by position, so a new one belongs at the end or every row
// shifts. The defaults describe a silent refusal: {"NeitherChannel", ESource::none} expects Find
// to return false and log nothing.
struct SFindCase {
    const char* label;
    ESource source;
    // The facade double (fakeMap, bothRtsp) or the tree (usbTree, rtspTree, bothRtsp), edited.
    std::function<tyx::TSharedPtr<FakeKdwNodeMap>()> map = {};
    // Edits the stock Quelm tree before the rig is built from it; left empty, the tree is used
    // unchanged.
    std::function<void(CCameraTree&)> tree = {};
    // The "PureGEV" device's "Model" entry; null for none.
    const char* model = "VURK Quelm";
    bool automation = false;
    // Makes the fake transport refuse the open with the detection flags; the attempt still has to
    // count as the one recorded open.
    bool failOpen = false;
    // When false, the three expected texts below are not compared, and rows leave them empty.
    bool found = false;
    std::string infoModel = {};
    std::string serial = {};
    // Model, one space, serial, with the space kept even if a part is empty: an unreadable product
    // name gives " 10005", a missing serial "VURK Quelm ".
    std::string identity = {};
    // Compared whole and in order, so an empty list demands silence. Cameras found over GenICam
    // expect no line, while those found through a tree expect one "Found" line.
    std::vector<std::string> lines = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SFindCase; failures then show the label instead of raw bytes.
void PrintTo(const SFindCase& c, std::ostream* os) {
    *os << c.label;
}

// clang-format off
const SFindCase kFindCases[] = {
    // The emulated camera itself, and its map with the device's "Model" entry varied.
    {"EmulatorFound", ESource::emulator, {}, {}, nullptr, false, false, true,
     "VURK Quelm", "Emulator", "VURK Quelm Emulator"},
    {"EmulatorMapModelHoldsMoreText", ESource::emulatorMap, {}, {}, "VURK Quelm 2 (rev B)", false, false, true,
     "VURK Quelm", "Emulator", "VURK Quelm Emulator"},
    {"EmulatorMapSecondPattern", ESource::emulatorMap, {}, {}, "Cam QL-8600", false, false, true,
     "VURK Quelm", "Emulator", "VURK Quelm Emulator"},
    {"EmulatorMapWithoutModel", ESource::emulatorMap, {}, {}, nullptr, false, false, false, "", "", "",
     {"QuelmCamera::Find(cam0): Unrecognized model , skipping."}},
    {"EmulatorMapOtherModel", ESource::emulatorMap, {}, {}, "VURK Quelx", false, false, false, "", "", "",
     {"QuelmCamera::Find(cam0): Unrecognized model VURK Quelx, skipping."}},
    // The facade double: segments, missing features and features of another kind, raising reads.
    {"SegmentMissingIsSilent", ESource::fakeMap, [] { auto m = IdentityMap(); m->Remove("Segment"); return m; }},
    {"SegmentOfAnotherKindCountsAsMissing", ESource::fakeMap,
     [] { auto m = IdentityMap(); m->AddInteger("Segment", 1); return m; }},
    {"SerialMissingIsSilent", ESource::fakeMap,
     [] { auto m = IdentityMap(); m->Remove("CameraSerialNumber"); return m; }},
    {"ScientificAnyCaseWithAutomationDisabled", ESource::fakeMap, [] { return IdentityMap("Scientific"); },
     {}, "VURK Quelm", false, false, true, "VURK Quelm", "S-77", "VURK Quelm S-77"},
    {"AutomationRefusedWhileDisabled", ESource::fakeMap, [] { return IdentityMap("automation"); }, {},
     "VURK Quelm", false, false, false, "", "", "", {"QuelmCamera::Find(cam0): skipping automation camera."}},
    {"AutomationAcceptedWhileEnabled", ESource::fakeMap, [] { return IdentityMap("automation"); }, {},
     "VURK Quelm", true, false, true, "VURK Quelm", "S-77", "VURK Quelm S-77"},
    {"NameReadRaisingTimeout", ESource::fakeMap,
     [] { auto m = IdentityMap(); m->Fail("CameraName", EAccess::Value, EFault::Timeout); return m; }},
    {"SegmentReadRaisingNonStandard", ESource::fakeMap,
     [] { auto m = IdentityMap(); m->Fail("Segment", EAccess::Value, EFault::NonStandard); return m; }},
    {"LookupRaising", ESource::fakeMap,
     [] { auto m = IdentityMap(); m->Fail("CameraSerialNumber", EAccess::Lookup, EFault::Access); return m; }},
    // Camera trees.
    {"TreeFound", ESource::usbTree, {}, {}, nullptr, false, false, true, "VURK Quelm", "10005",
     "VURK Quelm 10005", {"QuelmCamera::Find(cam0): Found VURK Quelm 10005."}},
    {"TreeServedFound", ESource::rtspTree, {}, {}, nullptr, false, false, true, "VURK Quelm", "10005",
     "VURK Quelm 10005", {"QuelmCamera::Find(cam0): Found VURK Quelm 10005."}},
    {"TreeHardwareTypeLowerCase", ESource::usbTree, {}, [](CCameraTree& t) { t.Text(".version.hwtype", "q8"); },
     nullptr, false, false, true, "VURK Quelm", "10005", "VURK Quelm 10005",
     {"QuelmCamera::Find(cam0): Found VURK Quelm 10005."}},
    {"TreeProductNameUnreadable", ESource::usbTree, {}, [](CCameraTree& t) { t.Unreadable(".version.product.name"); },
     nullptr, false, false, true, "", "10005", " 10005", {"QuelmCamera::Find(cam0): Found  10005."}},
    {"TreeSerialMissing", ESource::usbTree, {}, [](CCameraTree& t) { t.Remove(".version.product.serial"); },
     nullptr, false, false, true, "VURK Quelm", "", "VURK Quelm ", {"QuelmCamera::Find(cam0): Found VURK Quelm ."}},
    {"TreeHardwareTypeUnreadable", ESource::usbTree, {}, [](CCameraTree& t) { t.Unreadable(".version.hwtype"); },
     nullptr, false, false, false, "", "", "", {"QuelmCamera::Find(cam0): Failed to read hwtype, skipping."}},
    {"TreeHardwareTypeMissing", ESource::usbTree, {}, [](CCameraTree& t) { t.Remove(".version.hwtype"); },
     nullptr, false, false, false, "", "", "", {"QuelmCamera::Find(cam0): Failed to read hwtype, skipping."}},
    {"TreeOtherHardwareType", ESource::usbTree, {}, [](CCameraTree& t) { t.Text(".version.hwtype", "S6"); },
     nullptr, false, false, false, "", "", "", {"QuelmCamera::Find(cam0): Unrecognized hwtype S6, skipping."}},
    {"TreeAutomationRefusedWhileDisabled", ESource::usbTree, {},
     [](CCameraTree& t) { t.Text(".caps.config.segment", "automation"); }, nullptr, false, false, false, "", "", "",
     {"QuelmCamera::Find(cam0): skipping automation camera."}},
    {"TreeSegmentMissingCountsAsEmpty", ESource::usbTree, {},
     [](CCameraTree& t) { t.Remove(".caps.config.segment"); }, nullptr, false, false, false, "", "", "",
     {"QuelmCamera::Find(cam0): skipping automation camera."}},
    {"TreeSegmentMissingWhileAutomationEnabled", ESource::usbTree, {},
     [](CCameraTree& t) { t.Remove(".caps.config.segment"); }, nullptr, true, false, true, "VURK Quelm", "10005",
     "VURK Quelm 10005", {"QuelmCamera::Find(cam0): Found VURK Quelm 10005."}},
    // GenICam is asked first when the device offers both.
    {"BothChannelsGoOverGenICam", ESource::bothRtsp, [] { return IdentityMap(); },
     [](CCameraTree& t) { t.Text(".version.hwtype", "S6"); }, "VURK Quelm", false, false, true, "VURK Quelm",
     "S-77", "VURK Quelm S-77"},
    // Devices that cannot be examined.
    {"OpenFails", ESource::fakeMap, [] { return IdentityMap(); }, {}, "VURK Quelm", false, true},
    {"TreeOpenFails", ESource::usbTree, {}, {}, nullptr, false, true},
    {"NeitherChannel", ESource::none},
};
// clang-format on

class QuelmDetection : public ::testing::TestWithParam<SFindCase> {
protected:
    // Runs once for all cases; the emulator setting stays on afterwards, while per-case state is
    // handled in SetUp and TearDown.
    static void SetUpTestSuite() {
        ASSERT_TRUE(UseCorvathScenario(true));
        CCameraFinder::setEnableEmulators(true);
    }
    // Each case starts with no fake devices and with automation cameras off. The body's check for
    // exactly one open depends on that clean start.
    void SetUp() override {
        CFakeTransports::Reset();
        cameras()->setEnableAutomationCameras(false);
        camera = cameras()->getByName("Quelm");
        ASSERT_TRUE(camera);
    }
    // Runs even when an ASSERT ends the body early, so a case that enabled automation cameras
    // cannot change the outcome of later tests.
    void TearDown() override {
        cameras()->setEnableAutomationCameras(false);
        CFakeTransports::Reset();
    }

    // The registered camera type itself, looked up again for every case.
    tyx::TSharedPtr<ICamera> camera;
};

// Builds the device for the case's source, runs one Find, then compares the result, the captured
// lines, the untouched input device and the transport's record of opens.
TEST_P(QuelmDetection, FindsOrRefusesWithItsLinesAndDropsTheDevice) {
    const SFindCase& c = GetParam();
    CCameraTree tree = CCameraTree::ForKind(ECameraKind::quelm);
    // Calling an empty std::function throws, hence the check; most rows leave the tree unedited.
    if (c.tree)
        c.tree(tree);
    // Declared outside the switch, like the rig below, so that both outlive the search and the
    // final count of live devices.
    CEmulatorMap emulator;
    std::unique_ptr<CCameraRig> rig;
    SDeviceInfo dev;
    switch (c.source) {
    case ESource::emulator:
        // This device comes from the plug-in's own interface and bypasses the fake transports, so
        // the later name and open-count checks leave it out.
        dev = interfaces()->getByName("CorvathEmu")->defaultDevice;
        break;
    case ESource::emulatorMap:
    case ESource::fakeMap:
    case ESource::none:
        // A null model is passed as empty text, which is why the refusal line reads "Unrecognized
        // model , skipping." with nothing between the words.
        dev = CFakeTransports::PureGevDevice("cam0", "", c.model ? c.model : "");
        if (c.source == ESource::emulatorMap)
            CFakeTransports::SetGenICam("cam0", emulator.map());
        // Rows with fakeMap must supply a map function, since it is called here without a check.
        // With ESource::none neither branch runs, and the device keeps its empty address and no
        // map.
        if (c.source == ESource::fakeMap)
            CFakeTransports::SetGenICam("cam0", c.map());
        break;
    case ESource::usbTree:
    case ESource::rtspTree:
    case ESource::bothRtsp:
        // Only usbTree uses the USB transport; rtspTree and bothRtsp are both served over RTSP.
        rig = std::make_unique<CCameraRig>(c.source == ESource::usbTree ? ETransport::usb : ETransport::rtsp,
                                           tree);
        ASSERT_TRUE(rig->valid());
        dev = rig->dev;
        // The row's tree carries hardware type "S6", which alone would be refused. Being found
        // with serial "S-77" therefore proves that the GenICam map decided.
        if (c.source == ESource::bothRtsp) {
            CFakeTransports::SetText(dev, "Model", c.model);
            CFakeTransports::SetGenICam("cam0", c.map());
        }
        break;
    }
    if (c.source != ESource::emulator) {
        // Fatal on purpose: under another name the map and the failing open would be attached to a
        // different device, and the results below would mean nothing.
        ASSERT_EQ(dev.deviceName, tyx::CString("cam0"));
    }
    if (c.failOpen)
        CFakeTransports::SetFailingOpens("cam0", {kQuelmDetectionOpenFlags});
    // Set just before the search, replacing the disabled state from SetUp.
    cameras()->setEnableAutomationCameras(c.automation);
    // Find receives dev itself, so a copy is kept to show afterwards that the search left it
    // alone.
    const SDeviceInfo given = dev;

    // Created after the setup, so lines logged while building the rig or the emulator do not count
    // as the search's own.
    CLogCapture log;
    SCameraInfo info;
    const bool found = camera->Find(info, dev);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(found, c.found);
    if (c.source == ESource::emulator) {
        // The emulator's lines name its own device.
        for (std::string& line : lines)
            if (const auto at = line.find("(Default)"); at != std::string::npos)
                line.replace(at, 9, "(cam0)");
    }
    // Checked for refusals too, as the line is what tells one reason for refusing from another.
    EXPECT_EQ(lines, c.lines);
    if (c.found) {
        EXPECT_EQ(info.model, tyx::CString(c.infoModel.c_str()));
        EXPECT_EQ(info.serial, tyx::CString(c.serial.c_str()));
        EXPECT_EQ(info.identity, tyx::CString(c.identity.c_str()));
        // Controller, filter and name come from the camera type, not the device, so they are the
        // same for every source.
        EXPECT_EQ(info.controller, tyx::CString("Quelm"));
        EXPECT_EQ(info.filter, tyx::CString("Quelm"));
        EXPECT_EQ(info.name, tyx::CString("Quelm"));
        // The control part refers to the device by name and the video part by interface name, both
        // as they were given.
        EXPECT_EQ(info.comm.deviceName, given.deviceName);
        EXPECT_EQ(info.video.interfaceName, given.interfaceName);
    }
    EXPECT_EQ(dev.deviceName, given.deviceName);
    // Only the presence of the entry is compared, not its text.
    EXPECT_EQ(dev.params.Exists("Model"), given.params.Exists("Model"));
    // Every fake device was opened for control only, with the transport's bits, and none is left.
    for (const SFakeOpen& open : CFakeTransports::opens())
        EXPECT_EQ(open.flags, kQuelmDetectionOpenFlags) << open.deviceName;
    if (c.source != ESource::emulator) {
        // Holds for failed opens and for the device offering both channels, so a search may
        // neither retry nor open a second time.
        EXPECT_EQ(CFakeTransports::opens().size(), 1u);
    }
    // info is still in scope here, so a filled result must not keep a device open either.
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

// Labels become test names and must therefore be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, QuelmDetection, ::testing::ValuesIn(kFindCases),
                         [](const ::testing::TestParamInfo<SFindCase>& info) { return info.param.label; });

// Checks the fixed members of the registered type and the template info it offers, without
// searching for a device.
TEST(QuelmCameraType, MembersAndTemplate) {
    ASSERT_TRUE(UseCorvathScenario(true));
    tyx::TSharedPtr<ICamera> camera = cameras()->getByName("Quelm");
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->displayName, tyx::CString(cat::kQuelmDisplayName));
    // The line above compares with the shared constant; the length also catches a change to the
    // constant itself.
    EXPECT_EQ(camera->displayName.length(), 7u);
    EXPECT_EQ(camera->icon, tyx::CString("Halvik-Series"));
    EXPECT_EQ(camera->controllerName, tyx::CString("Quelm"));
    EXPECT_EQ(camera->filterName, tyx::CString("Quelm"));
    EXPECT_EQ(camera->infoReaderName, tyx::CString("Generic"));
    EXPECT_EQ(camera->sortOrder, 300);
    // The order counts, as the loop below compares entry by entry.
    const char* const types[] = {"VURKRTSP", "VURKUSB", "PureGEV", "CorvathEmu"};
    // Fatal, because the loop would otherwise index past the end of a shorter list.
    ASSERT_EQ(camera->supportedBaseDeviceTypes.size(), std::size(types));
    for (std::size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(camera->supportedBaseDeviceTypes[i], tyx::CString(types[i]));
    const SCameraInfo& t = camera->defaultInfo;
    EXPECT_EQ(t.identity, tyx::CString("Unknown"));
    EXPECT_EQ(t.model, tyx::CString("Unknown"));
    EXPECT_EQ(t.filter, tyx::CString("Quelm"));
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 240);
    EXPECT_EQ(t.adBitsMask, 0xFFFFu);
    // Only the lengths are pinned here; which models and hardware types match is covered by the
    // find cases.
    EXPECT_EQ(std::string(cat::kQuelmPattern).size(), 7u);
    EXPECT_EQ(std::string(cat::kQuelmHardwareType).size(), 2u);
}

// Searches on several threads share the one camera type: four emulator devices and two trees.
TEST(QuelmDetectionThreads, ConcurrentFindsOnEmulatorsAndTrees) {
    ASSERT_TRUE(UseCorvathScenario(true));
    CCameraFinder::setEnableEmulators(true);
    // This test has no fixture, so it makes the same preparations itself.
    CFakeTransports::Reset();
    tyx::TSharedPtr<ICamera> camera = cameras()->getByName("Quelm");
    ASSERT_TRUE(camera);
    const SDeviceInfo emulator = interfaces()->getByName("CorvathEmu")->defaultDevice;
    // The two rigs carry different device names so that the fake transports can tell them apart
    // while both are searched.
    CCameraRig usb(ETransport::usb, CCameraTree::ForKind(ECameraKind::quelm), -1, "tree-usb");
    CCameraRig rtsp(ETransport::rtsp, CCameraTree::ForKind(ECameraKind::quelm), -1, "tree-rtsp");
    ASSERT_TRUE(usb.valid() && rtsp.valid());
    const std::vector<SDeviceInfo> devices = {emulator, emulator, emulator, emulator, usb.dev, rtsp.dev};
    // Runs parallel to devices: entry i is the identity expected from device i, four emulators
    // first and then the two trees.
    const std::vector<std::string> identities = {"VURK Quelm Emulator", "VURK Quelm Emulator",
                                                 "VURK Quelm Emulator", "VURK Quelm Emulator",
                                                 "VURK Quelm 10005",    "VURK Quelm 10005"};
    constexpr int kRounds = 3;
    // Sized before any thread starts, and each thread appends only to its own entry, so no lock is
    // needed.
    std::vector<std::vector<std::string>> seen(devices.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < devices.size(); ++i)
        threads.emplace_back([&, i] {
            // Six threads with three rounds each make 18 searches on the one shared camera object.
            for (int round = 0; round < kRounds; ++round) {
                // Every round searches with its own copy, leaving the shared devices vector
                // read-only.
                SDeviceInfo dev = devices[i];
                SCameraInfo info;
                // The text is copied into a std::string before info goes out of scope. A refusal
                // is stored as "refused", so it shows up in the comparison below.
                seen[i].push_back(camera->Find(info, dev) ? info.identity.c_str() : "refused");
            }
        });
    // All threads must finish before seen is read, and destroying a thread that was not joined
    // would end the program.
    for (std::thread& t : threads)
        t.join();
    // Each device must give the same identity in all three rounds.
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(seen[i], std::vector<std::string>(kRounds, identities[i])) << i;
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

} // namespace

// The interface registry, device discovery, the camera-type base searches and the camera
// registry, over the discovery test plug-in (its interfaces, devices and camera types are listed
// at the top of plugins/DiscoveryPlugin.cpp).
#include "plugins/DiscoveryFixture.h"

#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Camera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;
using tyx::cam::test::Cameras;
using tyx::cam::test::DiscoveryTest;
using tyx::cam::test::NameList;

// Keeps the order of the array, so a comparison with the result also checks the order in which the
// registry lists its names. An empty array gives an empty string.
std::string Join(const TArray<CString>& names) {
    std::string text;
    for (const CString& name : names)
        text += std::string(text.empty() ? "" : ",") + name.c_str();
    return text;
}

// The interfaces that reported devices, sorted, with their device names.
std::string Devices(const TArray<SDeviceInfo>& devices) {
    // Sorted because the interfaces report from their own threads, so arrival order can differ
    // between runs. A multiset rather than a set, so that a device reported twice shows up twice
    // in the text.
    std::multiset<std::string> sorted;
    for (const SDeviceInfo& device : devices)
        sorted.insert(device.deviceName.c_str());
    std::string text;
    for (const std::string& name : sorted)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// Builds a device by hand, without a search. Its only parameter is "Model", and the tests steer
// with it which camera type claims the device: TestSolo takes a "Solo" device but declines a
// "FamA" one.
SDeviceInfo Device(const char* interfaceName, const char* deviceName, const char* model) {
    SDeviceInfo device;
    device.interfaceName = interfaceName;
    device.deviceName = deviceName;
    device.params.Add(CParameters::CEntry("Model", "Model", "", CParameters::Never, CVariant(model)));
    return device;
}

// ---- The interface registry ----------------------------------------------------------------

using InterfaceRegistry = DiscoveryTest;

TEST_F(InterfaceRegistry, HoldsOneInstancePerTypeWithErrorLast) {
    CInterfaces* registry = interfaces();
    ASSERT_EQ(registry->count(), 4); // the hidden emulator included
    EXPECT_EQ(registry->getByIndex(0)->name, "TestComm");
    EXPECT_EQ((*registry)[1]->name, "TestVideo");
    EXPECT_EQ(registry->getByIndex(3)->name, "Error");
    // An index out of range gives an empty pointer. The -1 that GetIndexFromName returns for an
    // unknown name can therefore be passed on to getByIndex and still be tested.
    EXPECT_FALSE(registry->getByIndex(-1));
    EXPECT_FALSE(registry->getByIndex(registry->count()));
    // Compares raw pointers: lookup by name and by index must lead to the same instance, not
    // merely to two with equal names.
    EXPECT_EQ(registry->getByName("TestBoth").get(), registry->getByIndex(2).get());
    EXPECT_EQ((*registry)[CString("TestBoth")].get(), registry->getByIndex(2).get());
    EXPECT_FALSE(registry->getByName("testboth"));
    EXPECT_EQ(registry->GetIndexFromName("TestVideo"), 1);
    EXPECT_EQ(registry->GetIndexFromName("Nope"), -1);
    // The built-in error interface offers nothing and creates nothing.
    TSharedPtr<IInterface> error = registry->getByName("Error");
    ASSERT_TRUE(error);
    // Passes only if both flags are false, which is why no combination of kinds ever selects this
    // interface.
    EXPECT_FALSE(error->comm || error->video);
    EXPECT_FALSE(error->CreateDevice());
}

TEST_F(InterfaceRegistry, NameListsHideEmulatorsWhileSwitchedOff) {
    struct SCase {
        bool emulators;
        std::vector<const char*> baseTypes;
        const char* names; // of GetNamesFromBaseTypes
    };
    // Duplicates collapse and the answer follows registry order: asking for "TestBoth", "TestComm"
    // gives "TestComm,TestBoth". Unknown names and names in the wrong case drop out silently, and
    // an empty request gives an empty list, not the full one.
    const SCase cases[] = {
        {false, {}, ""},
        {false, {"TestComm", "TestComm"}, "TestComm"},
        {false, {"TestBoth", "TestComm"}, "TestComm,TestBoth"},
        {false, {"TestVideo"}, ""},
        {true, {"TestVideo"}, "TestVideo"},
        {true, {"testvideo", "Nope"}, ""},
    };
    for (const SCase& c : cases) {
        interfaces()->setEnableEmulators(c.emulators);
        EXPECT_EQ(interfaces()->enableEmulators(), c.emulators);
        TArray<CString> baseTypes;
        for (const char* type : c.baseTypes)
            baseTypes.push_back(type);
        TArray<CString> names;
        // A leftover entry shows that the call replaces the content of the array instead of
        // appending to it. GetNames below gets the same check, since the array then still holds
        // the previous result.
        names.push_back("left over");
        interfaces()->GetNamesFromBaseTypes(names, baseTypes);
        EXPECT_EQ(Join(names), c.names) << c.emulators << " " << c.baseTypes.size();
        interfaces()->GetNames(names);
        EXPECT_EQ(Join(names), c.emulators ? "TestComm,TestVideo,TestBoth,Error" : "TestComm,TestBoth,Error");
    }
}

TEST_F(InterfaceRegistry, KindsSelectTheInterfaces) {
    struct SCase {
        unsigned kinds;
        bool emulators;
        const char* searched;
    };
    // Bits 1, 2 and 4 each add interfaces: 1 gives TestComm and TestBoth, 2 gives TestVideo and
    // TestBoth, 4 gives TestBoth. Bit 8 selects nothing itself but narrows the rest to emulators:
    // 10 is 8 + 2 and leaves only TestVideo, while 12 is 8 + 4 and leaves nothing, as TestBoth is
    // no emulator. With emulators switched off, TestVideo drops out whatever the bits say.
    const SCase cases[] = {
        {1, false, "TestComm,TestBoth"},
        {2, false, "TestBoth"},
        {3, false, "TestComm,TestBoth"},
        {4, false, "TestBoth"},
        {8, false, ""},
        {9, false, ""},
        {0, true, ""},
        {1, true, "TestComm,TestBoth"},
        {2, true, "TestVideo,TestBoth"},
        {4, true, "TestBoth"},
        {7, true, "TestComm,TestVideo,TestBoth"},
        {8, true, ""},
        {9, true, ""},
        {10, true, "TestVideo"},
        {12, true, ""},
        {15, true, "TestVideo"},
    };
    // Keyed by the searched text of a case. A new row above with another combination of interfaces
    // needs an entry here too, or at() throws and the test fails.
    const std::map<std::string, std::string> devicesOf = {
        {"", ""},
        {"TestComm,TestBoth", "B1,B2,B3,B4,C1,C2,C3,C4"},
        {"TestBoth", "B1,B2,B3,B4"},
        {"TestVideo,TestBoth", "B1,B2,B3,B4,V1"},
        {"TestComm,TestVideo,TestBoth", "B1,B2,B3,B4,C1,C2,C3,C4,V1"},
        {"TestVideo", "V1"},
    };
    for (const SCase& c : cases) {
        interfaces()->setEnableEmulators(c.emulators);
        // The record of searched interfaces has to be cleared before each search, so that
        // Searched() tells of this case alone.
        plugin().ResetCalls();
        TArray<SDeviceInfo> devices;
        // If the search kept earlier content, "Old" would appear in the device list compared
        // below.
        devices.push_back(Device("Old", "Old", "Old"));
        // The answer is true even for rows that search no interface, so it does not tell whether a
        // device was found. The camera searches differ here: they answer false when nothing is
        // reported.
        EXPECT_TRUE(interfaces()->FindDevices(devices, c.kinds));
        EXPECT_EQ(Searched(), c.searched) << "kinds " << c.kinds << " emulators " << c.emulators;
        EXPECT_EQ(Devices(devices), devicesOf.at(c.searched)) << "kinds " << c.kinds;
    }
}

TEST_F(InterfaceRegistry, OnlyListedInterfacesAreSearched) {
    struct SCase {
        const char* names;
        const char* searched;
    };
    // The emulator switch is not set in this test, so the TestVideo row relies on it being off
    // when a test starts. "TestBoth,TestComm,TestBoth" shows that a repeated name is searched once
    // and that registry order wins over list order.
    const SCase cases[] = {
        {"", ""},
        {"Nope,Neither", ""},
        {"Nope,TestComm", "TestComm"},
        {"TestBoth,TestComm,TestBoth", "TestComm,TestBoth"},
        {"TestVideo", ""}, // a hidden emulator
        {"Error", ""},     // offers neither command nor video devices
    };
    for (const SCase& c : cases) {
        plugin().ResetCalls();
        TArray<SDeviceInfo> devices;
        // Asks for the three device kinds together, so that only the name list, the emulator
        // switch and what an interface offers can keep it from being searched.
        EXPECT_TRUE(interfaces()->FindDevices(devices, NameList(c.names), kindComm | kindVideo | kindBoth));
        EXPECT_EQ(Searched(), c.searched) << c.names;
    }
}

TEST_F(InterfaceRegistry, CallbackFormReportsFromEveryThread) {
    std::mutex lock;
    std::set<std::string> names;
    std::set<std::thread::id> threads;
    // Runs on the threads of the interface, possibly on two at once, so both sets are guarded by
    // the lock.
    auto found = [&](SDeviceInfo device) {
        std::lock_guard<std::mutex> guard(lock);
        names.insert(device.deviceName.c_str());
        threads.insert(std::this_thread::get_id());
    };
    // The sets are read below without the lock. That is sound only because FindDevices returns
    // after the last report has been delivered.
    EXPECT_TRUE(
        interfaces()->FindDevices(CInterfaces::FoundDevice::FromLamda(found), NameList("TestBoth"), 4));
    EXPECT_EQ(names, (std::set<std::string>{"B1", "B2", "B3", "B4"}));
    EXPECT_EQ(threads.size(), 2u); // the interface's own two threads
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(InterfaceRegistry, CancelBeforeTheSearchReportsNothing) {
    CEvent cancel(false, true);
    cancel.Signal();
    TArray<SDeviceInfo> devices;
    // A cancelled device search still answers true; the caller has to look at the event to learn
    // of the cancel. Camera searches cancelled beforehand answer false.
    EXPECT_TRUE(interfaces()->FindDevices(devices, cancel, 3));
    EXPECT_TRUE(devices.empty());
}

// ---- Camera-type base searches --------------------------------------------------------------

using CameraType = DiscoveryTest;

TEST_F(CameraType, BaseTypesCompareExactly) {
    TSharedPtr<ICamera> solo = cameras()->getByName("TestSolo");
    ASSERT_TRUE(solo);
    EXPECT_TRUE(solo->IsSupportedBaseDeviceType("TestComm"));
    EXPECT_FALSE(solo->IsSupportedBaseDeviceType("testcomm"));
    EXPECT_FALSE(solo->IsSupportedBaseDeviceType(""));
    // TestGreedy lists no base type at all, which the searches below use to show that such a type
    // is left out.
    EXPECT_FALSE(cameras()->getByName("TestGreedy")->IsSupportedBaseDeviceType("TestComm"));
}

TEST_F(CameraType, DeviceListSearchExaminesEachDeviceInTurn) {
    TSharedPtr<ICamera> solo = cameras()->getByName("TestSolo");
    CEvent cancel(false, true);
    TArray<SDeviceInfo> devices;
    devices.push_back(Device("Nope", "X1", "Solo"));     // unknown interface: skipped
    devices.push_back(Device("TestComm", "C1", "Solo")); // claimed
    devices.push_back(Device("TestComm", "C2", "FamA")); // declined
    devices.push_back(Device("Error", "E1", "Solo"));    // base type not listed
    devices.push_back(Device("TestBoth", "B1", "Solo")); // claimed
    // A stale entry, which must be gone afterwards: the two claims below make up the whole array.
    TArray<SCameraInfo> infos;
    infos.push_back(SCameraInfo());
    EXPECT_TRUE(solo->Find(infos, devices, cancel));
    EXPECT_EQ(Cameras(infos), "B1:TestSolo,C1:TestSolo");
    // Each claim starts from the type's template and carries the device.
    ASSERT_EQ(infos.size(), 2u);
    // "TestModel" comes from the template of the type, as the device itself carries the model
    // "Solo". The next check compares two fields of the same entry, so it holds whichever claim
    // comes first.
    EXPECT_EQ(infos[0].baseModel, "TestModel");
    EXPECT_EQ(infos[0].comm.deviceName, infos[0].identity);

    TArray<SDeviceInfo> none;
    // The array still holds the two claims from above, so this also shows that a search without
    // devices empties it. False means that no camera was reported.
    EXPECT_FALSE(solo->Find(infos, none, cancel));
    EXPECT_TRUE(infos.empty());
}

TEST_F(CameraType, DiscoverySearchesTheInterfacesOfItsBaseTypes) {
    CEvent cancel(false, true);
    TArray<SCameraInfo> infos;
    // This form takes no devices: it has the interfaces named by the type's base types searched
    // and examines what they report. B4 turns up beside B1 and C1 because TestSolo claims it as
    // well.
    EXPECT_TRUE(cameras()->getByName("TestSolo")->Find(infos, cancel));
    EXPECT_EQ(Cameras(infos), "B1:TestSolo,B4:TestSolo,C1:TestSolo");
    EXPECT_EQ(Searched(), "TestComm,TestBoth");

    // A type that lists no base type searches no interface and claims nothing.
    plugin().ResetCalls();
    // The three cameras of the previous search are still in the array, so the check for empty also
    // proves that it is cleared when no interface is searched.
    EXPECT_FALSE(cameras()->getByName("TestGreedy")->Find(infos, cancel));
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(Searched(), "");
    TArray<SDeviceInfo> devices;
    // The same kind of device that TestSolo claims. TestGreedy does not get it even when it is
    // handed over directly, since TestComm is not among its base types.
    devices.push_back(Device("TestComm", "C1", "Solo"));
    EXPECT_FALSE(cameras()->getByName("TestGreedy")->Find(infos, devices, cancel));
}

TEST_F(CameraType, CancelEndsTheSearchWithFalse) {
    TSharedPtr<ICamera> solo = cameras()->getByName("TestSolo");
    TArray<SDeviceInfo> devices;
    // C1 has to come first: the last check of this test expects it to be the only camera seen. The
    // first letter of the name picks the matching interface.
    for (const char* name : {"C1", "B1", "B4"})
        devices.push_back(Device(name[0] == 'C' ? "TestComm" : "TestBoth", name, "Solo"));

    // Signalled once but used for two searches, so the signal must stay set after the first search
    // has seen it.
    CEvent before(false, true);
    before.Signal();
    int reports = 0;
    auto count = [&reports](SCameraInfo) { ++reports; };
    EXPECT_FALSE(solo->Find(CCameras::FoundCamera::FromLamda(count), devices, before));
    EXPECT_FALSE(solo->Find(CCameras::FoundCamera::FromLamda(count), before));
    EXPECT_EQ(reports, 0);

    // Cancelled by the first report: the answer is false all the same, and nothing follows.
    CEvent during(false, true);
    std::vector<std::string> seen;
    // Appends without a lock, which relies on the type examining a given list one device after the
    // other. The signal set during the report for C1 must be noticed before B1 is examined.
    auto cancelAtFirst = [&](SCameraInfo info) {
        seen.push_back(info.identity.c_str());
        during.Signal();
    };
    // False here does not mean that nothing was reported: a cancelled search of a single type
    // answers false even after a claim. The registry's search answers true in that situation, see
    // CancelDuringDiscovery.
    EXPECT_FALSE(solo->Find(CCameras::FoundCamera::FromLamda(cancelAtFirst), devices, during));
    EXPECT_EQ(seen, std::vector<std::string>{"C1"});
}

// ---- The camera registry --------------------------------------------------------------------

using CameraRegistry = DiscoveryTest;

TEST_F(CameraRegistry, HoldsOneInstancePerTypeInRegistrationOrder) {
    CCameras* registry = cameras();
    ASSERT_EQ(registry->count(), 5);
    TArray<CString> names;
    // The switch decides which types a search asks, not which types the registry lists, so the
    // names must come out complete even while it is off.
    cameras()->setEnableCooledCameras(false);
    registry->GetNames(names);
    EXPECT_EQ(Join(names), "TestGreedy,TestSolo,TestFamA,TestFamB,TestCooled"); // cooled types too
    EXPECT_FALSE(registry->getByIndex(-1));
    EXPECT_FALSE(registry->getByIndex(registry->count()));
    EXPECT_EQ((*registry)[4]->name, "TestCooled");
    EXPECT_TRUE((*registry)[4]->isCooled);
    EXPECT_EQ((*registry)[CString("TestFamB")]->familyName, "TestFamily");
    EXPECT_FALSE(registry->getByName("testsolo"));
    EXPECT_EQ(registry->GetIndexFromName("TestFamA"), 2);
    EXPECT_EQ(registry->GetIndexFromName("Nope"), -1);
}

// The two switches are given opposite values in each pass, so setters or getters that shared one
// flag would be caught.
TEST_F(CameraRegistry, SwitchesKeepTheirValue) {
    for (bool on : {false, true}) {
        cameras()->setEnableCooledCameras(on);
        cameras()->setEnableAutomationCameras(!on);
        EXPECT_EQ(cameras()->enableCooledCameras(), on);
        EXPECT_EQ(cameras()->enableAutomationCameras(), !on);
    }
}

// One row of the parameterised search test: the switches and arguments that go in, then the
// cameras and searched interfaces that must come out.
struct SDiscoveryCase {
    // Becomes part of the test's name, so it has to be unique among the rows and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* label;
    // An empty string is not the same as null: it is a filter that names no type, and such a
    // search finds nothing.
    const char* filter; // null: every camera type
    bool emulators;
    bool cooled;
    unsigned kinds;
    // Sorted "device:type" pairs joined by commas. An empty text also means that the search must
    // answer false.
    const char* cameras;
    const char* searched;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed row;
// otherwise it would dump the bytes of the struct.
void PrintTo(const SDiscoveryCase& c, std::ostream* out) {
    *out << c.label;
}

class CameraDiscovery : public DiscoveryTest, public testing::WithParamInterface<SDiscoveryCase> {};

TEST_P(CameraDiscovery, FindsTheCamerasOfTheFilter) {
    const SDiscoveryCase& c = GetParam();
    interfaces()->setEnableEmulators(c.emulators);
    cameras()->setEnableCooledCameras(c.cooled);
    // The automation switch plays no part in what a search reports.
    for (bool automation : {true, false}) {
        cameras()->setEnableAutomationCameras(automation);
        plugin().ResetCalls();
        TArray<SCameraInfo> infos;
        infos.push_back(SCameraInfo());
        // Null selects the overload without a name list, as there would be no list to build from
        // it.
        const bool answer =
            c.filter ? cameras()->Find(infos, NameList(c.filter), c.kinds) : cameras()->Find(infos, c.kinds);
        EXPECT_EQ(Cameras(infos), c.cameras) << "automation " << automation;
        // The answer is true exactly when at least one camera is expected, so the rows need no
        // separate field for it.
        EXPECT_EQ(answer, *c.cameras != '\0');
        EXPECT_EQ(Searched(), c.searched);
    }
}

// The result with emulators off and cooled types on. The two searched interfaces report eight
// devices, B1 to B4 and C1 to C4; no type claims B2 and C4, which leaves these six.
constexpr const char* kEveryCamera =
    "B1:TestSolo,B3:TestCooled,B4:TestSolo,C1:TestSolo,C2:TestFamA,C3:TestFamB";

// Rows are best read in pairs. WithEmulators adds V1 to EveryType, and CooledOff loses both B3 and
// V1, as only TestCooled claims them. CommAndVideoOnly loses C1 against CommOnly, because kinds 4
// leaves TestComm out. VideoEmulatorsOnly uses 10, that is 8 + 2, so only TestVideo is searched
// and only V1 remains.
INSTANTIATE_TEST_SUITE_P(
    Filters, CameraDiscovery,
    testing::Values(
        SDiscoveryCase{"EveryType", nullptr, false, true, 3, kEveryCamera, "TestComm,TestBoth"},
        SDiscoveryCase{
            "WithEmulators", nullptr, true, true, 3,
            "B1:TestSolo,B3:TestCooled,B4:TestSolo,C1:TestSolo,C2:TestFamA,C3:TestFamB,V1:TestCooled",
            "TestComm,TestVideo,TestBoth"},
        // Cooled types are not asked, and an interface that only they list is not searched.
        SDiscoveryCase{"CooledOff", nullptr, true, false, 3,
                       "B1:TestSolo,B4:TestSolo,C1:TestSolo,C2:TestFamA,C3:TestFamB", "TestComm,TestBoth"},
        SDiscoveryCase{"OnlyCooledOff", "TestCooled", true, false, 3, "", ""},
        SDiscoveryCase{"OnlyCooled", "TestCooled", true, true, 3, "B3:TestCooled,V1:TestCooled",
                       "TestVideo,TestBoth"},
        // The family's first member claims both models; the name it writes must be wanted.
        SDiscoveryCase{"FirstFamilyMember", "TestFamA", false, true, 3, "C2:TestFamA", "TestComm"},
        SDiscoveryCase{"WholeFamily", "TestFamB,TestFamA", false, true, 3, "C2:TestFamA,C3:TestFamB",
                       "TestComm"},
        // A member outside the filter leaves the family's turn to the member inside it.
        SDiscoveryCase{"SecondFamilyMember", "TestFamB", false, true, 3, "C3:TestFamB", "TestComm"},
        SDiscoveryCase{"CommAndVideoOnly", "TestSolo", false, true, 4, "B1:TestSolo,B4:TestSolo", "TestBoth"},
        SDiscoveryCase{"CommOnly", "TestSolo", false, true, 1, "B1:TestSolo,B4:TestSolo,C1:TestSolo",
                       "TestComm,TestBoth"},
        SDiscoveryCase{"DuplicateAndUnknownNames", "TestSolo,Nope,TestSolo", false, true, 3,
                       "B1:TestSolo,B4:TestSolo,C1:TestSolo", "TestComm,TestBoth"},
        SDiscoveryCase{"VideoEmulatorsOnly", nullptr, true, true, 10, "V1:TestCooled", "TestVideo"},
        SDiscoveryCase{"EmulatorBitAlone", nullptr, true, true, 8, "", ""},
        SDiscoveryCase{"NoBaseTypes", "TestGreedy", true, true, 3, "", ""},
        SDiscoveryCase{"UnknownNames", "Nope,Neither", true, true, 3, "", ""},
        SDiscoveryCase{"EmptyFilter", "", true, true, 3, "", ""}),
    [](const testing::TestParamInfo<SDiscoveryCase>& info) { return std::string(info.param.label); });

TEST_F(CameraRegistry, RecognisesGivenDevices) {
    interfaces()->setEnableEmulators(true);
    TArray<SDeviceInfo> devices;
    // A real search supplies the devices: B1 to B4, C1 to C4 and, with emulators switched on, V1,
    // which makes nine. The three added by hand below come on top.
    interfaces()->FindDevices(devices, 3);
    ASSERT_EQ(devices.size(), 9u);
    devices.push_back(Device("TestComm", "C1", "Solo")); // the same camera again: reported again
    devices.push_back(Device("Nope", "X1", "Solo"));     // an unknown interface
    devices.push_back(Device("Error", "E1", "Solo"));    // a base type no type lists

    TArray<SCameraInfo> infos;
    // Recognition works on the list as given and merges nothing, so C1 appears twice in the
    // result. The two devices that no type can take are passed over without making the search
    // fail.
    EXPECT_TRUE(cameras()->Find(infos, devices));
    EXPECT_EQ(Cameras(infos),
              std::string("B1:TestSolo,B3:TestCooled,B4:TestSolo,C1:TestSolo,C1:TestSolo,C2:TestFamA,"
                          "C3:TestFamB,V1:TestCooled"));

    // The cooled switch outranks the filter: TestCooled is named in it, yet B3 and V1 go unclaimed
    // and only C2 is left.
    cameras()->setEnableCooledCameras(false);
    EXPECT_TRUE(cameras()->Find(infos, devices, NameList("TestCooled,TestFamA")));
    EXPECT_EQ(Cameras(infos), "C2:TestFamA");

    // No filter, no devices, or no type of the filter: nothing, and the array is emptied.
    for (const char* filter : {"", "Nope", "TestGreedy"}) {
        // Added anew in each pass, because the search before has emptied the array and the check
        // would otherwise prove nothing.
        infos.push_back(SCameraInfo());
        EXPECT_FALSE(cameras()->Find(infos, devices, NameList(filter))) << filter;
        EXPECT_TRUE(infos.empty());
    }
    TArray<SDeviceInfo> none;
    infos.push_back(SCameraInfo());
    EXPECT_FALSE(cameras()->Find(infos, none));
    EXPECT_TRUE(infos.empty());
}

TEST_F(CameraRegistry, FamilyClaimOutsideTheFilterEndsTheDevice) {
    TArray<SDeviceInfo> devices;
    devices.push_back(Device("TestComm", "C3", "FamB"));
    TArray<SCameraInfo> infos;
    // TestFamA claims the device as a TestFamB, which the filter does not want; TestFamB (of the
    // same family) and TestSolo are not asked.
    EXPECT_FALSE(cameras()->Find(infos, devices, NameList("TestFamA,TestSolo")));
    EXPECT_TRUE(infos.empty());
    // With TestFamB in the filter the same device is accepted: what counts is the type named in
    // the claim, not the type that was asked.
    EXPECT_TRUE(cameras()->Find(infos, devices, NameList("TestFamA,TestFamB")));
    EXPECT_EQ(Cameras(infos), "C3:TestFamB");
}

TEST_F(CameraRegistry, DelegateFormsReportEachCamera) {
    std::mutex lock;
    std::multiset<std::string> seen;
    // Takes a lock because reports may arrive from several threads at once, as the device search
    // delivers them that way.
    auto found = [&](SCameraInfo info) {
        std::lock_guard<std::mutex> guard(lock);
        seen.insert(info.identity.c_str());
    };
    // Six is the number of cameras in kEveryCamera. The switches are not touched here, so this
    // relies on a test starting with emulators off and cooled types on.
    EXPECT_TRUE(cameras()->Find(CCameras::FoundCamera::FromLamda(found), 3));
    EXPECT_EQ(seen.size(), 6u);
    seen.clear();
    TArray<SDeviceInfo> devices;
    devices.push_back(Device("TestComm", "C1", "Solo"));
    EXPECT_TRUE(cameras()->Find(CCameras::FoundCamera::FromLamda(found), devices));
    EXPECT_EQ(seen, std::multiset<std::string>{"C1"});
}

TEST_F(CameraRegistry, CancelBeforeTheSearch) {
    CEvent cancel(false, true);
    cancel.Signal();
    TArray<SDeviceInfo> devices;
    devices.push_back(Device("TestComm", "C1", "Solo"));
    TArray<SCameraInfo> infos;
    // Both forms answer false when the event is already signalled, the one with given devices and
    // the one that would first search the interfaces.
    EXPECT_FALSE(cameras()->Find(infos, devices, cancel));
    EXPECT_TRUE(infos.empty());
    EXPECT_FALSE(cameras()->Find(infos, cancel, 3));
    EXPECT_TRUE(infos.empty());
}

TEST_F(CameraRegistry, CancelDuringDiscovery) {
    // The family types list only TestComm, which reports C1 to C4 in turn and stops at a cancel.
    CEvent cancel(false, true);
    // The counter also decides who writes the string: only the report that finds it at 0 does, so
    // the string needs no lock. It is read after the search has returned.
    std::atomic<int> reports{0};
    std::string first;
    auto cancelAtFirst = [&](SCameraInfo info) {
        if (reports.fetch_add(1) == 0)
            first = info.identity.c_str();
        cancel.Signal();
    };
    // True although the search was cancelled, because one camera had been reported by then. C1
    // passes unclaimed, as neither family type takes it; C2 is claimed and its report sets the
    // cancel.
    EXPECT_TRUE(cameras()->Find(CCameras::FoundCamera::FromLamda(cancelAtFirst),
                                NameList("TestFamA,TestFamB"), cancel, 3));
    EXPECT_EQ(reports.load(), 1); // C3, which TestFamB would claim, is never reported
    EXPECT_EQ(first, "C2");
}

TEST_F(CameraRegistry, CancelDuringRecognitionOfGivenDevices) {
    TArray<SDeviceInfo> devices;
    // TestSolo can claim each of these, so whichever thread comes first has a camera to report and
    // the cancel is certain to be set during the search.
    for (int i = 0; i < 16; ++i)
        devices.push_back(Device("TestComm", std::string("C").append(std::to_string(i)).c_str(), "Solo"));
    CEvent cancel(false, true);
    std::atomic<int> reports{0};
    auto cancelAtFirst = [&](SCameraInfo) {
        reports.fetch_add(1);
        cancel.Signal();
    };
    // The number of reports is not fixed: threads that are already past their check of the event
    // may still report after the first one has signalled. Hence the range of 1 to 16 below instead
    // of an exact count.
    EXPECT_TRUE(cameras()->Find(CCameras::FoundCamera::FromLamda(cancelAtFirst), devices, cancel));
    const int atReturn = reports.load();
    EXPECT_GE(atReturn, 1);
    EXPECT_LE(atReturn, 16);
    // Every recognition thread has ended: nothing arrives after the call returned.
    std::this_thread::yield();
    EXPECT_EQ(reports.load(), atReturn);
}

// Several searches at once, with the switches changing under them: every search sees either
// setting of the emulator switch.
TEST_F(CameraRegistry, ConcurrentSearches) {
    std::atomic<bool> stop{false};
    // Flips the emulator switch without pause until told to stop, so that changes fall into the
    // middle of running searches.
    std::thread toggler([&] {
        for (bool on = true; !stop.load(); on = !on)
            interfaces()->setEnableEmulators(on);
    });
    std::vector<std::thread> searchers;
    std::atomic<int> unexpected{0};
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs. The atomics captured by reference outlive the threads, which are joined
        // below.
        searchers.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                TArray<SCameraInfo> infos;
                // Even threads let the registry search and recognise in one call. Odd threads do
                // it in two steps, so the switch may also change between finding the devices and
                // recognising them.
                if (t % 2 == 0) {
                    cameras()->Find(infos, 3);
                } else {
                    TArray<SDeviceInfo> devices;
                    interfaces()->FindDevices(devices, 3);
                    cameras()->Find(infos, devices);
                }
                // Six cameras with emulators off, seven with them on, when V1 is added. Another
                // total would mean that a search lost or doubled something while the switch
                // changed.
                if (infos.size() != 6 && infos.size() != 7)
                    unexpected.fetch_add(1);
            }
        });
    }
    // The searchers are joined first, so the switch keeps changing until the last search is done.
    // The stop flag must then be set before the toggler is joined, as its loop would otherwise
    // never end.
    for (std::thread& searcher : searchers)
        searcher.join();
    stop.store(true);
    toggler.join();
    EXPECT_EQ(unexpected.load(), 0);
}

} // namespace

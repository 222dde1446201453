// Detection of the seven resource-tree camera families through the loaded plug-in, over fake
// transports whose devices reach camera trees served on loopback TCP (or opened from a database
// file for the USB transport): the accepted and refused cameras of each family with their
// descriptions, parameter lists and verbose lines, the connections and devices every exit leaves
// behind, hosts that never answer, a registry search over all families and concurrent searches.
#include "CorvathScenario.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/Process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace tyx::cam::test {
namespace {

using namespace std::chrono_literals;

// The verbose lines written while it lives.
class CLogCapture {
public:
    CLogCapture() {
        tyx::logger().setEcho(false);
        tyx::logger().setVerbose(true);
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.emplace_back(line.c_str());
        });
    }
    ~CLogCapture() { tyx::logger().RemoveListener(m_id); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    int m_id;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Whether something accepts connections on 127.0.0.1 at port.
bool Listens(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The "Control" text of a parameter list, or empty without the entry.
std::string ControlText(const CParameters& params) {
    if (!params.Exists("Control"))
        return {};
    const CVariant value = params["Control"].value();
    return value.GetEnumName(value.FindEnumValue(value.getEnumValue())).c_str();
}

std::string Substitute(std::string line, const std::string& address) {
    for (std::size_t at; (at = line.find("{ip}")) != std::string::npos;)
        line.replace(at, 4, address);
    return line;
}

class CorvathDetection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UseCorvathScenario(true))
            GTEST_SKIP() << "this process runs the scenario without the GenTL transport";
        CFakeTransports::Reset();
    }
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

struct SCase {
    const char* label;
    const char* family;
    ETransport transport;
    SCameraTree camera;
    bool automation = false;
    bool found = false;
    // Checked when found; model and serial keep "Unknown" where the family leaves them.
    std::string model = "Unknown";
    std::string serial = "Unknown";
    std::string identity = "Unknown";
    std::string icon = {}; // empty: the family's own icon
    std::vector<std::string> lines = {};
    // The "Control" text of the three parameter lists after Find ("" without the entry).
    std::string control = {};
    // The interfaces registered: all fakes, or all but the GenTL transport.
    bool withGenTL = true;
    // A refusal that leaves the description as the caller gave it.
    bool untouched = false;
    // The "Control" value the GenTL and GigE Vision devices are reported with (-1: CCameraRig's).
    int givenControl = -1;
};

void PrintTo(const SCase& c, std::ostream* os) {
    *os << c.label;
}

const SCameraTree kTessilJ417{.name = "VURK J417kt", .serial = "4711"};

// clang-format off
const SCase kCases[] = {
    // Tessil: model rows, ".gcam", the streaming node on the direct path, automation.
    {"TessilRow1Direct", "Tessil", ETransport::rtsp, kTessilJ417, false, true, "J417kt", "4711", "J417kt 4711", "",
     {"CTessilCamera::Find(cam0): Found J417kt 4711."}},
    {"TessilRow5GivesRow6", "Tessil", ETransport::rtsp, {.name = "VURK J365R", .serial = "1"}, false, true, "J352", "1",
     "J352 1", "", {"CTessilCamera::Find(cam0): Found J352 1."}},
    {"TessilRow2BeforeRow6", "Tessil", ETransport::usb, {.name = "J352kt", .serial = "2"}, false, true, "J352kt", "2",
     "J352kt 2", "", {"CTessilCamera::Find(cam0): Found J352kt 2."}},
    {"TessilRow7DirectNeedsStreaming", "Tessil", ETransport::rtsp, {.name = "J365", .serial = "3"}, false, false, "",
     "", "", "", {"CTessilCamera::Find(): RTSP not ready, skipping."}},
    {"TessilRow7DirectStreaming", "Tessil", ETransport::rtsp, {.name = "J365", .serial = "3", .rtpFrequency = true},
     false, true, "J365", "3", "J365 3", "", {"CTessilCamera::Find(cam0): Found J365 3."}},
    {"TessilRow7TransportNoStreaming", "Tessil", ETransport::usb, {.name = "J365", .serial = "3"}, false, true, "J365",
     "3", "J365 3", "", {"CTessilCamera::Find(cam0): Found J365 3."}},
    {"TessilRow7GcamIsRow6", "Tessil", ETransport::rtsp, {.name = "J365", .serial = "4", .gcam = true}, false, true,
     "J352", "4", "J352 4", "", {"CTessilCamera::Find(cam0): Found J352 4."}},
    {"TessilRow8DirectNeedsStreaming", "Tessil", ETransport::rtsp, {.name = "JW210", .serial = "5"}, false, false, "",
     "", "", "", {"CTessilCamera::Find(): RTSP not ready, skipping."}},
    {"TessilRow12AutomationOff", "Tessil", ETransport::rtsp, {.name = "Y204", .serial = "6"}, false, false, "", "", "",
     "", {"CTessilCamera::Find({ip}): Unrecognized camera name Y204, skipping."}},
    {"TessilRow12AutomationOn", "Tessil", ETransport::rtsp, {.name = "Y204", .serial = "6", .segment = "AUTOMATION"},
     true, true, "Y204", "6", "Y204 6", "", {"CTessilCamera::Find(cam0): Found Y204 6."}},
    {"TessilRow15AutomationOn", "Tessil", ETransport::usb, {.name = "VURK Y416", .serial = "6"}, true, true, "Y416",
     "6", "Y416 6", "", {"CTessilCamera::Find(cam0): Found Y416 6."}},
    {"TessilRow13AutomationOff", "Tessil", ETransport::usb, {.name = "VURK Y308", .serial = "6"}, false, false, "", "",
     "", "", {"CTessilCamera::Find(cam0): Unrecognized camera name VURK Y308, skipping."}},
    {"TessilAutomationSegmentAnyCase", "Tessil", ETransport::usb,
     {.name = "J417kt", .serial = "7", .segment = "Factory-Automation"}, false, false, "", "", "", "",
     {"CTessilCamera::Find(cam0): skipping automation camera."}},
    {"TessilSegmentWrongTypeExamined", "Tessil", ETransport::usb,
     {.name = "J417kt", .serial = "7", .segmentNode = ENode::wrongType}, false, true, "J417kt", "7", "J417kt 7", "",
     {"CTessilCamera::Find(cam0): Found J417kt 7."}},
    {"TessilNameMissing", "Tessil", ETransport::rtsp, {.serial = "8", .nameNode = ENode::missing}, false, false, "", "",
     "", "", {"CTessilCamera::Find({ip}): Failed to read name, skipping."}},
    {"TessilNameWrongType", "Tessil", ETransport::usb, {.serial = "8", .nameNode = ENode::wrongType}, false, false, "",
     "", "", "", {"CTessilCamera::Find(cam0): Failed to read name, skipping."}},
    {"TessilSerialMissing", "Tessil", ETransport::rtsp, {.name = "J417kt", .serialNode = ENode::missing}, false, false,
     "", "", "", "", {"CTessilCamera::Find({ip}): Failed to read serial, skipping."}},
    {"TessilEmptySerial", "Tessil", ETransport::usb, {.name = "J417kt", .serial = ""}, false, true, "J417kt", "",
     "J417kt ", "", {"CTessilCamera::Find(cam0): Found J417kt ."}},
    {"TessilGenTLDirectSetsControl", "Tessil", ETransport::gentlIp, kTessilJ417, false, true, "J417kt", "4711",
     "J417kt 4711", "", {"CTessilCamera::Find(cam0): Found J417kt 4711."}, "ResTree"},
    {"TessilGenTLRefusedKeepsControl", "Tessil", ETransport::gentlIp, {.name = "Unknown cam", .serial = "1"}, false,
     false, "", "", "", "", {"CTessilCamera::Find({ip}): Unrecognized camera name Unknown cam, skipping."},
     "Gen<i>cam"},
    {"TessilGenTLWithoutAddressNoTree", "Tessil", ETransport::gentlNoIp, kTessilJ417, false, false, "", "", "", "", {},
     "ResTree"},

    // NurvoSeries.
    {"NurvoAccepted", "NurvoSeries", ETransport::usb, {.name = "VURK N2 Mini", .serial = "11"}, false, true, "N2", "11",
     "N2 11", "", {"CNurvoSeriesCamera::Find(cam0): Found N2 11."}},
    {"NurvoUnrecognized", "NurvoSeries", ETransport::usb, {.name = "VURK N9", .serial = "11"}, false, false, "", "", "",
     "", {"CNurvoSeriesCamera::Find(cam0): Unrecognized camera name VURK N9, skipping."}},
    {"NurvoAutomation", "NurvoSeries", ETransport::usb, {.name = "N2", .serial = "11", .segment = "automation"}, false,
     false, "", "", "", "", {"CNurvoSeriesCamera::Find(cam0): skipping automation camera."}},

    // PextalSeries: a known code wins over the model list; the third code shows its own image.
    {"PextalKnownCodeWholeName", "PextalSeries", ETransport::usb, {.name = "Pextal X9", .serial = "21", .hwtype = "R3"},
     false, true, "Pextal X9", "21", "Pextal X9 21", "", {"CPextalSeriesCamera::Find(cam0): Found Pextal X9 21."}},
    {"PextalRow3Icon", "PextalSeries", ETransport::usb, {.name = "P7 pro", .serial = "22", .hwtype = "R4B"}, false,
     true, "P7 pro", "22", "P7 pro 22", "PextalSeries-R4B", {"CPextalSeriesCamera::Find(cam0): Found P7 pro 22."}},
    {"PextalNoCodeModelList", "PextalSeries", ETransport::usb, {.name = "VURK P5", .serial = "23"}, false, true, "P5",
     "23", "P5 23", "", {"CPextalSeriesCamera::Find(cam0): Found P5 23."}},
    {"PextalUnknownCodeUnrecognized", "PextalSeries", ETransport::usb, {.name = "Q1", .serial = "23", .hwtype = "R4"},
     false, false, "", "", "", "", {"CPextalSeriesCamera::Find(cam0): Unrecognized camera name Q1, skipping."}},

    // DruvoSeries: the model list wins; the third code shows the gas camera's image.
    {"DruvoRow1BeforeRow7", "DruvoSeries", ETransport::usb, {.name = "D520vx", .serial = "31", .hwtype = "D1"}, false,
     true, "D520vx", "31", "D520vx 31", "", {"CDruvoSeriesCamera::Find(cam0): Found D520vx 31."}},
    {"DruvoListWinsIconHollex", "DruvoSeries", ETransport::usb, {.name = "D430 S", .serial = "32", .hwtype = "D5"},
     false, true, "D430", "32", "D430 32", "Hollex", {"CDruvoSeriesCamera::Find(cam0): Found D430 32."}},
    {"DruvoKnownCodeWholeName", "DruvoSeries", ETransport::usb, {.name = "Druvo X", .serial = "33", .hwtype = "D2"},
     false, true, "Druvo X", "33", "Druvo X 33", "", {"CDruvoSeriesCamera::Find(cam0): Found Druvo X 33."}},
    {"DruvoUnrecognized", "DruvoSeries", ETransport::usb, {.name = "Druvo X", .serial = "33"}, false, false, "", "", "",
     "", {"CDruvoSeriesCamera::Find(cam0): Unrecognized name Druvo X, skipping."}},

    // HalvikSeries: identity only on the transport path, model and serial on the direct one.
    {"HalvikTransportIdentity", "HalvikSeries", ETransport::usb, {.name = "VURK H610", .serial = "41"}, false, true,
     "Unknown", "Unknown", "H610 41", "", {"CHalvikSeriesCamera::Find(cam0): Found H610 41."}},
    {"HalvikDirectModelSerial", "HalvikSeries", ETransport::rtsp,
     {.name = "VURK H610", .serial = "41", .rtpFrequency = true}, false, true, "H610", "41", "H610 41", "",
     {"CHalvikSeriesCamera::Find(cam0): Found H610 41."}},
    {"HalvikDirectNeedsStreaming", "HalvikSeries", ETransport::rtsp, {.name = "H690", .serial = "42"}, false, false,
     "", "", "", "", {"CHalvikSeriesCamera::Find(cam0): RTSP not ready, skipping."}},
    {"HalvikSerialMissing", "HalvikSeries", ETransport::usb, {.name = "H310", .serialNode = ENode::missing}, false,
     false, "", "", "", "", {"CHalvikSeriesCamera::Find(cam0): Failed to read serial, skipping."}},

    // Hollex: a hardware-type node refuses silently on the direct path only.
    {"HollexDirectWithHwtypeSilent", "Hollex", ETransport::rtsp, {.name = "Holx VG320", .serial = "51", .hwtype = "D5"},
     false, false, "", "", "", "", {}},
    {"HollexTransportWithHwtype", "Hollex", ETransport::usb, {.name = "Holx VG320", .serial = "51", .hwtype = "D5"},
     false, true, "Hollex", "51", "Hollex 51", "", {"CHollexCamera::Find(cam0): Found Hollex 51."}},
    {"HollexDirect", "Hollex", ETransport::rtsp, {.name = "Holx VG320", .serial = "52"}, false, true, "Hollex", "52",
     "Hollex 52", "", {"CHollexCamera::Find(cam0): Found Hollex 52."}},
    {"HollexUnrecognized", "Hollex", ETransport::usb, {.name = "Holx VH", .serial = "52"}, false, false, "", "", "", "",
     {"CHollexCamera::Find(cam0): Unrecognized camera name Holx VH, skipping."}},

    // Sirrak: no automation test, required hardware type, "Control" written before the open.
    {"SirrakGenTLAccepted", "Sirrak", ETransport::gentlIp, {.name = "Sirrak SR40", .serial = "61", .hwtype = "S4"},
     false, true, "Sirrak SR40", "61", "Sirrak SR40 61", "", {"CSirrakCamera::Find(cam0): Found Sirrak SR40 61."},
     "ResTree"},
    {"SirrakRow2Icon", "Sirrak", ETransport::rtsp, {.name = "SK6", .serial = "62", .hwtype = "S6"}, false, true, "SK6",
     "62", "SK6 62", "Sirrak-S6", {"CSirrakCamera::Find(cam0): Found SK6 62."}},
    {"SirrakAutomationSegmentAccepted", "Sirrak", ETransport::rtsp,
     {.name = "SV8", .serial = "63", .hwtype = "S8", .segment = "AUTOMATION"}, false, true, "SV8", "63", "SV8 63", "",
     {"CSirrakCamera::Find(cam0): Found SV8 63."}},
    {"SirrakHwtypeMissingRestoresControl", "Sirrak", ETransport::gentlIp, {.name = "SR40", .serial = "64"}, false,
     false, "", "", "", "", {"CSirrakCamera::Find(cam0): Failed to read hwtype, skipping."}, "Gen<i>cam"},
    {"SirrakHwtypeUnknownBeforeName", "Sirrak", ETransport::gentlIp,
     {.serial = "65", .nameNode = ENode::missing, .hwtype = "S9"}, false, false, "", "", "", "",
     {"CSirrakCamera::Find(cam0): Unrecognized hwtype S9, skipping."}, "Gen<i>cam"},
    {"SirrakGigEWhileGenTLRegistered", "Sirrak", ETransport::gige,
     {.name = "SR40", .serial = "66", .hwtype = "S4"}, false, false, "", "", "", "", {}, "Gen<i>cam", true, true},
    {"SirrakGigEWithoutGenTL", "Sirrak", ETransport::gige, {.name = "SR40", .serial = "8", .hwtype = "S4"}, false, true,
     "SR40", "8", "SR40 8", "", {"CSirrakCamera::Find(cam0): Found SR40 8."}, "ResTree", false},
    {"SirrakGigEWithoutGenTLRefusedRestoresControl", "Sirrak", ETransport::gige, {.name = "SR40", .serial = "8"}, false,
     false, "", "", "", "", {"CSirrakCamera::Find(cam0): Failed to read hwtype, skipping."}, "Gen<i>cam", false},
    // A GenTL device whose transport is not loaded: its address still reaches the camera
    // directly; without an address there is no interface to open it with.
    {"TessilGenTLAddressWithoutTransport", "Tessil", ETransport::gentlIp, kTessilJ417, false, true, "J417kt", "4711",
     "J417kt 4711", "", {"CTessilCamera::Find(cam0): Found J417kt 4711."}, "ResTree", false},
    {"TessilGenTLNoAddressWithoutTransport", "Tessil", ETransport::gentlNoIp, kTessilJ417, false, false, "", "", "",
     "", {}, "Gen<i>cam", false, false, 2},
    {"SirrakGenTLWithoutTransport", "Sirrak", ETransport::gentlIp, {.name = "SR40", .serial = "8", .hwtype = "S4"},
     false, false, "", "", "", "", {}, "Gen<i>cam", false},
    {"SirrakGenTLWithoutAddressRestoresControl", "Sirrak", ETransport::gentlNoIp,
     {.name = "SR40", .serial = "8", .hwtype = "S4"}, false, false, "", "", "", "", {}, "Gen<i>cam", true, false, 2},
    {"SirrakHwtypeUnreadable", "Sirrak", ETransport::rtsp,
     {.name = "SR40", .serial = "67", .hwtype = "S4", .hwtypeNode = ENode::unreadable}, false, false, "", "", "", "",
     {"CSirrakCamera::Find(cam0): Failed to read hwtype, skipping."}},
    {"SirrakHwtypeWrongType", "Sirrak", ETransport::rtsp,
     {.name = "SR40", .serial = "67", .hwtypeNode = ENode::wrongType}, false, false, "", "", "", "",
     {"CSirrakCamera::Find(cam0): Failed to read hwtype, skipping."}},
    {"SirrakHwtypeLowerCaseUnknown", "Sirrak", ETransport::rtsp, {.name = "SR40", .serial = "68", .hwtype = "s4"},
     false, false, "", "", "", "", {"CSirrakCamera::Find(cam0): Unrecognized hwtype s4, skipping."}},
    {"SirrakNameUnreadable", "Sirrak", ETransport::rtsp,
     {.name = "SR40", .serial = "69", .nameNode = ENode::unreadable, .hwtype = "S8"}, false, false, "", "", "", "",
     {"CSirrakCamera::Find(cam0): Failed to read name, skipping."}},

    // Unreadable and wrong-type nodes elsewhere: a hardware type that cannot be read is no
    // refusal for the handheld series; an unreadable segment lets the search go on.
    {"PextalHwtypeUnreadableModelList", "PextalSeries", ETransport::usb,
     {.name = "VURK P7", .serial = "24", .hwtype = "R3", .hwtypeNode = ENode::unreadable}, false, true, "P7", "24",
     "P7 24", "", {"CPextalSeriesCamera::Find(cam0): Found P7 24."}},
    {"DruvoHwtypeWrongTypeModelList", "DruvoSeries", ETransport::usb,
     {.name = "D610", .serial = "34", .hwtypeNode = ENode::wrongType}, false, true, "D610", "34", "D610 34", "",
     {"CDruvoSeriesCamera::Find(cam0): Found D610 34."}},
    {"TessilSegmentUnreadableExamined", "Tessil", ETransport::rtsp,
     {.name = "J417kt", .serial = "9", .segment = "AUTOMATION", .segmentNode = ENode::unreadable}, false, true,
     "J417kt", "9", "J417kt 9", "", {"CTessilCamera::Find(cam0): Found J417kt 9."}},
    {"HalvikNameUnreadable", "HalvikSeries", ETransport::usb, {.name = "H610", .serial = "43",
     .nameNode = ENode::unreadable}, false, false, "", "", "", "",
     {"CHalvikSeriesCamera::Find(cam0): Failed to read name, skipping."}},
    {"HollexSerialUnreadable", "Hollex", ETransport::usb, {.name = "Holx VG2", .serial = "53",
     .serialNode = ENode::unreadable}, false, false, "", "", "", "",
     {"CHollexCamera::Find(cam0): Failed to read serial, skipping."}},
    {"TessilReadOnlyNodesRead", "Tessil", ETransport::usb, {.name = "J417kt", .serial = "10",
     .nameNode = ENode::readOnly, .serialNode = ENode::readOnly}, false, true, "J417kt", "10", "J417kt 10", "",
     {"CTessilCamera::Find(cam0): Found J417kt 10."}},
};
// clang-format on

// Each case runs in the loader scenario it names: with every fake interface, or without the
// GenTL transport (a test process loads one scenario; the other's cases skip there).
class CorvathDetectionCases : public ::testing::TestWithParam<SCase> {
protected:
    void SetUp() override {
        if (!UseCorvathScenario(GetParam().withGenTL))
            GTEST_SKIP() << "this process runs the other loader scenario";
        ASSERT_EQ(static_cast<bool>(interfaces()->getByName("QvdGenTL")), GetParam().withGenTL);
        CFakeTransports::Reset();
    }
    void TearDown() override { cameras()->setEnableAutomationCameras(false); }
};

TEST_P(CorvathDetectionCases, DescribesOrRefuses) {
    const SCase& c = GetParam();
    cameras()->setEnableAutomationCameras(c.automation);
    CCameraRig rig(c.transport, c.camera, c.givenControl);
    ASSERT_TRUE(rig.valid());
    TSharedPtr<ICamera> family = cameras()->getByName(c.family);
    ASSERT_TRUE(family);
    const std::size_t opensBefore = CFakeTransports::opens().size();

    SCameraInfo info;
    info.model = "untouched";
    bool found;
    std::vector<std::string> lines = {};
    {
        CLogCapture log;
        found = family->Find(info, rig.dev);
        lines = log.lines();
    }
    EXPECT_EQ(found, c.found);
    std::vector<std::string> expected;
    for (const std::string& line : c.lines)
        expected.push_back(Substitute(line, rig.address));
    EXPECT_EQ(lines, expected);
    if (c.untouched) {
        EXPECT_EQ(info.model.c_str(), std::string("untouched"));
        EXPECT_TRUE(info.comm.interfaceName.IsEmpty());
    }
    if (c.found) {
        EXPECT_EQ(info.name.c_str(), std::string(c.family));
        EXPECT_EQ(info.model.c_str(), c.model);
        EXPECT_EQ(info.serial.c_str(), c.serial);
        EXPECT_EQ(info.identity.c_str(), c.identity);
        EXPECT_EQ(info.icon.c_str(), c.icon.empty() ? std::string(family->icon.c_str()) : c.icon);
        EXPECT_EQ(info.comm.deviceName.c_str(), std::string("cam0"));
        EXPECT_EQ(info.video.interfaceName, rig.dev.interfaceName);
    }
    EXPECT_EQ(ControlText(rig.dev.params), c.control);
    if (c.found) {
        EXPECT_EQ(ControlText(info.comm.params), c.control);
        EXPECT_EQ(ControlText(info.video.params), c.control);
    }

    // Every device made for the search is gone, opened for control only, and every connection
    // to the camera is closed again.
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
    const std::vector<SFakeOpen> opens = CFakeTransports::opens();
    for (std::size_t i = opensBefore; i < opens.size(); ++i)
        EXPECT_EQ(opens[i].flags, 0x131u) << opens[i].interfaceName;
    if (rig.served) {
        // The served tree is reached over the RTSP device, directly from a GenTL device's address
        // (every family with a direct path), and through GenTL and GigE Vision devices that can
        // be opened (GenTL loaded; GigE Vision only while it is not).
        const bool direct = c.transport == ETransport::rtsp ||
                            (c.transport == ETransport::gentlIp && std::string(c.family) != "Sirrak");
        const bool transport = (c.transport == ETransport::gentlIp && c.withGenTL) ||
                               (c.transport == ETransport::gige && !c.withGenTL);
        const bool reaches = direct || transport;
        const int accepted = reaches ? 1 : 0;
        EXPECT_TRUE(rig.served->server().WaitForConnections(accepted, 0, 5s))
            << "accepted " << rig.served->server().acceptedConnections() << ", open "
            << rig.served->server().openConnections();
        if (accepted == 0) {
            EXPECT_EQ(rig.served->server().acceptedConnections(), 0);
        }
        // Detection only reads the camera.
        EXPECT_TRUE(rig.served->server().writes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CorvathDetectionCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Every row of the Tessil model list through Find: a product name holding the row's pattern gets
// the row's model (row 5 its variant's, row 6's), and the automation models of rows 12 to 15 only
// while automation cameras are enabled.
TEST_F(CorvathDetection, TessilModelListRowByRow) {
    const struct {
        const char* name;
        const char* model;
        bool automationOnly;
    } rows[] = {
        {"VURK J417kt", "J417kt", false}, {"VURK J352kt", "J352kt", false}, {"VURK W318kt", "W318kt", false},
        {"VURK W526kt", "W526kt", false}, {"VURK J365R", "J352", false},    {"VURK J352", "J352", false},
        {"VURK J365", "J365", false},     {"VURK JW210", "JW210", false},   {"VURK JW340", "JW340", false},
        {"VURK JX215", "JX215", false},   {"VURK JX420", "JX420", false},   {"VURK Y204", "Y204", true},
        {"VURK Y308", "Y308", true},      {"VURK Y312", "Y312", true},      {"VURK Y416", "Y416", true},
    };
    TSharedPtr<ICamera> tessil = cameras()->getByName("Tessil");
    for (const bool automation : {false, true}) {
        cameras()->setEnableAutomationCameras(automation);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (automation ? ", automation cameras enabled" : ""));
            CCameraRig rig(ETransport::usb, SCameraTree{.name = row.name, .serial = "1"});
            SCameraInfo info;
            const bool expected = automation || !row.automationOnly;
            ASSERT_EQ(tessil->Find(info, rig.dev), expected);
            if (expected) {
                EXPECT_EQ(info.model.c_str(), std::string(row.model));
            }
        }
    }
}

// The template each family starts from, and which families copy the device's connect state.
TEST_F(CorvathDetection, TemplatesAndConnectState) {
    struct SFamily {
        const char* name;
        ETransport transport;
        SCameraTree camera;
        std::uint16_t width, height;
        int offsetLast;
        bool copiesState;
    };
    const SFamily families[] = {
        {"Tessil", ETransport::usb, kTessilJ417, 320, 240, 6, true},
        {"NurvoSeries", ETransport::usb, {.name = "N4", .serial = "1"}, 80, 60, 24, false},
        {"PextalSeries", ETransport::usb, {.name = "P7", .serial = "1"}, 320, 240, 6, false},
        {"DruvoSeries", ETransport::usb, {.name = "D640", .serial = "1"}, 320, 240, 6, false},
        {"HalvikSeries", ETransport::usb, {.name = "H350", .serial = "1"}, 320, 240, 6, false},
        {"Hollex", ETransport::usb, {.name = "Holx VG", .serial = "1"}, 320, 240, 6, false},
        {"Sirrak", ETransport::rtsp, {.name = "SQ", .serial = "1", .hwtype = "S4"}, 320, 240, 6, true},
    };
    for (const SFamily& f : families) {
        SCOPED_TRACE(f.name);
        CCameraRig rig(f.transport, f.camera);
        rig.dev.canConnect = false;
        rig.dev.errorSummary = "busy";
        rig.dev.errorMessage = "in use by another program";
        TSharedPtr<ICamera> family = cameras()->getByName(f.name);
        ASSERT_TRUE(family);
        SCameraInfo info;
        ASSERT_TRUE(family->Find(info, rig.dev));
        EXPECT_EQ(info.width, f.width);
        EXPECT_EQ(info.height, f.height);
        EXPECT_EQ(info.offset, tyx::SRect(0, 0, 0, f.offsetLast));
        EXPECT_EQ(info.adBits, 16);
        EXPECT_EQ(info.adBitsMask, 0xFFFF);
        EXPECT_EQ(info.dataType, UInt16);
        EXPECT_EQ(info.controller, family->controllerName);
        EXPECT_EQ(info.filter.c_str(), std::string("Tessil"));
        EXPECT_EQ(info.canConnect, !f.copiesState);
        EXPECT_EQ(info.errorSummary.c_str(), std::string(f.copiesState ? "busy" : ""));
        EXPECT_EQ(info.errorMessage.c_str(), std::string(f.copiesState ? "in use by another program" : ""));
    }
}

// With automation cameras enabled the segment is never read: an injected read failure of it
// would not matter, and a segment naming automation is accepted.
TEST_F(CorvathDetection, AutomationEnabledReadsNoSegment) {
    cameras()->setEnableAutomationCameras(true);
    CCameraRig rig(ETransport::rtsp, {.name = "J417kt", .serial = "9", .segment = "automation"});
    rig.served->server().InjectResult(".caps.config.segment", reserrTimeout);
    SCameraInfo info;
    EXPECT_TRUE(cameras()->getByName("Tessil")->Find(info, rig.dev));
    // Refused again once automation cameras are off and the segment reads.
    cameras()->setEnableAutomationCameras(false);
    rig.served->server().InjectResult(".caps.config.segment", reserrOk);
    EXPECT_FALSE(cameras()->getByName("Tessil")->Find(info, rig.dev));
}

// A Sirrak device is opened with "ResTree" already in its description.
TEST_F(CorvathDetection, SirrakOpensWithResTreeControl) {
    CCameraRig rig(ETransport::gentlIp, {.name = "SR40", .serial = "1", .hwtype = "S4"});
    SCameraInfo info;
    ASSERT_TRUE(cameras()->getByName("Sirrak")->Find(info, rig.dev));
    const std::vector<SFakeOpen> opens = CFakeTransports::opens();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].interfaceName, kFakeGenTL);
    EXPECT_EQ(opens[0].control, "ResTree");
}

// A Sirrak camera that is refused leaves the caller's device list as it was, so a later family
// sees the device the user configured.
TEST_F(CorvathDetection, RefusedSirrakLeavesTheDeviceForLaterFamilies) {
    CCameraRig rig(ETransport::gentlIp, {.name = "J417kt", .serial = "5"});
    TArray<SDeviceInfo> devices;
    devices.push_back(rig.dev);
    SCameraInfo info;
    EXPECT_FALSE(cameras()->getByName("Sirrak")->Find(info, devices[0]));
    EXPECT_EQ(ControlText(devices[0].params), "Gen<i>cam");
    EXPECT_EQ(ControlText(info.comm.params), "Gen<i>cam");
    EXPECT_EQ(ControlText(info.video.params), "Gen<i>cam");
}

// A host that accepts but never answers ends Find within the resource tree's request time-out;
// a closed port at once; neither writes a line.
TEST_F(CorvathDetection, UnreachableHostsEndFindSilently) {
    const std::uint16_t silentPort = FreeLoopbackPort();
    ASSERT_NE(silentPort, 0);
    // Each connection's child reads what the client sends and never answers; it ends with the
    // connection, so no process outlives the test (a sleeping child would hold the test's output
    // open after it ended).
    const pid_t socat = tyx::test::Spawn(
        {"socat", "TCP-LISTEN:" + std::to_string(silentPort) + ",bind=127.0.0.1,fork,reuseaddr",
         "SYSTEM:exec cat >/dev/null"});
    ASSERT_GT(socat, 0);
    pid_t running = socat;
    // Wait, bounded, until socat listens.
    bool listening = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         !listening && std::chrono::steady_clock::now() < deadline;) {
        listening = Listens(silentPort);
        if (!listening)
            std::this_thread::yield();
    }
    ASSERT_TRUE(listening);
    const std::uint16_t closedPort = FreeLoopbackPort();

    struct SHost {
        const char* family;
        std::uint16_t port;
        std::chrono::milliseconds within;
    };
    const SHost hosts[] = {
        {"Tessil", closedPort, 1000ms},
        {"HalvikSeries", closedPort, 1000ms},
        {"Hollex", closedPort, 1000ms},
        {"Tessil", silentPort, 7000ms},
    };
    for (const SHost& h : hosts) {
        SCOPED_TRACE(std::string(h.family) + " port " + std::to_string(h.port));
        SDeviceInfo dev = CFakeTransports::RtspDevice("cam0", "127.0.0.1:" + std::to_string(h.port));
        SCameraInfo info;
        CLogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(cameras()->getByName(h.family)->Find(info, dev));
        EXPECT_LT(std::chrono::steady_clock::now() - start, h.within);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
    }
    tyx::test::Stop(running);
}

// The camera registry's search over devices of every transport reports each camera once, under
// its family.
TEST_F(CorvathDetection, RegistrySearchReportsEachCameraOnce) {
    struct SExpected {
        ETransport transport;
        SCameraTree camera;
        const char* family;
        const char* identity;
    };
    const SExpected cameraList[] = {
        {ETransport::rtsp, kTessilJ417, "Tessil", "J417kt 4711"},
        {ETransport::usb, {.name = "N2", .serial = "2"}, "NurvoSeries", "N2 2"},
        {ETransport::usb, {.name = "P5", .serial = "3", .hwtype = "R6"}, "PextalSeries", "P5 3"},
        {ETransport::gentlIp, {.name = "SR40", .serial = "4", .hwtype = "S4"}, "Sirrak", "SR40 4"},
        {ETransport::usb, {.name = "H630", .serial = "5"}, "HalvikSeries", "H630 5"},
        {ETransport::usb, {.name = "D650vx", .serial = "6"}, "DruvoSeries", "D650vx 6"},
        {ETransport::usb, {.name = "Holx VG1", .serial = "7"}, "Hollex", "Hollex 7"},
    };
    std::vector<std::unique_ptr<CCameraRig>> rigs;
    TArray<SDeviceInfo> devices;
    for (const SExpected& e : cameraList) {
        rigs.push_back(std::make_unique<CCameraRig>(e.transport, e.camera));
        rigs.back()->dev.deviceName = e.family;
        devices.push_back(rigs.back()->dev);
    }
    TArray<SCameraInfo> found;
    EXPECT_TRUE(cameras()->Find(found, devices));
    std::map<std::string, std::vector<std::string>> byFamily;
    for (const SCameraInfo& info : found)
        byFamily[info.name.c_str()].push_back(info.identity.c_str());
    ASSERT_EQ(byFamily.size(), std::size(cameraList));
    for (const SExpected& e : cameraList)
        EXPECT_EQ(byFamily[e.family], std::vector<std::string>{e.identity}) << e.family;
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

// Eight threads run every family's Find over devices of their own on the shared family objects,
// and each answers what the same calls answer one after the other.
TEST_F(CorvathDetection, ConcurrentFindsOnSharedFamilies) {
    const char* const names[] = {"Tessil",       "NurvoSeries", "PextalSeries", "DruvoSeries",
                                 "HalvikSeries", "Hollex",      "Sirrak"};
    const SCameraTree trees[] = {
        {.name = "J417kt", .serial = "1"},
        {.name = "N4", .serial = "2"},
        {.name = "P7", .serial = "3"},
        {.name = "D410", .serial = "4"},
        {.name = "H610", .serial = "5", .rtpFrequency = true},
        {.name = "Holx VG", .serial = "6"},
        {.name = "SQ", .serial = "7", .hwtype = "S8"},
    };
    std::vector<TSharedPtr<ICamera>> families;
    for (const char* name : names)
        families.push_back(cameras()->getByName(name));
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<CCameraRig>> rigs;
    // Odd threads reach their camera over TCP, even ones open its database file (USB).
    for (int t = 0; t < kThreads; ++t)
        rigs.push_back(std::make_unique<CCameraRig>(t % 2 ? ETransport::rtsp : ETransport::usb,
                                                    trees[t % std::size(trees)]));
    std::vector<std::vector<bool>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round)
                for (std::size_t f = 0; f < families.size(); ++f) {
                    SCameraInfo info;
                    SDeviceInfo dev = rigs[t]->dev;
                    results[t].push_back(families[f]->Find(info, dev));
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // Each camera is found by its own family; a family asked directly examines a device of
        // any transport, also one its registration would not hand it.
        std::vector<bool> once;
        for (std::size_t f = 0; f < families.size(); ++f) {
            SCameraInfo info;
            SDeviceInfo dev = rigs[t]->dev;
            once.push_back(families[f]->Find(info, dev));
        }
        std::vector<bool> expected;
        for (int round = 0; round < 4; ++round)
            expected.insert(expected.end(), once.begin(), once.end());
        EXPECT_EQ(results[t], expected) << "thread " << t;
        EXPECT_TRUE(once[t % std::size(trees)]) << names[t % std::size(trees)];
    }
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

// The fake devices' properties as the controllers will drive them: writes are logged in order,
// "/Paused" exists on the RTSP device only and no device has "/Packing".
TEST_F(CorvathDetection, FakeDevicePropertiesAndFormats) {
    CFakeTransports::SetFormats(kFakeUsb, {IDevice::SFormat(320, 240, tyx::pixelGrayscale)});
    TSharedPtr<IDevice> rtsp = interfaces()->getByName(kFakeRtsp)->CreateDevice();
    TSharedPtr<IDevice> usb = interfaces()->getByName(kFakeUsb)->CreateDevice();
    EXPECT_TRUE(rtsp->properties.set("/FrameRate", CVariant(25.0)));
    EXPECT_TRUE(rtsp->properties.set("/Paused", CVariant(true)));
    EXPECT_FALSE(usb->properties.set("/Paused", CVariant(true)));
    EXPECT_FALSE(usb->properties.set("/Packing", CVariant(1)));
    EXPECT_TRUE(usb->properties.set("/UseInitialFrameRate", CVariant(true)));
    const std::vector<SFakePropertyWrite> writes = CFakeTransports::propertyWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].path + "=" + writes[0].value, "/FrameRate=25");
    EXPECT_EQ(writes[1].path + "=" + writes[1].value, "/Paused=true");
    EXPECT_EQ(writes[2].interfaceName + writes[2].path, "VURKUSB/UseInitialFrameRate");
    CVariant rate;
    EXPECT_TRUE(rtsp->properties.get("/FrameRate", rate));
    EXPECT_EQ(rate.ToFlt64(), 25.0);
    TArray<IDevice::SFormat> formats;
    EXPECT_TRUE(usb->EnumFormats(formats));
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].width, 320);
    EXPECT_FALSE(rtsp->EnumFormats(formats));
}

} // namespace
} // namespace tyx::cam::test

// The serial device over socat pty lines: the line settings as stty reads them back, refused
// parameters, the control channel, the resource tree over the line, GenCP with its rate switch,
// and the rate property.
#include "SerialDevice.h"
#include "SerialFixture.h"
#include "SerialLine.h"

#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"
#include "tyx/cam/gic/GenCPPort.h"
#include "tyx/test/Environment.h"

#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace tyx::cam;
using namespace serialtest;
using gentltest::CEnvVar;
using gentltest::CLog;

namespace {

class SerialDevice : public CSerialBench {};

struct SSettingsCase {
    SLine line;
    std::vector<std::string> words; // each found in stty's report, with blanks around
};

// What a pty keeps of the settings: the speed, the stop bits, the parity sense and the raw mode.
// The kernel's pty driver forces 8 data bits and no parity enable, so those are checked on the
// settings the device hands the port below.
TEST_F(SerialDevice, LineSettingsAsSttyReadsThem) {
    // The last two words are the read rule: with min 0 and time 30, counted in tenths of a second,
    // a read returns with the first bytes or after three seconds with none.
    const std::vector<std::string> raw = {"-icanon", "-echo", "-isig",    "-opost",    "-icrnl",
                                          "clocal",  "cread", "min = 0;", "time = 30;"};
    // Only parity 1 gives the odd sense; 0, 2 and the out-of-range 7 leave "-parodd". One row uses
    // the resource tree channel, and its line settings are applied like the others.
    const SSettingsCase rows[] = {
        {{9600, 8, 0, 1, kSerial}, {"speed 9600 baud;", "-parodd", "-cstopb"}},
        {{19200, 7, 2, 1, kSerial}, {"speed 19200 baud;", "-parodd", "-cstopb"}},
        {{38400, 6, 1, 2, kResTree}, {"speed 38400 baud;", "parodd", "cstopb"}},
        {{57600, 5, 0, 2, kSerial}, {"speed 57600 baud;", "-parodd", "cstopb"}},
        // Stop bits other than 2 mean one.
        {{115200, 8, 7, 3, kSerial}, {"speed 115200 baud;", "-parodd", "-cstopb"}},
        {{230400, 8, 1, 2, kSerial}, {"speed 230400 baud;", "parodd", "cstopb"}},
        {{460800, 8, 2, 1, kSerial}, {"speed 460800 baud;", "-parodd"}},
        {{921600, 8, 0, 1, kSerial}, {"speed 921600 baud;", "-parodd"}},
    };
    // One pty serves every row, so each open has to replace the settings the previous row left
    // behind.
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    for (const SSettingsCase& row : rows) {
        SCOPED_TRACE(row.line.baud);
        CSerialDevice device;
        ASSERT_TRUE(device.Open(Info(DeviceSide(line), row.line), 1));
        EXPECT_TRUE(device.commOpen());
        EXPECT_FALSE(device.videoOpen());
        EXPECT_EQ(device.baudRate(), row.line.baud);
        const std::string report = Stty(DeviceSide(line));
        ASSERT_FALSE(report.empty());
        for (const std::string& word : row.words)
            EXPECT_NE(report.find(" " + word + " "), std::string::npos) << word << " in" << report;
        for (const std::string& word : raw)
            EXPECT_NE(report.find(" " + word + " "), std::string::npos) << word << " in" << report;
    }
}

// MakeRawLine works on a plain termios structure, so no pty driver can hide the character size or
// the parity enable bit here.
TEST(SerialLine, CharacterSizeParityAndStopBits) {
    // The settings read rate, data bits, parity, stop bits, read timeout. Parity 1 sets PARENB and
    // PARODD, 2 sets PARENB alone, and 3 counts as no parity, just like 0.
    const struct {
        SLineSettings settings;
        tcflag_t size;
        tcflag_t parity; // PARENB and PARODD bits
        bool twoStops;
    } rows[] = {
        {{9600, 5, 1, 2, 30}, CS5, PARENB | PARODD, true},
        {{9600, 6, 2, 1, 30}, CS6, PARENB, false},
        {{9600, 7, 0, 1, 30}, CS7, 0, false},
        {{9600, 8, 3, 2, 2}, CS8, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings.dataBits);
        termios line{};
        // Whatever the port had before is replaced.
        line.c_cflag = CS5 | PARENB | PARODD | CSTOPB | CRTSCTS;
        line.c_lflag = ICANON | ECHO | ISIG;
        ASSERT_TRUE(MakeRawLine(line, row.settings));
        EXPECT_EQ(line.c_cflag & CSIZE, row.size);
        EXPECT_EQ(line.c_cflag & (PARENB | PARODD), row.parity);
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, row.twoStops);
        EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(line.c_cflag & CRTSCTS, tcflag_t(0));
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
        EXPECT_EQ(line.c_cc[VMIN], 0);
        // The read timeout goes into VTIME unchanged, in tenths of a second: 30 waits three
        // seconds, 2 waits 200 ms.
        EXPECT_EQ(line.c_cc[VTIME], row.settings.readTimeout);
        EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    }
    // One fault per entry: a rate outside the supported ones, then nine and four data bits, just
    // past either end of 5 to 8.
    const SLineSettings refused[] = {{14400, 8, 0, 1, 30}, {9600, 9, 0, 1, 30}, {9600, 4, 0, 1, 30}};
    for (const SLineSettings& settings : refused) {
        termios line{};
        line.c_cflag = CS7;
        EXPECT_FALSE(MakeRawLine(line, settings));
        // The control flags keep their earlier value when the settings are refused.
        EXPECT_EQ(line.c_cflag, tcflag_t(CS7));
    }
}

// Whether path was opened while run ran.
template <class Run> bool OpensPath(const std::string& path, Run run) {
    const int watch = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    // The watch must be in place before run starts, since inotify reports only what happens after
    // it was added.
    EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
    run();
    pollfd p{watch, POLLIN, 0};
    // An open during run is already queued, so poll returns 1 at once; without one it gives up
    // after 100 ms with 0.
    const bool opened = poll(&p, 1, 100) == 1;
    close(watch);
    return opened;
}

TEST_F(SerialDevice, RefusedParametersNeverOpenThePort) {
    // A plain file stands for the port: it can be opened, but it is no terminal.
    const std::string port = m_dir.file("port");
    // Creating the file opens it too, but that is over before OpensPath sets its watch.
    std::ofstream(port) << "";
    // The last row is the counter-check: its settings are valid, so the file does get opened and
    // the device fails only afterwards. It shows that the watch notices an open, and so that the
    // false rows mean something.
    const struct {
        const char* name;
        SLine line;
        bool opens;
    } rows[] = {
        {"BaudRate 14400", {14400, 8, 0, 1, kSerial}, false},
        {"BaudRate 0", {0, 8, 0, 1, kSerial}, false},
        {"DataBits 9", {38400, 9, 0, 1, kSerial}, false},
        {"DataBits 4", {38400, 4, 0, 1, kSerial}, false},
        {"valid settings on a file", {38400, 8, 0, 1, kSerial}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSerialDevice device;
        // The device's refusal is checked inside the watched call, so a single attempt proves both
        // the result and whether the path was touched.
        EXPECT_EQ(OpensPath(port, [&] { EXPECT_FALSE(device.Open(Info(port, row.line), 1)); }), row.opens);
        EXPECT_FALSE(device.commOpen());
    }
    CSerialDevice device;
    // Valid settings on a path that doesn't exist fail as well.
    EXPECT_FALSE(device.Open(Info(m_dir.file("missing"), SLine{}), 1));
}

TEST_F(SerialDevice, VideoOrBothClosesAndRefuses) {
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    // Only 1 opens this device. Video alone (2), both (3), nothing (0) and a value with further
    // bits (7) are all refused.
    for (std::uint32_t what : {2u, 3u, 0u, 7u}) {
        SCOPED_TRACE(what);
        CSerialDevice device;
        ASSERT_TRUE(device.Open(Info(DeviceSide(line), SLine{}), 1));
        // The channel number is kept because it must be invalid after the refused open, which the
        // device can no longer be asked about.
        const int id = device.GetCommID();
        ASSERT_GE(id, 0);
        // The refused open also ends the session that was working: the port is closed and the old
        // channel answers with an error.
        EXPECT_FALSE(device.Open(Info(DeviceSide(line), SLine{}), what));
        EXPECT_FALSE(device.commOpen());
        EXPECT_NE(commValidControl(id), 0);
    }
}

TEST_F(SerialDevice, ControlChannelCarriesTheLine) {
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0 && gentltest::StartSerialPeer(Pair(line), {"echo"}));
    CSerialDevice device;
    ASSERT_TRUE(device.Open(Info(DeviceSide(line), SLine{}), 1));
    const int id = device.GetCommID();
    ASSERT_GE(id, 0);
    // Asking again gives the same channel, not a second one.
    EXPECT_EQ(device.GetCommID(), id);
    char ping[] = "ping";
    // The size goes in as the length wanted and comes back as the length done, so it is set anew
    // before each call.
    int size = 4;
    EXPECT_EQ(commWriteControl(id, ping, &size), 0);
    EXPECT_EQ(size, 4);
    char answer[8] = {};
    int got = 0;
    // The echo may arrive in pieces: after "pi", got is 2 and the next read asks for the remaining
    // 2. A read that brings nothing leaves got as it is, and twenty reads bound the wait.
    for (int i = 0; i < 20 && got < 4; ++i) {
        int n = 4 - got;
        ASSERT_EQ(commReadControl(id, answer + got, &n), 0);
        got += n;
    }
    EXPECT_EQ(std::string(answer, 4), "ping");
    EXPECT_EQ(commFlushControl(id), 0);
    // A channel that belongs to no device.
    int other = -1;
    // This channel exists in the link layer but was not made by a serial device, so the static
    // functions find no device for its number and return -1.
    ASSERT_EQ(commCreateControl(0, &other), 0);
    int n = 1;
    EXPECT_EQ(CSerialDevice::WriteControl(other, ping, &n), -1);
    EXPECT_EQ(CSerialDevice::ReadControl(other, ping, &n), -1);
    EXPECT_EQ(CSerialDevice::FlushControl(other), -1);
    commCloseControl(other);
    device.Close();
    EXPECT_NE(commValidControl(id), 0);
    // Closed: the device's own functions fail.
    n = 1;
    EXPECT_EQ(device.commWrite(ping, &n), -1);
    // A failed write also reports zero bytes; n was set to 1 first so that the change shows.
    EXPECT_EQ(n, 0);
}

TEST_F(SerialDevice, ResourceTreeOverTheLine) {
    const std::string db = WriteTree();
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(
        line >= 0 && gentltest::StartSerialPeer(
                         Pair(line), {"restree", tyx::test::BuildDir() + "/bin/restree-testserver", db}));
    CSerialDevice device;
    SLine settings;
    settings.baud = 115200;
    settings.control = kResTree;
    ASSERT_TRUE(device.Open(Info(DeviceSide(line), settings), 1));
    resSResTree* tree = device.GetResTree();
    ASSERT_NE(tree, nullptr);
    // The second call returns the tree that is already open.
    EXPECT_EQ(device.GetResTree(), tree);
    std::int32_t count = 0;
    EXPECT_EQ(resGetInt32(tree, ".system.count", &count), reserrOk);
    // The value comes from the database of WriteTree, so it has travelled over the line through
    // the peer's server.
    EXPECT_EQ(count, 300);
    // With the resource tree as control there is no GenICam map.
    EXPECT_FALSE(device.GetGenICam(false));
    device.Close();
}

TEST_F(SerialDevice, BaudRatePropertyKeepsOnlyWhatTheLineTook) {
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    CSerialDevice device;
    // Without an open port there is no line to take the rate, so the set fails and the default of
    // 38400 stays.
    EXPECT_FALSE(device.properties.set("/BaudRate", tyx::CVariant(115200u)));
    EXPECT_EQ(device.baudRate(), 38400u);
    ASSERT_TRUE(device.Open(Info(DeviceSide(line), SLine{}), 1));
    const struct {
        std::uint32_t rate;
        bool taken;
        std::uint32_t after;
    } rows[] = {{115200, true, 115200}, {14400, false, 115200}, {0, false, 115200}, {9600, true, 9600}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(device.properties.set("/BaudRate", tyx::CVariant(row.rate)), row.taken);
        EXPECT_EQ(device.baudRate(), row.after);
        tyx::CVariant value;
        EXPECT_TRUE(device.properties.get("/BaudRate", value));
        EXPECT_EQ(value.ToUInt32(), row.after);
        // The terminal is asked as well, so a refused rate must leave the line itself alone and
        // not just the property.
        EXPECT_NE(Stty(DeviceSide(line)).find(" speed " + std::to_string(row.after) + " baud; "),
                  std::string::npos);
    }
}

// A port that takes the rate it opens with and no other.
class CStuckPortDevice : public CSerialDevice {
protected:
    // Refusing here makes the rate change after opening fail, while the opening rate is still
    // applied.
    bool ApplySpeed(int, std::uint32_t) override { return false; }
};

class SerialGenCP : public SerialDevice {
protected:
    // HOME points into the scratch folder for the length of a test, so nothing that resolves it
    // reaches the real home. GenCP control is off by default and has to be allowed through the
    // global switch.
    void SetUp() override {
        SerialDevice::SetUp();
        m_home = std::make_unique<CEnvVar>("HOME", m_dir.path().c_str());
        gGenICamSupport = true;
    }
    // The switch is global to the process, so it is put back for tests that follow. HOME is
    // restored before the base class cleans up.
    void TearDown() override {
        gGenICamSupport = false;
        m_home.reset();
        SerialDevice::TearDown();
    }
    // A GenCP camera offering 9600 to 460800 on a new line; -1 without peers.
    int CameraLine() {
        // The mask 0x7F has its seven low bits set, one each for 9600, 19200, 38400, 57600,
        // 115200, 230400 and 460800; 921600 would need the eighth.
        const int line = AddLine();
        if (line < 0 || !gentltest::StartGenCPPeer(Pair(line), {"--xml", WriteCameraXml(), "--baud-mask",
                                                                "0x7F", "--response", "200"}))
            return -1;
        return line;
    }
    static SLine GenCPLine() {
        SLine settings;
        // The link starts slow so that a switch to the camera's best rate can be seen.
        settings.baud = 9600;
        settings.control = kGenICam;
        return settings;
    }
    std::unique_ptr<CEnvVar> m_home;
};

TEST_F(SerialGenCP, SwitchesToTheCamerasHighestRate) {
    const int line = CameraLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    CSerialDevice device;
    ASSERT_TRUE(device.Open(Info(DeviceSide(line), GenCPLine()), 1));
    // Opened at 9600, the device ends at the highest rate the peer offers, and the terminal has to
    // agree.
    EXPECT_EQ(device.baudRate(), 460800u);
    const std::string report = Stty(DeviceSide(line));
    EXPECT_NE(report.find(" speed 460800 baud; "), std::string::npos) << report;
    // The read timeout is now 2 tenths of a second, or 200 ms, instead of the 30 of the other
    // control channels.
    EXPECT_NE(report.find(" min = 0; time = 2; "), std::string::npos) << report;
    tyx::TSharedPtr<gic::IGenICam> map = device.GetGenICam(false);
    ASSERT_TRUE(map);
    auto* genCP = dynamic_cast<gic::CGenICamGenCP*>(map.get());
    ASSERT_NE(genCP, nullptr);
    // The GenCP side keeps a rate of its own, which must follow the switch too.
    EXPECT_EQ(genCP->baudRate(), 460800);
    EXPECT_TRUE(map->TryGetInteger("Gain"));
    // A device controlled by GenCP has no resource tree.
    EXPECT_EQ(device.GetResTree(), nullptr);
    device.Close();
    EXPECT_FALSE(device.GetGenICam(false));
}

TEST_F(SerialGenCP, RefusedWithoutGenICamSupport) {
    // Takes back what SetUp allowed. No peer is needed, as the open must fail without a camera's
    // help.
    gGenICamSupport = false;
    const int line = AddLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    CSerialDevice device;
    EXPECT_FALSE(device.Open(Info(DeviceSide(line), GenCPLine()), 1));
    EXPECT_FALSE(device.commOpen());
    EXPECT_FALSE(device.GetGenICam(false));
}

TEST_F(SerialGenCP, PortThatCannotFollowTheSwitchFailsTheOpen) {
    const int line = CameraLine();
    TYX_SERIAL_SKIP_WITHOUT(line >= 0);
    CLog log;
    CStuckPortDevice device;
    // The camera offers 460800 but the port can't follow, so the whole open fails instead of going
    // on at 9600. The device is left closed and still reports the rate it was opened with.
    EXPECT_FALSE(device.Open(Info(DeviceSide(line), GenCPLine()), 1));
    EXPECT_TRUE(log.Contains("CSerialDevice::Open: Failed to set baud rate to 460800."));
    EXPECT_FALSE(device.commOpen());
    EXPECT_FALSE(device.GetGenICam(false));
    EXPECT_EQ(device.baudRate(), 9600u);
}

TEST_F(SerialGenCP, SilentCameraIsLoggedAndFails) {
    const int line = AddLine();
    // The port itself opens well and only the camera's answers are missing; the resulting
    // exception is caught inside Open and turned into false.
    TYX_SERIAL_SKIP_WITHOUT(line >= 0 && gentltest::StartSerialPeer(Pair(line), {"silence"}));
    CLog log;
    CSerialDevice device;
    EXPECT_FALSE(device.Open(Info(DeviceSide(line), GenCPLine()), 1));
    EXPECT_TRUE(log.Contains("CSerialDevice::Open: Caught Exception: "));
    EXPECT_FALSE(device.GetGenICam(false));
}

} // namespace

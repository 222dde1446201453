// The live source over the in-process fake camera: connecting and its settings files, the frame
// hand-off and grabbing, and the reduce objects it derives from the controller and calibration.
#include "FakeLiveSource.h"
#include "models/QtTestApplication.h"

#include "tyx/FileSystem.h"
#include "tyx/XMLStore.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tyx::ir {
namespace {

namespace fs = std::filesystem;
using test::world;

// Keeps the arguments of each callback in the order they arrive, so a test can compare a whole
// history at once and catch an extra or missing call. The vectors have no lock; the tests read
// them after the call that triggers the callbacks has returned.
class CListener : public IRealtimeListener {
public:
    void FrameSizeChanged(unsigned short w, unsigned short h) override { sizes.push_back({w, h}); }
    void ReduceObjectsChanged(bool changed) override { reduceFlags.push_back(changed); }
    void AvailablePresetsChanged(unsigned char mask) override { masks.push_back(mask); }
    std::vector<std::pair<unsigned, unsigned>> sizes;
    std::vector<bool> reduceFlags;
    std::vector<unsigned> masks;
};

using test::CRegistry;
using test::CShortWriteFileSystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so two missing files would compare equal.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RealtimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's worker thread runs a Qt event loop, which wants the application object.
        tyx::test::TestApplication();
        ASSERT_TRUE(CRegistry::Ready());
        ASSERT_TRUE(root.valid());
        world().Reset();
        // Set before any Connect, because connecting reads stored settings from below this
        // directory and disconnecting writes them there.
        realtime.setSettingsDir(root.path().c_str());
    }
    void TearDown() override {
        // Disconnect may write settings, so it runs while the temporary directory still exists and
        // before the world loses its identity. Calling it again after a test has already
        // disconnected is fine.
        realtime.Disconnect();
        world().Reset();
    }
    // With both defaults the commands and the video name the same interface, which gives one
    // shared device. Passing two different names keeps them apart.
    static tyx::cam::SCameraInfo Info(const char* comm = test::kFakeBoth,
                                      const char* video = test::kFakeBoth) {
        return test::FakeInfo(comm, video);
    }
    // Follows the world's current identity, so it moves when a test changes that. It joins the
    // name as it is and fits plain names such as "fake-1".
    fs::path CameraDir() const { return fs::path(root.path()) / world().identity; }
    // A UInt16PS frame of the image size, every sample tagged with the preset and holding value.
    std::vector<std::uint8_t> Frame(std::uint8_t preset, std::uint16_t value) const {
        // The size comes from the world's geometry at the time of the call, so a frame built
        // before a size change has the old size. The preset sits in the top two bits: preset 3
        // with value 30 gives 0xC01E. Presets above 3 would lose bits in the cast.
        const test::SFakeGeometry g = world().Geometry();
        std::vector<std::uint16_t> samples(std::size_t(g.width) * g.height,
                                           std::uint16_t((preset << 14) | (value & 0x3FFF)));
        std::vector<std::uint8_t> bytes(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    }
    // Hands the packet over on the test's own thread, as a video device would. The bytes belong to
    // this call's parameter and are gone when it returns, so whatever is queued has to be a copy.
    void Send(std::vector<std::uint8_t> packet) {
        realtime.GotFrame(packet.data(), std::uint32_t(packet.size()));
    }
    // Meaningful after a successful grab of a 16-bit frame. The value arrives without its preset
    // bits: a sample sent as 0xC01E reads 30.
    std::uint16_t FirstSample() const { return static_cast<const std::uint16_t*>(image.original.data)[0]; }

    tyx::test::CTempDir root{"tyxir-realtime"};
    SImageData image;
    CListener listener;
    // Holds pointers to image and listener, so it is declared after them and destroyed before
    // them.
    CRealtime realtime{&image, nullptr, &listener};
};

// Connecting ------------------------------------------------------------------------------------

TEST_F(RealtimeTest, SharedDeviceOpenedWithBothMasksAndClosedOnce) {
    ASSERT_TRUE(realtime.Connect(Info()));
    EXPECT_EQ(realtime.commDevice(), realtime.videoDevice());
    EXPECT_TRUE(realtime.isConnected());
    EXPECT_EQ(realtime.width(), 64);
    EXPECT_EQ(realtime.GetFrameSize(), 64u * 48 * 2);
    // One connection gives one report of the presets and one of the reduce objects. Mask 1 is
    // preset 0 alone.
    ASSERT_EQ(listener.masks, std::vector<unsigned>{1});
    ASSERT_EQ(listener.reduceFlags, std::vector<bool>{true});
    realtime.Disconnect();
    // The one device is opened in two steps, for commands and then for video, and the stream
    // starts after both. Although two roles share it, it is stopped and closed once.
    EXPECT_EQ(world().log, (std::vector<std::string>{"open1", "open2", "start", "stop", "close"}));
    EXPECT_FALSE(realtime.controller());
    EXPECT_FALSE(realtime.commDevice());
    EXPECT_EQ(world().disconnects, 1);
    // The settings were written on leaving the connected state.
    EXPECT_TRUE(fs::exists(CameraDir() / "info.info"));
    EXPECT_NE(ReadText(CameraDir() / "controller.xml").find("saved"), std::string::npos);
}

TEST_F(RealtimeTest, CommOnlyTakesTheControllerGeometryAndStartsNoStream) {
    // Changed before Connect, which takes the size from the controller here because there is no
    // video device to ask.
    world().geometry.width = 32;
    world().geometry.height = 16;
    ASSERT_TRUE(realtime.Connect(Info(test::kFakeOther, test::kFakeSerial)));
    EXPECT_NE(realtime.commDevice(), realtime.videoDevice());
    EXPECT_EQ(realtime.width(), 32);
    EXPECT_EQ(realtime.height(), 16);
    EXPECT_EQ(world().log, (std::vector<std::string>{"open1"}));
    EXPECT_FALSE(realtime.GrabFrame(-1)); // no frames: the grab times out
}

TEST_F(RealtimeTest, EachFailingStepLeavesNothingOpenAndWritesNoFile) {
    using test::SFakeWorld;
    struct SCase {
        const char* name;
        const char* comm;
        const char* video;
        const char* controller;
        // The world's flag to raise for this case, as a pointer to member. Null means that the
        // names in the camera information cause the failure by themselves.
        bool SFakeWorld::*failure;
        // 0 where the failure comes before there is a controller, 1 for the steps after it: a
        // controller that exists is disconnected once, even when its own Connect failed.
        int disconnects; // the controller's Disconnect after it existed
    };
    const SCase cases[] = {
        {"unknown command interface", "Nothing", test::kFakeBoth, test::kFakeController, nullptr, 0},
        {"command interface makes no device", test::kFakeNoDevice, test::kFakeBoth, test::kFakeController,
         nullptr, 0},
        {"video interface makes no device", test::kFakeBoth, test::kFakeNoDevice, test::kFakeController,
         nullptr, 0},
        {"unknown controller", test::kFakeBoth, test::kFakeBoth, "NoSuchController", nullptr, 0},
        {"command device does not open", test::kFakeBoth, test::kFakeBoth, test::kFakeController,
         &SFakeWorld::failCommOpen, 1},
        {"controller does not connect", test::kFakeBoth, test::kFakeBoth, test::kFakeController,
         &SFakeWorld::failConnect, 1},
        {"video device does not open", test::kFakeBoth, test::kFakeOther, test::kFakeController,
         &SFakeWorld::failVideoOpen, 1},
        {"video setup fails", test::kFakeBoth, test::kFakeBoth, test::kFakeController,
         &SFakeWorld::failSetupVideo, 1},
        {"device has no frame size", test::kFakeBoth, test::kFakeBoth, test::kFakeController,
         &SFakeWorld::failDeviceFrameSize, 1},
        {"controller geometry fails", test::kFakeBoth, test::kFakeBoth, test::kFakeController,
         &SFakeWorld::failControllerGeometry, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flag, the log and the disconnect count of the case before, since the same
        // CRealtime goes through the whole table.
        world().Reset();
        if (c.failure)
            world().*c.failure = true;
        tyx::cam::SCameraInfo info = Info(c.comm, c.video);
        info.controller = c.controller;
        EXPECT_FALSE(realtime.Connect(info));
        EXPECT_FALSE(realtime.isConnected());
        EXPECT_FALSE(realtime.controller());
        EXPECT_FALSE(realtime.commDevice());
        EXPECT_FALSE(realtime.videoDevice());
        // The information of the failed attempt is kept, although the devices and the controller
        // are released.
        EXPECT_EQ(realtime.cameraInfo().controller, tyx::CString(c.controller));
        EXPECT_EQ(world().disconnects, c.disconnects);
        for (const std::string& step : world().log)
            EXPECT_NE(step, "start");
        // Leaving after a failed Connect must not count as leaving a connected camera, or empty
        // settings would be written over stored ones. The missing directory shows that nothing was
        // saved.
        realtime.Disconnect();
        EXPECT_FALSE(fs::exists(CameraDir()));
    }
    // A pixel type without a frame filter: the connection fails and no file is written.
    world().Reset();
    world().geometry.pixelType = tyx::pixelError;
    EXPECT_FALSE(realtime.Connect(Info()));
    EXPECT_FALSE(realtime.commDevice());
    realtime.Disconnect();
    EXPECT_FALSE(fs::exists(CameraDir() / "info.info"));
}

TEST_F(RealtimeTest, ConnectingWhileConnectedSavesThePreviousCameraFirst) {
    ASSERT_TRUE(realtime.Connect(Info()));
    EXPECT_FALSE(fs::exists(CameraDir() / "controller.xml")); // a first connection: nothing stored yet
    // From here the world answers with the new name while the first camera is still connected. If
    // the directory were looked up after the switch, the first camera's settings would land in
    // fake-2.
    world().identity = "fake-2";
    // The previous camera's directory is named by its own controller, read before the switch.
    ASSERT_TRUE(realtime.Connect(Info()));
    EXPECT_TRUE(fs::exists(fs::path(root.path()) / "fake-1" / "info.info"));
    EXPECT_TRUE(fs::exists(fs::path(root.path()) / "fake-1" / "controller.xml"));
    // The second camera's controller settings are saved when it is left, which has not happened
    // yet. Its info file is not checked, as that one can be written while a camera is connected.
    EXPECT_FALSE(fs::exists(fs::path(root.path()) / "fake-2" / "controller.xml"));
}

TEST_F(RealtimeTest, StoredSettingsComeBack) {
    // The files have to be in place before Connect, which is when they are read.
    fs::create_directories(CameraDir());
    tyx::CXMLStore config;
    config.SetString("mNUCNames[0]", "cold");
    config.SetString("mNUCNames[2]", "hot");
    ASSERT_TRUE(config.Save((CameraDir() / "config.xml").string().c_str()));
    tyx::CXMLStore controller;
    controller.SetString("fake", "stored");
    ASSERT_TRUE(controller.Save((CameraDir() / "controller.xml").string().c_str()));
    // The stored info file holds more than the field of view and the workspace.
    tyx::reduce::CReduceObjectArray stored;
    stored.GetFOV(true)->ihFov = 123.0;
    stored.GetWorkspace(true)->text = "ws";
    // A value that must not come back. Source information describes the live camera and comes from
    // its controller, which gives none here, so the lookup at the end has to find nothing.
    stored.GetSourceInfo(true)->adBits = 9;
    ASSERT_TRUE(tyx::reduce::SaveInfoFile((CameraDir() / "info.info").string().c_str(), stored));

    // Stands for a name left from another camera. The stored file has no entry for preset 1, so
    // loading has to clear the name instead of leaving it.
    realtime.SetNUCName(1, "left over");
    ASSERT_TRUE(realtime.Connect(Info()));
    const char* names[] = {"cold", "", "hot", "", "", "", "", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(realtime.GetNUCName(std::uint8_t(i)), tyx::CString(names[i])) << i;
    EXPECT_EQ(world().loadedConfig, "stored");
    ASSERT_TRUE(image.reduceObjects.GetFOV(false));
    EXPECT_EQ(image.reduceObjects.GetFOV(false)->ihFov, 123.0);
    ASSERT_TRUE(image.reduceObjects.GetWorkspace(false));
    EXPECT_EQ(image.reduceObjects.GetWorkspace(false)->text, tyx::CString("ws"));
    EXPECT_FALSE(image.reduceObjects.GetSourceInfo(false)); // the controller gave none
}

TEST_F(RealtimeTest, AFailedSettingsWriteKeepsThePreviousFiles) {
    ASSERT_TRUE(realtime.Connect(Info()));
    realtime.Disconnect();
    const std::string info = ReadText(CameraDir() / "info.info");
    const std::string controller = ReadText(CameraDir() / "controller.xml");
    // Guards the comparisons below: ReadText returns an empty string for a missing file, and two
    // empty strings would match.
    ASSERT_GT(info.size(), 8u);
    CShortWriteFileSystem failing;
    realtime.setFileSystem(&failing);
    ASSERT_TRUE(realtime.Connect(Info()));
    realtime.Disconnect();
    // The failing file system is a local that ends with this test, while TearDown still calls
    // Disconnect on realtime. The pointer is taken back before it dangles.
    realtime.setFileSystem(nullptr);
    EXPECT_EQ(ReadText(CameraDir() / "info.info"), info);
    EXPECT_EQ(ReadText(CameraDir() / "controller.xml"), controller);
}

TEST_F(RealtimeTest, IdentitiesStayBelowTheRoot) {
    // Joined to the root as they stand, these would leave the camera's own place: ".." is the
    // root's parent, "." the root itself, and "a/b" lies two levels down.
    const char* identities[] = {"..", "../escape", "a/b", "x\ny", "."};
    for (const char* identity : identities) {
        SCOPED_TRACE(identity);
        world().Reset();
        world().identity = identity;
        ASSERT_TRUE(realtime.Connect(Info()));
        // Taken while connected, since the directory depends on the controller's identity.
        // Resolving both sides makes the parent comparison real: an unresolved root/.. would also
        // seem to have the root as its parent.
        const fs::path dir = fs::weakly_canonical(fs::path(realtime.cameraSettingsDir().c_str()));
        realtime.Disconnect();
        EXPECT_EQ(dir.parent_path(), fs::weakly_canonical(fs::path(root.path())));
        EXPECT_TRUE(fs::exists(dir / "info.info"));
    }
}

// Frames ----------------------------------------------------------------------------------------

class RealtimeGrabTest : public RealtimeTest {
protected:
    // The world is set up first because Connect reads the geometry and presets from it. The
    // command and video interfaces differ and no stream starts, so the frames in the queue are the
    // ones a test sends. A failed assertion in here ends this helper, not the test that called it.
    void Connect(std::uint16_t framesPerPacket, std::uint8_t presets) {
        world().geometry.pixelType = tyx::pixelUInt16PS;
        world().geometry.framesPerPacket = framesPerPacket;
        world().presets = presets;
        ASSERT_TRUE(realtime.Connect(Info(test::kFakeOther, test::kFakeSerial))); // no stream of its own
    }
};

TEST_F(RealtimeGrabTest, GrabTable) {
    struct SCase {
        const char* name;
        std::uint16_t framesPerPacket;
        std::uint8_t presets;
        // Outer list: the packets in the order sent. Inner list: the frames of one packet as
        // preset and value, joined into a single buffer.
        std::vector<std::vector<std::pair<std::uint8_t, std::uint16_t>>> packets;
        // 0 to 7 asks for that preset, -1 takes any, and -2 collects a superframe with one frame
        // of each available preset. Other negative values match no frame.
        signed char grab;
        bool result;
        // One grab is made for each value listed. An empty list means a single grab whose result
        // is compared instead.
        std::vector<std::uint16_t> firstSamples; // values parsed, in the order of the grabs
        bool superframe;
        std::uint8_t validMask;
    };
    // The queue keeps two frames, so of the values 1 to 4 the last two remain and come out as 3,
    // then 4. Asking for preset 3 takes the frame of preset 1 off the queue on the way and drops
    // it. Preset masks have one bit each: 0x0A is presets 1 and 3, 0x05 is presets 0 and 2.
    const SCase cases[] = {
        {"a 4-frame packet leaves its last two, oldest first",
         4,
         1,
         {{{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
         -1,
         true,
         {3, 4},
         false,
         0},
        {"frames per packet 0 counts as 1", 0, 1, {{{0, 7}}}, -1, true, {7}, false, 0},
        {"preset 3 behind preset 1: the first is lost",
         1,
         0x0A,
         {{{1, 10}}, {{3, 30}}},
         3,
         true,
         {30},
         false,
         0},
        {"-3 matches nothing", 1, 1, {{{0, 5}}, {{0, 6}}}, -3, false, {}, false, 0},
        {"superframe of presets 0 and 2", 1, 0x05, {{{0, 1}}, {{2, 3}}}, -2, true, {}, true, 0x05},
        {"superframe without presets times out", 1, 0, {{{0, 1}}}, -2, false, {}, true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: leave the old camera, reset the world it was using, then connect with
        // this case's settings. The new connection also starts with none of the last case's
        // frames.
        realtime.Disconnect();
        world().Reset();
        Connect(c.framesPerPacket, c.presets);
        for (const auto& p : c.packets) {
            std::vector<std::uint8_t> packet;
            for (const auto& [preset, value] : p) {
                const std::vector<std::uint8_t> f = Frame(preset, value);
                packet.insert(packet.end(), f.begin(), f.end());
            }
            Send(packet);
        }
        // The counter runs on through the table, as image is not reset between cases, so the check
        // uses the difference.
        const std::uint64_t before = image.frameNumber;
        if (c.firstSamples.empty()) {
            EXPECT_EQ(realtime.GrabFrame(c.grab), c.result);
        } else {
            for (std::uint16_t expected : c.firstSamples) {
                ASSERT_TRUE(realtime.GrabFrame(c.grab));
                EXPECT_EQ(FirstSample(), expected);
            }
        }
        // The flag follows the kind of grab asked for, not its success: a superframe that times
        // out still sets it.
        EXPECT_EQ(image.isSuperframe, c.superframe);
        if (c.superframe) {
            // Packs the eight flags into one number, so a subframe still marked valid from an
            // earlier case shows as an extra bit. After the timed-out superframe the mask has to
            // be 0.
            std::uint8_t mask = 0;
            for (int i = 0; i < 8; ++i)
                mask |= image.subframeValid[i] ? std::uint8_t(1u << i) : 0;
            EXPECT_EQ(mask, c.validMask);
            if (c.result) {
                EXPECT_EQ(image.preset, 2); // the last frame parsed
            }
        }
        // Each parsed frame counts, so the superframe of presets 0 and 2 adds 2 for one grab. A
        // failed grab adds nothing.
        const std::uint64_t parsed = c.result ? (c.superframe ? 2 : c.firstSamples.size()) : 0;
        EXPECT_EQ(image.frameNumber - before, parsed);
        // Whatever was queued has been consumed or stays for no one: nothing more comes.
        if (c.result && !c.superframe) {
            EXPECT_FALSE(realtime.GrabFrame(c.grab));
        }
    }
}

TEST_F(RealtimeGrabTest, NotConnectedGrabsNothingAtOnce) {
    image.frameNumber = 5;
    EXPECT_FALSE(realtime.GrabFrame(-1));
    EXPECT_EQ(image.frameNumber, 5u);
}

TEST_F(RealtimeGrabTest, FramesOfAnOlderGeometryAreNotParsed) {
    Connect(1, 1);
    Send(Frame(0, 9));
    const tyx::TSharedPtr<tyx::cam::IController> c = realtime.controller();
    test::SFakeGeometry g = world().Geometry();
    // Larger, and the same byte count in another shape: neither old frame is parsed.
    for (std::pair<std::uint16_t, std::uint16_t> size :
         {std::pair<std::uint16_t, std::uint16_t>{32, 24}, std::pair<std::uint16_t, std::uint16_t>{24, 32}}) {
        // Built before the size changes, so it has the old geometry. Going from 64 x 48 to 32 x 24
        // it is too large; going from 32 x 24 to 24 x 32 both are 1536 bytes, so a check of the
        // byte count alone would let it through.
        Send(Frame(0, 9));
        g.width = g.frameWidth = size.first;
        g.height = g.frameHeight = size.second;
        // The cast holds because the camera information names the fake controller. Firing the
        // change also updates the world's geometry, so the next Frame call builds one of the new
        // size.
        static_cast<test::CFakeController&>(*c).FireFrameSize(g);
        EXPECT_EQ(realtime.width(), size.first);
        EXPECT_FALSE(realtime.GrabFrame(-1));
        Send(Frame(0, 11));
        ASSERT_TRUE(realtime.GrabFrame(-1));
        EXPECT_EQ(image.width, size.first);
        EXPECT_EQ(FirstSample(), 11);
    }
    // Two reports for the two changes; the size found on connecting is not reported.
    EXPECT_EQ(listener.sizes, (std::vector<std::pair<unsigned, unsigned>>{{32, 24}, {24, 32}}));
}

TEST_F(RealtimeGrabTest, StoredCorrectionsGoOnlyWhenTheImageSizeChanges) {
    Connect(1, 1);
    fs::create_directories(CameraDir());
    // Makes three correction files for each of the eight presets, 24 in all. Their content does
    // not matter, as the test counts files by name.
    auto touch = [&] {
        for (int i = 0; i < 8; ++i)
            for (const char* e : {".scg", ".sco", ".sbp"})
                std::ofstream(CameraDir() / ("ps" + std::to_string(i) + e)) << "x";
    };
    auto count = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(CameraDir()))
            n += entry.path().filename().string().rfind("ps", 0) == 0;
        return n;
    };
    touch();
    const tyx::TSharedPtr<tyx::cam::IController> c = realtime.controller();
    test::SFakeGeometry g = world().Geometry();
    // Fires a change with the geometry already in use. The files must stay, because corrections
    // made for 64 x 48 still fit.
    static_cast<test::CFakeController&>(*c).FireFrameSize(g);
    EXPECT_EQ(count(), 24);
    // The height stays at 48, so a change of width alone is enough to make the stored corrections
    // useless. Files not tied to the image size must survive it.
    g.width = g.frameWidth = 16;
    static_cast<test::CFakeController&>(*c).FireFrameSize(g);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(fs::exists(CameraDir() / "info.info"));
}

TEST_F(RealtimeGrabTest, HeaderObjectGoesForATypeWithoutHeader) {
    Connect(1, 1);
    {
        // Scoped so that the write lock is released before the grab, which changes the reduce
        // objects itself when it removes the header.
        tyx::reduce::CReduceObjectsWriteLock lock(image.reduceObjects);
        image.reduceObjects.GetFrameHeader(0, true)->present = true;
    }
    Send(Frame(0, 3));
    ASSERT_TRUE(realtime.GrabFrame(0));
    EXPECT_FALSE(image.reduceObjects.GetFrameHeader(0, false));
}

TEST_F(RealtimeGrabTest, APacketTheRecorderRefusesIsNotQueued) {
    Connect(1, 1);
    // A record to memory that is not to be shown: the recorder takes the packet and refuses it.
    CRecorder& recorder = *realtime.recorder();
    CRecorder::SRecordOptions options;
    options.mode = CRecorder::ERecordMode::ToMemory;
    options.type = CRecorder::ERecordType::StartStop;
    options.useDisplay = false;
    recorder.setRecordOptions(options);
    // The recorder is taken through its steps in this order up to acquiring; a packet sent earlier
    // would not be part of a record.
    ASSERT_TRUE(recorder.Prepare());
    recorder.InitRecordSet();
    recorder.InitRecord();
    recorder.StartAcquire();
    Send(Frame(0, 4));
    // Without this check the failed grab below would prove little, since a packet that never
    // reached the recorder would give the same result.
    EXPECT_EQ(recorder.recordStatus().framesAcquired, 1u); // the recorder saw it
    const std::uint64_t before = image.frameNumber;
    EXPECT_FALSE(realtime.GrabFrame(-1));
    EXPECT_EQ(image.frameNumber, before);
}

TEST_F(RealtimeGrabTest, AFrameThatDoesNotParseIsNotAGrab) {
    // The preset word reads, but the frame filter parses UInt16PS only into 16-bit buffers.
    world().geometry.dataType = tyx::Flt32;
    Connect(1, 1);
    image.frameNumber = 7;
    Send(Frame(0, 4));
    EXPECT_FALSE(realtime.GrabFrame(0));
    EXPECT_EQ(image.frameNumber, 7u);
    // The frame was consumed, not left for the next grab.
    world().geometry.dataType = tyx::UInt16;
    const tyx::TSharedPtr<tyx::cam::IController> c = realtime.controller();
    // Changing the world is not enough: the live source keeps the geometry it was last given, and
    // this call passes it the corrected data type.
    static_cast<test::CFakeController&>(*c).FireFrameSize(world().Geometry());
    EXPECT_FALSE(realtime.GrabFrame(0));
    Send(Frame(0, 5));
    ASSERT_TRUE(realtime.GrabFrame(0));
    EXPECT_EQ(FirstSample(), 5);
    // 7 + 1: the frame that did not parse was taken from the queue but not counted.
    EXPECT_EQ(image.frameNumber, 8u);
}

// Reduce objects --------------------------------------------------------------------------------

TEST_F(RealtimeTest, ReduceObjectTable) {
    using tyx::reduce::CObjectParametersReduceObject;
    struct SCase {
        const char* name;
        tyx::SGuid pixelType;
        std::int32_t code;
        // For plain grayscale with code 0 the clamp is the largest value of this many bits: 12
        // bits give 4096 - 1 = 4095. In the other rows the clamp stays off and its maximum is
        // 65535.
        std::int32_t adBits;
        bool source;
        // The position in the list is the preset. A page with one point, or with none enabled,
        // gives no limits. One enabled point of three is enough, so the list {2,2}, {1,1}, {2,0},
        // {3,1} limits presets 0 and 3: mask 0x09.
        std::vector<std::pair<int, int>> pages; // points, enabled points
        int parameters; // 0 none, 1 given without 0x40, 2 given with 0x40 and 0x100 clear
        // The transmission is the reciprocal of this factor, so 2.0 gives 0.5.
        float tpFact;   // 0: not valid
        bool clamp;
        double clampMax;
        std::uint8_t limited; // presets whose limits come from their page
        std::uint32_t editable;
        float atmTrans;
    };
    // Parameters this operation creates start with every user value editable (0xFF).
    constexpr std::uint32_t kCreated = 0xFF;
    // What the controller's own parameters end up with in place of the 0xFF of created ones. Given
    // with no flag set, they also gain NoCalcAtmTrans and a transmission of 0 becomes 1; given
    // with AtmosphericTrans already set, that bit stays clear and the 0 is kept.
    const std::uint32_t emissivityAndTrans =
        CObjectParametersReduceObject::Emissivity | CObjectParametersReduceObject::AtmosphericTrans;
    const SCase cases[] = {
        {"12-bit grayscale, code 0", tyx::pixelGrayscale, 0, 12, true, {}, 0, 0, true, 4095.0, 0, 0, 0},
        {"nonzero code: no clamp", tyx::pixelGrayscale, 6, 12, true, {}, 0, 0, false, 65535.0, 0, 0, 0},
        {"other pixel type: no clamp", tyx::pixelUInt16, 0, 14, true, {}, 0, 0, false, 65535.0, 0, 0, 0},
        {"no source information", tyx::pixelGrayscale, 0, 12, false, {}, 0, 0, false, 65535.0, 0, 0, 0},
        {"three pages",
         tyx::pixelUInt16,
         0,
         14,
         true,
         {{2, 2}, {2, 2}, {2, 2}},
         0,
         0,
         false,
         65535.0,
         0x07,
         kCreated,
         1.0f},
        {"a one-point page and a disabled page",
         tyx::pixelUInt16,
         0,
         14,
         true,
         {{2, 2}, {1, 1}, {2, 0}, {3, 1}},
         0,
         0,
         false,
         65535.0,
         0x09,
         kCreated,
         1.0f},
        {"created parameters take the transmission",
         tyx::pixelUInt16,
         0,
         14,
         true,
         {{2, 2}},
         0,
         2.0f,
         false,
         65535.0,
         0x01,
         kCreated,
         0.5f},
        {"controller's 0x40 keeps 0x100 clear",
         tyx::pixelUInt16,
         0,
         14,
         true,
         {{2, 2}},
         2,
         0,
         false,
         65535.0,
         0x01,
         emissivityAndTrans,
         0.0f},
        {"transmission 0 becomes 1",
         tyx::pixelUInt16,
         0,
         14,
         true,
         {{2, 2}},
         1,
         0,
         false,
         65535.0,
         0x01,
         emissivityAndTrans | CObjectParametersReduceObject::NoCalcAtmTrans,
         1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        realtime.Disconnect();
        world().Reset();
        // Each case starts without a stored calibration: a disconnect stores the last case's.
        fs::remove_all(CameraDir());
        {
            // The image keeps its reduce objects after a disconnect, so they are emptied here or
            // parameters made for the last case would be taken as already present.
            tyx::reduce::CReduceObjectsWriteLock lock(image.reduceObjects);
            image.reduceObjects.Reset();
        }
        if (c.source) {
            tyx::TSharedPtr<tyx::reduce::CSourceInfoReduceObject> source(
                new tyx::reduce::CSourceInfoReduceObject);
            source->valid = true;
            source->pixelType = c.pixelType;
            source->adBitShift = c.code;
            source->adBits = c.adBits;
            // The list the controller hands over on connecting, so it is filled after the world's
            // reset and before Connect.
            world().reduceObjects.push_back(source);
        }
        if (!c.pages.empty()) {
            tyx::TSharedPtr<tyx::reduce::CRCalReduceObject> cal =
                tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>(new tyx::reduce::CRCalReduceObject);
            cal->valid = true;
            int index = 0;
            for (const auto& [points, enabled] : c.pages) {
                const auto page = cal->cal.AddPage();
                for (int p = 0; p < points; ++p)
                    page->AddPoint(300.0 + 10 * p, 1.0, 1000.0 * (p + 1),
                                   tyx::CRCalFile::EReflectedRadianceType(0), 1.0, 293.0, 0.0, p < enabled);
                page->autoRange = false;
                // The fractions show that limits are cut, not rounded: page 3 has 2003.7 and
                // 9003.2 and gives 2003 and 9003. Adding the index makes each page's limits
                // differ, so a mix-up of presets would be noticed.
                page->rangeMinCounts = 2000.7 + index;
                page->rangeMaxCounts = 9000.2 + index;
                page->rangeMaxTemperature = 400.0 + 50 * index;
                if (index == 0 && c.tpFact != 0) {
                    page->tpFact = c.tpFact;
                    page->tpFactValid = true;
                }
                ++index;
            }
            // Becomes the distance of parameters that are created from the calibration; ones given
            // by the controller are not checked for it.
            cal->cal.slantRange = 25.0;
            cal->cal.slantRangeValid = true;
            world().reduceObjects.push_back(cal);
        }
        if (c.parameters) {
            tyx::TSharedPtr<CObjectParametersReduceObject> parameters(new CObjectParametersReduceObject);
            parameters->valid = true;
            parameters->atmTrans = 0.0f;
            parameters->editable =
                c.parameters == 2 ? std::uint32_t(CObjectParametersReduceObject::AtmosphericTrans) : 0u;
            world().reduceObjects.push_back(parameters);
        }
        ASSERT_TRUE(realtime.Connect(Info()));

        const auto cfg = image.reduceObjects.GetCorrectionCfg(false);
        ASSERT_TRUE(cfg); // always created
        EXPECT_EQ(cfg->clamp, c.clamp);
        EXPECT_EQ(cfg->clampMax, c.clampMax);
        const auto abate = image.reduceObjects.GetAbateCfg(false);
        const auto parameters = image.reduceObjects.GetObjectParameters(false);
        // Without a calibration there are no limits to derive, and the checks below do not apply.
        if (c.pages.empty()) {
            EXPECT_FALSE(abate);
            continue;
        }
        ASSERT_TRUE(parameters);
        EXPECT_EQ(parameters->editable, c.editable);
        EXPECT_FLOAT_EQ(parameters->atmTrans, c.atmTrans);
        // Created parameters are marked as held, which keeps later updates from overwriting them.
        if (c.parameters == 0) {
            EXPECT_TRUE(parameters->hold);
            EXPECT_FLOAT_EQ(parameters->distance, 25.0f);
        }
        ASSERT_TRUE(abate);
        EXPECT_TRUE(abate->valid);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const bool mine = (c.limited & (1u << i)) != 0;
            EXPECT_EQ(int(abate->low[i]), mine ? 2000 + i : 0);
            // A preset without a usable page gets the full 16-bit range, 0 to 65535, so nothing is
            // cut off.
            EXPECT_EQ(int(abate->high[i]), mine ? 9000 + i : 65535);
        }
    }
}

TEST_F(RealtimeTest, ATransmissionFactorOfZeroIsNotDividedBy) {
    auto cal = tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>(new tyx::reduce::CRCalReduceObject);
    cal->valid = true;
    const auto page = cal->cal.AddPage();
    page->tpFact = 0.0;
    // The factor counts as valid although it is 0, so the flag alone must not lead to the
    // division.
    page->tpFactValid = true;
    world().reduceObjects.push_back(cal);
    ASSERT_TRUE(realtime.Connect(Info()));
    const auto parameters = image.reduceObjects.GetObjectParameters(false);
    ASSERT_TRUE(parameters);
    // Created here with no transmission: it stays the "none" it was given, never 1 / 0.
    EXPECT_FLOAT_EQ(parameters->atmTrans, 1.0f);
}

TEST_F(RealtimeTest, HeldParametersKeepTheirValuesAndEveryCallRewritesTheInfoFile) {
    auto cal = tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>(new tyx::reduce::CRCalReduceObject);
    cal->valid = true;
    cal->cal.slantRange = 25.0;
    cal->cal.slantRangeValid = true;
    world().reduceObjects.push_back(cal);
    ASSERT_TRUE(realtime.Connect(Info()));
    ASSERT_TRUE(image.reduceObjects.GetObjectParameters(false));
    EXPECT_FLOAT_EQ(image.reduceObjects.GetObjectParameters(false)->distance, 25.0f);
    // Changes the calibration object that was handed over, in place; the cast holds because it is
    // the one entry in the list. With a new range of 99, a distance still at 25 shows that the
    // held value wins.
    static_cast<tyx::reduce::CRCalReduceObject&>(*world().reduceObjects[0]).cal.slantRange = 99.0;
    // Removed so that finding it again proves the call below wrote it, rather than the connection
    // before.
    fs::remove(CameraDir() / "info.info");
    realtime.OnReduceObjectsChangedCamPanel(false);
    EXPECT_FLOAT_EQ(image.reduceObjects.GetObjectParameters(false)->distance, 25.0f);
    EXPECT_TRUE(fs::exists(CameraDir() / "info.info"));
    // True comes from connecting, and false is the argument of the call above, passed on to the
    // listener unchanged.
    EXPECT_EQ(listener.reduceFlags, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace tyx::ir

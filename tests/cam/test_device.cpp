// The device contract: the base answers, the frame byte count, tap-geometry texts, the values of
// the library's resource-tree interface, and the channel and acquisition bookkeeping of the
// helper base.
#include "tyx/cam/Device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::CString;
using tyx::TArray;
using tyx::TSharedPtr;
using tyx::cam::CDeviceBase;
using tyx::cam::IDevice;
using tyx::cam::IResTree;
using tyx::cam::SDeviceInfo;

// A device that overrides nothing optional.
class CBareDevice : public IDevice {
public:
    // Overriding these four is enough to create a device, so the other answers checked below come
    // from IDevice itself. A further pure virtual in IDevice would stop this class from compiling.
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return false; }
    void Close() override {}
};

// A real function, so that a refused start cannot be put down to a null callback.
void NoFrames(void*, void*, std::uint32_t) {}

TEST(DeviceDefaults, ABareDeviceSupportsNothingOptional) {
    CBareDevice d;
    EXPECT_EQ(d.GetCommID(), -1);
    EXPECT_EQ(d.GetResTree(), nullptr);
    EXPECT_FALSE(d.GetGenICam(true));
    EXPECT_FALSE(d.GetGenICam(false));

    TArray<IDevice::SFormat> formats;
    // The stale entry shows that EnumFormats empties the list even though it answers false.
    formats.push_back(IDevice::SFormat(640, 480, tyx::pixelUInt16));
    EXPECT_FALSE(d.EnumFormats(formats));
    EXPECT_EQ(formats.size(), 0u);

    EXPECT_FALSE(d.SetFrameSize(640, 480, tyx::pixelUInt16, tyx::cam::tap2X));
    // The outputs start with values other than the expected ones, so the checks prove that a
    // failing call resets them and does not merely leave them alone.
    std::uint16_t w = 1, h = 1;
    tyx::SGuid type = tyx::pixelUInt16;
    tyx::cam::ETapGeometry tap = tyx::cam::tap10X;
    EXPECT_FALSE(d.GetFrameSize(w, h, type, tap));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(type, tyx::pixelError);
    EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
    // The byte-count form behaves differently from the form above: on failure it leaves its output
    // untouched.
    std::uint32_t bytes = 5;
    EXPECT_FALSE(d.GetFrameSize(bytes));
    EXPECT_EQ(bytes, 5u);

    // Both start out non-null, so the null results must have been written by the call.
    IDevice::FrameCallback callback = &NoFrames;
    void* context = &d;
    d.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(context, nullptr);

    EXPECT_FALSE(d.StartContinuous(&NoFrames, nullptr));
    EXPECT_FALSE(d.continuousRunning());
    EXPECT_FALSE(d.continuousPaused());
    // With nothing to stop, the plain interface answers false. CDeviceBase differs: there,
    // stopping again after a stop answers true.
    EXPECT_FALSE(d.StopContinuous());
    EXPECT_FALSE(d.PauseContinuous());
    EXPECT_FALSE(d.ResumeContinuous());
    EXPECT_TRUE(d.interfaceName.empty());
    EXPECT_TRUE(d.secondInterfaceName.empty());
}

TEST(DeviceDefaults, FormatRecord) {
    IDevice::SFormat none;
    EXPECT_EQ(none.pixelType, tyx::CGUID::empty());
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    IDevice::SFormat f(320, 240, tyx::pixelFlt32);
    IDevice::SFormat copy = f;
    EXPECT_EQ(copy.width, 320);
    EXPECT_EQ(copy.height, 240);
    EXPECT_EQ(copy.pixelType, tyx::pixelFlt32);
}

TEST(DeviceDefaults, FrameBytesUseTheDevicesOwnFormat) {
    // The override below hides the inherited overloads of the same name; the using declaration
    // brings the one-argument form back, so that d.GetFrameSize(bytes) compiles.
    struct CSized : CBareDevice {
        using IDevice::GetFrameSize;
        // The byte-count form in IDevice calls this virtual function for size and pixel type, so
        // overriding it alone is enough to get a byte count.
        bool GetFrameSize(std::uint16_t& w, std::uint16_t& h, tyx::SGuid& t,
                          tyx::cam::ETapGeometry& g) override {
            w = width;
            h = height;
            t = type;
            g = tyx::cam::tap1X_1Y;
            return true;
        }
        std::uint16_t width = 0, height = 0;
        tyx::SGuid type;
    };
    struct SCase {
        std::uint16_t width, height;
        tyx::SGuid type;
        std::uint32_t bytes;
    };
    // Width times height times bytes per pixel: 640 * 512 * 2 = 655360 for 16-bit pixels and four
    // times that for Flt64. The largest frame does not fit into 32 bits and keeps the low 32 bits
    // of the product, 4293918728. A width of zero gives 0 bytes and still counts as success.
    const SCase cases[] = {
        {640, 512, tyx::pixelUInt16, 655360},
        {640, 512, tyx::pixelFlt64, 2621440},
        {65535, 65535, tyx::pixelFlt64, static_cast<std::uint32_t>(65535ull * 65535ull * 8ull)},
        {0, 512, tyx::pixelUInt16, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.width);
        CSized d;
        d.width = c.width;
        d.height = c.height;
        d.type = c.type;
        // Starts at 1, so the zero-width case shows that the result was written.
        std::uint32_t bytes = 1;
        EXPECT_TRUE(d.GetFrameSize(bytes));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(TapGeometry, TextsOfTheListAndOfUnknownValues) {
    // The list runs from 0 to 44, so 45 is the first value past its end. Values outside, negative
    // ones included, are put into the text as numbers.
    const std::pair<int, const char*> cases[] = {
        {0, "tap1X_1Y"}, {5, "tap2XE_1Y2"},   {12, "tap1X"},       {35, "tap2X2E_2YE"},
        {44, "tap10X"},  {45, "unknown(45)"}, {-1, "unknown(-1)"}, {1000, "unknown(1000)"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(tyx::cam::TapGeometryToString(static_cast<tyx::cam::ETapGeometry>(value)), text);
    }
    // Every entry of the list has a text of its own.
    std::set<std::string> texts;
    // Two entries with the same text would collapse in the set and bring its size below 45.
    for (int g = 0; g < tyx::cam::tapGeometryCount; ++g)
        texts.insert(tyx::cam::TapGeometryToString(static_cast<tyx::cam::ETapGeometry>(g)).c_str());
    EXPECT_EQ(texts.size(), 45u);
    EXPECT_EQ(texts.count("unknown(0)"), 0u);
}

TEST(ResTreeValue, GetAnswersOnlyTheFieldOfItsKind) {
    // The argument types are spelled out because they select the constructor, and with it the
    // kind. A bare string literal, for instance, can convert to bool ahead of a conversion to a
    // class type.
    IResTree::SValue b(true), i(std::int32_t(-7)), d(2.5), s(CString("text")), w(tyx::CStringW(u"wide"));
    // The kind numbers are fixed here: 0 for a value without content, then 1 bool, 2 integer, 3
    // double, 4 string and 7 wide string. Code that compares kind directly depends on them.
    EXPECT_EQ(IResTree::SValue().kind, 0u);
    EXPECT_EQ(w.kind, 7u);
    EXPECT_TRUE(w.get<tyx::CStringW>() == tyx::CStringW(u"wide"));
    EXPECT_EQ(b.kind, 1u);
    EXPECT_EQ(i.kind, 2u);
    EXPECT_EQ(d.kind, 3u);
    EXPECT_EQ(s.kind, 4u);
    EXPECT_TRUE(b.get<bool>());
    EXPECT_EQ(i.get<int>(), -7);
    EXPECT_EQ(d.get<double>(), 2.5);
    EXPECT_EQ(s.get<CString>(), "text");
    i.get<int>() = 9;
    EXPECT_EQ(i.intValue, 9) << "get answers a reference to the field";

    // Runs the call and hands back the text of the exception. If nothing is thrown the result is
    // empty and fails the comparison; an exception of another type is not caught here and fails
    // the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "";
    };
    // A value is never converted on the way out in these cases: not integer to double, nor double
    // to integer, nor narrow to wide text.
    EXPECT_EQ(message([&] { i.get<double>(); }), "Incorrect type");
    EXPECT_EQ(message([&] { d.get<int>(); }), "Incorrect type");
    EXPECT_EQ(message([&] { b.get<CString>(); }), "Incorrect type");
    EXPECT_EQ(message([&] { s.get<bool>(); }), "Incorrect type");
    EXPECT_EQ(message([&] { s.get<tyx::CStringW>(); }), "Incorrect type");
}

TEST(ResTreeBytes, UnalignedHostOrderWordsAndTheOffsetBehind) {
    // Twelve bytes are just enough: the highest offset used is 8, and a word takes four bytes.
    unsigned char buffer[12] = {};
    struct SCase {
        unsigned int offset;
        unsigned int value;
    };
    // Offsets 1 and 7 are not multiples of four, so the functions must not rely on alignment. The
    // words at 7 and 8 overlap, which does no harm because each is read back before the next is
    // written.
    const SCase cases[] = {{0, 0x11223344u}, {1, 0xA0B0C0D0u}, {7, 0xFFFFFFFFu}, {8, 0u}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offset);
        // The answer is the offset just behind the word, 11 for a write at 7, so successive writes
        // can be chained.
        EXPECT_EQ(tyx::cam::memWriteUInt32(buffer, c.offset, c.value), c.offset + 4);
        EXPECT_EQ(tyx::cam::memReadUInt32(buffer, c.offset), c.value);
    }
    // Little-endian hosts: the lowest byte first.
    tyx::cam::memWriteUInt32(buffer, 3, 0x04030201u);
    EXPECT_EQ(std::vector<int>(buffer + 3, buffer + 7), std::vector<int>({1, 2, 3, 4}));
}

// A tree of named values in memory; only the value operations do anything.
class CMapTree : public IResTree {
public:
    bool Connect(const CString&) override { return true; }
    void Disconnect() override {}
    bool connected() override { return true; }
    bool Exists(const CString& n) override { return values.count(n.c_str()) != 0; }
    // Remembers the notify flag, so the test can see that the typed helpers pass it on unchanged.
    bool SetValue(const CString& n, const SValue& v, bool notify) override {
        values[n.c_str()] = v;
        lastNotify = notify;
        return true;
    }
    // Looking up an unknown name inserts an empty value of kind 0. A typed read of a missing name
    // therefore ends in the exception for a wrong kind, and Exists answers true for that name
    // afterwards.
    SValue GetValue(const CString& n) override { return values[n.c_str()]; }
    std::uint32_t GetKind(const CString& n) override { return values[n.c_str()].kind; }
    SValue GetMin(const CString&) override { return {}; }
    SValue GetMax(const CString&) override { return {}; }
    SValue GetDefault(const CString&) override { return {}; }
    CString GetAttribute(const CString&, const CString&) override { return {}; }
    bool SetAttribute(const CString&, const CString&, const CString&) override { return false; }
    bool GetChildren(const CString&, TArray<CString>&) override { return false; }
    bool Subscribe(const CString&) override { return false; }
    bool Unsubscribe(const CString&) override { return false; }
    bool ReadFile(const CString&, TArray<std::uint8_t>&) override { return false; }
    bool WriteFile(const CString&, const TArray<std::uint8_t>&) override { return false; }
    bool DeleteFile(const CString&) override { return false; }
    bool ListFiles(const CString&, TArray<CString>&) override { return false; }
    bool Lock() override { return true; }
    void Unlock() override {}

    std::map<std::string, SValue> values;
    bool lastNotify = false;
};

TEST(ResTreeHelpers, TypedReadsAndWritesGoThroughTheValueOperations) {
    CMapTree tree;
    EXPECT_TRUE(tree.SetString("/Name", "cam", true));
    EXPECT_TRUE(tree.lastNotify);
    EXPECT_TRUE(tree.SetInt("/Int", -3, false));
    EXPECT_FALSE(tree.lastNotify);
    // Too large for a signed 32-bit integer, so it is stored as -16 with the same bits. GetUInt
    // turns it back into 0xFFFFFFF0.
    EXPECT_TRUE(tree.SetUInt("/UInt", 0xFFFFFFF0u, false));
    EXPECT_TRUE(tree.SetDouble("/Double", 1.25, false));
    EXPECT_TRUE(tree.SetBool("/Bool", true, false));

    EXPECT_EQ(tree.values["/UInt"].kind, 2u) << "unsigned values travel as integers";
    EXPECT_EQ(tree.GetString("/Name"), "cam");
    EXPECT_EQ(tree.GetInt("/Int"), -3);
    EXPECT_EQ(tree.GetUInt("/UInt"), 0xFFFFFFF0u);
    EXPECT_EQ(tree.GetDouble("/Double"), 1.25);
    EXPECT_TRUE(tree.GetBool("/Bool"));

    // A typed read does not convert: asking for a double where an integer is stored throws, even
    // though the number would fit.
    EXPECT_THROW(tree.GetDouble("/Int"), std::logic_error);
    EXPECT_THROW(tree.GetString("/Bool"), std::logic_error);
    EXPECT_THROW(tree.GetInt("/Missing"), std::logic_error);
}

// ---------------------------------------------------------------------------------------------
// The helper base: a device whose hooks count their calls and whose acquisition loop delivers
// packets until it is asked to stop.

class CCountingDevice : public CDeviceBase {
public:
    // Close has to be called from this class. Once the base destructor runs, the overrides below
    // can no longer be reached, and the acquisition thread would be using members that are already
    // gone.
    ~CCountingDevice() override { Close(); }

    // Atomic because the acquisition thread updates some of the counters while the test thread
    // reads them.
    std::atomic<int> openComm{0}, openVideo{0}, closeComm{0}, closeVideo{0};
    std::atomic<int> begins{0}, ends{0}, interrupts{0}, loopsEnded{0};
    std::atomic<int> passes{0}; // rounds of the acquisition loop, each after its packet
    // What the open and begin hooks answer. A test sets them before the call that is supposed to
    // fail.
    bool commWorks = true, videoWorks = true, beginWorks = true;
    std::uint32_t lastChannels = 0;
    // Counts channel closes beyond the device's life.
    std::atomic<int>* closesSeen = nullptr;

protected:
    bool OpenComm(const SDeviceInfo&, std::uint32_t channels) override {
        // Counted before the answer is given, so failed attempts are included. The retry case in
        // the channel test relies on that.
        ++openComm;
        lastChannels = channels;
        return commWorks;
    }
    bool OpenVideo(const SDeviceInfo&, std::uint32_t channels) override {
        ++openVideo;
        lastChannels = channels;
        return videoWorks;
    }
    void CloseComm() override {
        ++closeComm;
        if (closesSeen)
            ++*closesSeen;
    }
    void CloseVideo() override {
        ++closeVideo;
        if (closesSeen)
            ++*closesSeen;
    }
    bool BeginAcquisition() override {
        ++begins;
        return beginWorks;
    }
    // Runs on the acquisition thread and returns only once a stop has been requested. The packet
    // is a local variable, so the pointer handed to Deliver is good only as long as this function
    // runs.
    void AcquisitionLoop() override {
        std::uint32_t packet = 0;
        while (!stopRequested()) {
            ++packet;
            Deliver(&packet, sizeof packet);
            // Counts on during a pause too, because the loop keeps calling Deliver and the packet
            // is held back there. The pause test uses this to tell when a round is over.
            ++passes;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ++loopsEnded;
    }
    // The loop polls for the stop request at short intervals, so there is no blocking wait to
    // break off and counting is enough.
    void InterruptAcquisition() override { ++interrupts; }
    void EndAcquisition() override {
        // The thread has been joined by now.
        EXPECT_EQ(loopsEnded.load(), ends.load() + 1);
        ++ends;
    }
};

struct SFrames {
    std::atomic<int> count{0};
    // Static because the callback is a plain function pointer; the object travels in the context
    // argument. It is called on the acquisition thread, hence the atomic count. The expected size
    // is that of the 32-bit packet counter.
    static void Received(void* context, void* data, std::uint32_t bytes) {
        EXPECT_EQ(bytes, 4u);
        static_cast<SFrames*>(context)->count++;
    }
};

// Polls for about five seconds at the least, then returns whether or not the frames came. It
// reports nothing itself, so a test that depends on the number checks count afterwards.
void WaitForFrames(SFrames& frames, int atLeast) {
    for (int i = 0; i < 5000 && frames.count < atLeast; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DeviceBase, OpensEachChannelOnceAndClosesAnyNumberOfTimes) {
    struct SCase {
        const char* what;
        std::uint32_t first, second;
        bool commWorks, videoWorks;
        bool firstAnswer, secondAnswer;
        int openComm, openVideo;
        bool commOpen, videoOpen;
    };
    // In the channel mask, bit 1 asks for comm and bit 2 for video; 0x100 asks for neither. A
    // channel that is already open is not opened again and counts as success, and so does a mask
    // naming no channel. In the retry case the first call with 3 opens comm but fails on video,
    // and comm stays open; the second call with 2 tries video once more, giving openComm 1 and
    // openVideo 2.
    const SCase cases[] = {
        {"comm, then video", 1, 2, true, true, true, true, 1, 1, true, true},
        {"both at once, then again", 3, 3, true, true, true, true, 1, 1, true, true},
        {"comm twice", 1, 1, true, true, true, true, 1, 0, true, false},
        {"transport bits are ignored", 1 | 0x100, 2 | 0x100, true, true, true, true, 1, 1, true, true},
        {"video fails, retried", 3, 2, true, false, false, false, 1, 2, true, false},
        {"no channel asked", 0, 0x100, true, true, true, true, 0, 0, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCountingDevice d;
        d.commWorks = c.commWorks;
        d.videoWorks = c.videoWorks;
        EXPECT_EQ(d.Open(SDeviceInfo(), c.first), c.firstAnswer);
        EXPECT_EQ(d.Open(SDeviceInfo(), c.second), c.secondAnswer);
        EXPECT_EQ(d.openComm, c.openComm);
        EXPECT_EQ(d.openVideo, c.openVideo);
        EXPECT_EQ(d.commOpen(), c.commOpen);
        EXPECT_EQ(d.videoOpen(), c.videoOpen);

        // The second call must not reach the hooks again. A channel that never opened is not
        // closed either: after the failed video attempts closeVideo stays 0.
        d.Close();
        d.Close();
        EXPECT_EQ(d.closeComm, c.commOpen ? 1 : 0);
        EXPECT_EQ(d.closeVideo, c.videoOpen ? 1 : 0);
        EXPECT_FALSE(d.commOpen());
        EXPECT_FALSE(d.videoOpen());
    }
}

TEST(DeviceBase, ADeviceClosesItselfWhenDestroyed) {
    // The counter lives outside the device because it is read after the device has been destroyed.
    std::atomic<int> closes{0};
    {
        // The plain pointer is needed to reach closesSeen, which IDevice does not have. From the
        // next statement but one, held owns the device.
        auto* d = new CCountingDevice;
        d->closesSeen = &closes;
        TSharedPtr<IDevice> held(d);
        EXPECT_TRUE(held->Open(SDeviceInfo(), 3));
    }
    EXPECT_EQ(closes, 2) << "the comm and the video channel";
}

TEST(DeviceBase, StartNeedsAnOpenVideoChannelACallbackAndAStream) {
    SFrames frames;
    {
        CCountingDevice d;
        // The conditions are met one after another: no channel, only comm, video without a
        // callback, and finally all of these in place but a stream that will not begin. Each
        // refusal thus has a single cause.
        EXPECT_FALSE(d.StartContinuous(&SFrames::Received, &frames)) << "video not open";
        EXPECT_TRUE(d.Open(SDeviceInfo(), 1));
        EXPECT_FALSE(d.StartContinuous(&SFrames::Received, &frames)) << "only the comm channel is open";
        EXPECT_TRUE(d.Open(SDeviceInfo(), 2));
        EXPECT_FALSE(d.StartContinuous(nullptr, &frames)) << "no callback";
        d.beginWorks = false;
        EXPECT_FALSE(d.StartContinuous(&SFrames::Received, &frames)) << "no stream";
        EXPECT_FALSE(d.continuousRunning());
        // When BeginAcquisition fails there is nothing to undo, so EndAcquisition is not called.
        EXPECT_EQ(d.ends, 0);
    }
    EXPECT_EQ(frames.count, 0);
}

TEST(DeviceBase, StopJoinsTheAcquisitionThread) {
    // Declared before the device and so destroyed after it: the acquisition thread can still write
    // to the counter until the device's destructor has joined it.
    SFrames frames;
    CCountingDevice d;
    ASSERT_TRUE(d.Open(SDeviceInfo(), 2));
    ASSERT_TRUE(d.StartContinuous(&SFrames::Received, &frames));
    EXPECT_TRUE(d.continuousRunning());
    // A second start is refused and leaves the running acquisition and its callback as they are.
    EXPECT_FALSE(d.StartContinuous(&SFrames::Received, &frames)) << "already running";

    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    d.GetContinuousCallback(callback, context);
    EXPECT_EQ(callback, &SFrames::Received);
    EXPECT_EQ(context, &frames);

    WaitForFrames(frames, 3);
    EXPECT_GE(frames.count, 3);
    EXPECT_TRUE(d.StopContinuous());
    EXPECT_EQ(d.loopsEnded, 1) << "the loop has returned when Stop returns";
    EXPECT_EQ(d.interrupts, 1);
    EXPECT_EQ(d.ends, 1);
    EXPECT_FALSE(d.continuousRunning());
    // Read after the stop. The loop sends a packet roughly every 200 microseconds, so a thread
    // still alive would raise the count during the wait that follows.
    const int delivered = frames.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(frames.count, delivered) << "no packet after Stop";

    EXPECT_TRUE(d.StopContinuous()) << "stopping again is harmless";
    // The second stop answers true without running the end hook again.
    EXPECT_EQ(d.ends, 1);
    d.GetContinuousCallback(callback, context);
    // Stopping also forgets the callback, so a new start has to pass it again.
    EXPECT_EQ(callback, nullptr);

    // Acquisition can start again on the same device.
    ASSERT_TRUE(d.StartContinuous(&SFrames::Received, &frames));
    // The count goes on from the first run, so the target is set relative to it.
    WaitForFrames(frames, delivered + 2);
    EXPECT_TRUE(d.StopContinuous());
    EXPECT_EQ(d.ends, 2);
}

TEST(DeviceBase, PauseHoldsPacketsBackUntilResume) {
    SFrames frames;
    CCountingDevice d;
    // Pausing and resuming need a running acquisition, and both answer false without one.
    EXPECT_FALSE(d.PauseContinuous()) << "nothing runs";
    EXPECT_FALSE(d.ResumeContinuous());
    ASSERT_TRUE(d.Open(SDeviceInfo(), 2));
    ASSERT_TRUE(d.StartContinuous(&SFrames::Received, &frames));
    EXPECT_TRUE(d.PauseContinuous());
    EXPECT_TRUE(d.continuousPaused());
    // A packet already past the pause check may still arrive; once the loop has gone round twice
    // more, none is under way.
    const int passes = d.passes;
    // The time limit turns a loop that has stalled into a failed check instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One more pass is not enough: it may belong to a round that passed the pause check before the
    // pause was set. The second pass belongs to a round that began after it.
    while (d.passes < passes + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_GE(d.passes, passes + 2);
    const int paused = frames.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(frames.count, paused);
    EXPECT_TRUE(d.ResumeContinuous());
    EXPECT_FALSE(d.continuousPaused());
    WaitForFrames(frames, paused + 2);
    EXPECT_GE(frames.count, paused + 2);
    // Stops from the paused state, so the next start would not inherit the pause.
    EXPECT_TRUE(d.PauseContinuous());
    d.StopContinuous();
    EXPECT_FALSE(d.continuousPaused()) << "stopping ends the pause";
}

TEST(DeviceBase, CloseAndDestructionStopARunningAcquisition) {
    SFrames frames;
    {
        CCountingDevice d;
        ASSERT_TRUE(d.Open(SDeviceInfo(), 3));
        ASSERT_TRUE(d.StartContinuous(&SFrames::Received, &frames));
        // Close is called without a stop before it, so it has to end the acquisition itself as
        // well as close the channels.
        d.Close();
        EXPECT_FALSE(d.continuousRunning());
        EXPECT_EQ(d.ends, 1);
        EXPECT_EQ(d.closeVideo, 1);
        // A closed device can be opened again and started, this time with the video channel only.
        ASSERT_TRUE(d.Open(SDeviceInfo(), 2));
        ASSERT_TRUE(d.StartContinuous(&SFrames::Received, &frames));
        // Destroyed while running: the derived destructor's Close stops and joins.
    }
    // The device is gone here while frames still exists, so a thread that had outlived the device
    // would show up as a rising count.
    const int delivered = frames.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(frames.count, delivered);
}

} // namespace

// The emulated Kdw camera made by the plug-in's "KDWEmu" interface, over the images of the
// plug-in's archive: opening each model, the two sides, the frame format, the acquisition states,
// the properties, and devices alive at once.
#include "kdw/Entries.h"
#include "kdw/kdwHeader.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.hpp"
#include "restree/ResTree.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/kdw/ManifestFile.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Drives the emulated camera through the device interface and checks what comes back: parameter
// tree reads, property values and the bytes of delivered frames. MakeDevice loads the plug-in once
// and creates a device, Info picks the image it opens, and Open with the comm channel gives the
// tree that tests read and write. Frames arrive by callback on the acquisition thread and are
// counted by SFrames or copied by SFrameLog, both of which guard their state with a mutex and wake
// the waiting test. SEmulatedCamera joins a device, its tree and a log for tests that decode
// frames, where the first line is the header and the image starts on the second. Timing rests on
// ticks of a 6.25 MHz clock, so 6250 ticks make a frame of 1 ms.
extern "C" bool tyxInitPlugin();

using tyx::CString;
using tyx::CVariant;
using tyx::TSharedPtr;
using tyx::cam::CParameters;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;

namespace {

// Product names in the order of the "Model" parameter, so a model's index is also the number
// passed to Info. Entry 0 serves twice, since a device opened without the parameter takes the same
// image as model 0.
constexpr const char* kModels[] = {"QS5410", "QA1420", "QR4720", "QX9310", "QS8120"};

// Creates a fresh device at each call, or returns a null pointer when the plug-in does not
// initialise or the interface is not registered.
TSharedPtr<IDevice> MakeDevice() {
    // A function-local static is initialised once per process, even with several threads, so later
    // calls reuse the first result and a failed load stays failed for the whole run.
    static const bool loaded = tyxInitPlugin();
    if (!loaded)
        return {};
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
    return emulator ? emulator->CreateDevice() : TSharedPtr<IDevice>();
}

// Builds the description that Open takes. A negative model leaves the "Model" entry out
// altogether, which is how the tests reach the default image; 0 and above are passed on unchecked,
// so a test can also ask for a model that does not exist.
SDeviceInfo Info(int model = -1) {
    SDeviceInfo info;
    info.interfaceName = "KDWEmu";
    info.baseType = "KDWEmu";
    if (model >= 0)
        info.params.Add(CParameters::CEntry("Model", "Model", "", CParameters::Never, CVariant(model)));
    return info;
}

// Reads a text node into a std::string. A read that fails gives an empty string, so a comparison
// against an expected name fails visibly instead of using a null pointer.
std::string Text(resSResTree* tree, const char* path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path, &text) == reserrOk && text)
        out = text;
    // Runs after a failed read as well, which is why text starts as null. The characters were
    // copied into out before this, so the result does not depend on the buffer being released
    // here.
    resFreeString(&text);
    return out;
}

// Counts frames and wakes a waiter at each.
struct SFrames {
    // Guards count and lastBytes, which the acquisition thread writes while the test thread reads
    // them.
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    std::uint32_t lastBytes = 0;

    // Static because the device takes a plain function pointer; the object comes back through
    // context. The SFrames passed at the start must therefore live until the acquisition has
    // stopped.
    static void Callback(void* context, void*, std::uint32_t bytes) {
        auto* self = static_cast<SFrames*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->count;
        self->lastBytes = bytes;
        self->changed.notify_all();
    }
    // Waits (at most ten seconds) until n frames more than now have arrived.
    bool WaitMore(int n, std::uint32_t* bytes = nullptr) {
        // The lock is taken before the target is worked out, so no frame can slip in between
        // reading count and starting to wait. With count at 7 and n at 2 the wait ends at 9, and
        // frames counted before the call do not help to reach it.
        std::unique_lock<std::mutex> guard(lock);
        const int target = count + n;
        const bool ok = changed.wait_for(guard, std::chrono::seconds(10), [&] { return count >= target; });
        // Still under the lock, so this is the size of the newest frame at that moment. It is
        // filled in after a timeout too, and the return value tells the two cases apart.
        if (bytes)
            *bytes = lastBytes;
        return ok;
    }
};

// Walks from -1 to 4: -1 sends no model and must land on the name at index 0, the others on their
// own index. Opening the comm side alone must give a tree and leave the video side closed.
TEST(KdwEmulator, EveryModelOpensItsOwnImage) {
    for (int model = -1; model < 5; ++model) {
        SCOPED_TRACE(model);
        TSharedPtr<IDevice> device = MakeDevice();
        ASSERT_TRUE(device);
        EXPECT_EQ(CString("KDWEmu"), device->interfaceName);
        ASSERT_TRUE(device->Open(Info(model), IDevice::kCommChannel));
        ASSERT_NE(nullptr, device->GetResTree());
        EXPECT_TRUE(device->commOpen());
        EXPECT_FALSE(device->videoOpen());
        EXPECT_EQ(kModels[model < 0 ? 0 : model], Text(device->GetResTree(), ".version.product.name"));
        device->Close();
    }
}

TEST(KdwEmulator, ModelOutsideTheImagesFails) {
    // 5 is the first index past the five images and 100 lies far beyond. Both channels are
    // requested so that the checks can show that a refused open leaves neither side open and no
    // tree behind.
    for (int model : {5, 100}) {
        SCOPED_TRACE(model);
        TSharedPtr<IDevice> device = MakeDevice();
        ASSERT_TRUE(device);
        EXPECT_FALSE(device->Open(Info(model), IDevice::kCommChannel | IDevice::kVideoChannel));
        EXPECT_EQ(nullptr, device->GetResTree());
        EXPECT_FALSE(device->commOpen());
        EXPECT_FALSE(device->videoOpen());
    }
}

// The tree belongs to the comm side: a device opened for video alone has none, and asking for both
// channels in one call opens both.
TEST(KdwEmulator, SidesOpenByMode) {
    TSharedPtr<IDevice> video = MakeDevice();
    ASSERT_TRUE(video->Open(Info(), IDevice::kVideoChannel));
    EXPECT_TRUE(video->videoOpen());
    EXPECT_FALSE(video->commOpen());
    EXPECT_EQ(nullptr, video->GetResTree());

    TSharedPtr<IDevice> both = MakeDevice();
    ASSERT_TRUE(both->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel));
    EXPECT_TRUE(both->videoOpen());
    EXPECT_TRUE(both->commOpen());
    EXPECT_NE(nullptr, both->GetResTree());
}

// A second comm open keeps the tree and what was written to it; after Close a reopen reloads the
// image, and the write is gone.
TEST(KdwEmulator, ReopenReloadsOnlyAfterClose) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
    resSResTree* tree = device->GetResTree();
    // 100000 differs from the image's own 208333, so the reads below can tell a kept tree from a
    // reloaded one.
    ASSERT_EQ(reserrOk, resSetUInt32(tree, ".system.settings.p0.frameWidth", 100000, false));
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
    // Compares the pointers themselves: the second open must hand out the same tree, not an equal
    // copy, because callers may still hold the first pointer.
    EXPECT_EQ(tree, device->GetResTree());
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(device->GetResTree(), ".system.settings.p0.frameWidth", &width));
    EXPECT_EQ(100000u, width);

    device->Close();
    EXPECT_EQ(nullptr, device->GetResTree());
    EXPECT_FALSE(device->commOpen());
    EXPECT_FALSE(device->videoOpen());
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
    // Asks the device for the tree again. The pointer taken before Close is not used any more,
    // since Close gave up that tree.
    EXPECT_EQ(reserrOk, resGetUInt32(device->GetResTree(), ".system.settings.p0.frameWidth", &width));
    EXPECT_EQ(208333u, width);
}

// The image's limits refuse an active preset above 3; the tree keeps 0 to 3.
TEST(KdwEmulator, ActivePresetAboveThreeIsRefused) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
    resSResTree* tree = device->GetResTree();
    EXPECT_EQ(reserrOk, resSetUInt8(tree, ".system.settings.activePreset", 3, false));
    EXPECT_NE(reserrOk, resSetUInt8(tree, ".system.settings.activePreset", 4, false));
    // Starts at 9, a value that neither write used, so a read that leaves the variable untouched
    // cannot pass for the expected 3.
    std::uint8_t active = 9;
    EXPECT_EQ(reserrOk, resGetUInt8(tree, ".system.settings.activePreset", &active));
    EXPECT_EQ(3, active);
}

TEST(KdwEmulator, OneGrayscaleFormatAndGrayscaleSizesOnly) {
    TSharedPtr<IDevice> device = MakeDevice();
    tyx::TArray<IDevice::SFormat> formats;
    // An entry is put in beforehand so that the size check below shows that EnumFormats replaces
    // the contents of the array instead of adding to them.
    formats.push_back(IDevice::SFormat(5, 5, tyx::pixelRGB24));
    ASSERT_TRUE(device->EnumFormats(formats));
    ASSERT_EQ(1u, formats.size());
    EXPECT_EQ(0, formats[0].width);
    EXPECT_EQ(0, formats[0].height);
    EXPECT_TRUE(formats[0].pixelType == tyx::pixelGrayscale);

    ASSERT_TRUE(device->SetFrameSize(640, 513, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    // The refused call comes after an accepted one, so the read below also shows that a refusal
    // keeps the earlier 640 by 513 and does not store part of the new size.
    EXPECT_FALSE(device->SetFrameSize(320, 256, tyx::pixelRGB24, tyx::cam::tap1X_1Y));
    std::uint16_t w = 0, h = 0;
    // The pixel type and the tap geometry start on values other than the expected ones, so each
    // must really be written by GetFrameSize.
    tyx::SGuid type = tyx::pixelError;
    tyx::cam::ETapGeometry tap = tyx::cam::tap2X;
    ASSERT_TRUE(device->GetFrameSize(w, h, type, tap));
    EXPECT_EQ(640, w);
    EXPECT_EQ(513, h);
    EXPECT_TRUE(type == tyx::pixelInt16);
    EXPECT_EQ(tyx::cam::tap1X_1Y, tap);
}

// Walks one device through idle, running, paused, running and stopped, checking at each step which
// calls are refused. The size is set before the start because the expected byte counts depend on
// it.
TEST(KdwEmulator, AcquisitionStates) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(device->SetFrameSize(16, 5, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    SFrames frames;
    // With nothing started there is nothing to stop, pause or resume, and each call must report
    // that by returning false.
    EXPECT_FALSE(device->StopContinuous());
    EXPECT_FALSE(device->PauseContinuous());
    EXPECT_FALSE(device->ResumeContinuous());
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &frames));
    // A second start is refused while the first is running; the callback and context of the first
    // stay in use, as the frames counted below show.
    EXPECT_FALSE(device->StartContinuous(&SFrames::Callback, &frames));
    EXPECT_TRUE(device->continuousRunning());
    std::uint32_t bytes = 0;
    ASSERT_TRUE(frames.WaitMore(2, &bytes));
    // Two bytes a sample and the header line included in the height: 16 × 5 × 2 = 160.
    EXPECT_EQ(16u * 5u * 2u, bytes);

    // A new size restarts the running acquisition with the same callback.
    ASSERT_TRUE(device->SetFrameSize(32, 9, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    EXPECT_TRUE(device->continuousRunning());
    // Waits for two more frames instead of one, so the size is taken from a frame that is not the
    // first after the change. The expected value is 32 × 9 × 2 = 576 bytes.
    ASSERT_TRUE(frames.WaitMore(2, &bytes));
    EXPECT_EQ(32u * 9u * 2u, bytes);

    ASSERT_TRUE(device->PauseContinuous());
    EXPECT_TRUE(device->continuousPaused());
    EXPECT_FALSE(device->continuousRunning());
    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
    // While paused the device still knows the callback and its context, which is what lets
    // ResumeContinuous take no arguments.
    device->GetContinuousCallback(callback, context);
    EXPECT_EQ(&SFrames::Callback, callback);
    EXPECT_EQ(&frames, context);
    ASSERT_TRUE(device->ResumeContinuous());
    EXPECT_FALSE(device->continuousPaused());
    EXPECT_TRUE(device->continuousRunning());
    ASSERT_TRUE(frames.WaitMore(1));
    ASSERT_TRUE(device->StopContinuous());
    EXPECT_FALSE(device->continuousRunning());
    EXPECT_FALSE(device->StopContinuous());

    // Close stops a running acquisition too.
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &frames));
    device->Close();
    EXPECT_FALSE(device->continuousRunning());
    EXPECT_EQ(nullptr, device->GetResTree());
}

// One row of the property table: the path, the type the device must report for it, and a value to
// write and read back.
struct SPropertyCase {
    const char* path;
    CVariant::EType type;
    CVariant value;
};

// Works on a device that was never opened, so the properties must be usable without a tree or an
// acquisition.
TEST(KdwEmulator, Properties) {
    TSharedPtr<IDevice> device = MakeDevice();
    const SPropertyCase cases[] = {
        {"/RecordStart", CVariant::typeBool, CVariant(true)},
        {"/Pattern", CVariant::typeInt32, CVariant(3)},
        {"/BlackbodyTemp", CVariant::typeFlt32, CVariant(45.5f)},
        {"/BlackbodyTemp1", CVariant::typeFlt32, CVariant(46.5f)},
        {"/BlackbodyTemp2", CVariant::typeFlt32, CVariant(95.0f)},
        {"/SSDTransfer", CVariant::typeBool, CVariant(true)},
        {"/ChamberProfile", CVariant::typeString, CVariant("20,5;40,10")},
    };
    for (const SPropertyCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::uint8_t kind = 0, access = 0;
        CVariant::EType type = CVariant::typeEmpty;
        ASSERT_TRUE(device->properties.getInfo(c.path, kind, access, type));
        EXPECT_EQ(tyx::cam::CProperties::kindValue, kind);
        EXPECT_EQ(3, access);
        EXPECT_EQ(c.type, type);
        ASSERT_TRUE(device->properties.set(c.path, c.value));
        CVariant read;
        ASSERT_TRUE(device->properties.get(c.path, read));
        // Compares the texts of both values, which lets one check serve booleans, numbers and
        // strings alike.
        EXPECT_EQ(c.value.ToString(), read.ToString());
    }
    CVariant v;
    ASSERT_TRUE(device->properties.get("/BlackbodyTemp", v));
    // "/BlackbodyTemp" and "/BlackbodyTemp1" are two names for one value. The table wrote 45.5
    // through the first and then 46.5 through the second, so the first now reads 46.5; the write
    // of 12 below checks the other direction.
    EXPECT_FLOAT_EQ(46.5f, v.ToFlt32());
    ASSERT_TRUE(device->properties.set("/BlackbodyTemp", CVariant(12.0f)));
    ASSERT_TRUE(device->properties.get("/BlackbodyTemp1", v));
    EXPECT_FLOAT_EQ(12.0f, v.ToFlt32());
}

// Two devices of different models at once each read their own image; destroying one leaves the
// other's tree working.
TEST(KdwEmulator, TwoDevicesAtOnce) {
    TSharedPtr<IDevice> first = MakeDevice();
    TSharedPtr<IDevice> second = MakeDevice();
    ASSERT_TRUE(first->Open(Info(1), IDevice::kCommChannel));
    ASSERT_TRUE(second->Open(Info(2), IDevice::kCommChannel));
    // Both trees are open at the same time here, so state shared between devices would show up as
    // the same product name twice.
    EXPECT_EQ("QA1420", Text(first->GetResTree(), ".version.product.name"));
    EXPECT_EQ("QR4720", Text(second->GetResTree(), ".version.product.name"));
    first = TSharedPtr<IDevice>();
    EXPECT_EQ("QR4720", Text(second->GetResTree(), ".version.product.name"));
    // Reading the name again is not enough after the first device is gone; a write followed by a
    // read shows that the remaining tree still takes changes.
    EXPECT_EQ(reserrOk, resSetUInt32(second->GetResTree(), ".system.settings.p1.frameWidth", 104166, false));
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(second->GetResTree(), ".system.settings.p1.frameWidth", &width));
    EXPECT_EQ(104166u, width);
}

// Property setters, frame-size changes, tree writes and chamber profiles replaced while the
// acquisition runs every scene (for the thread sanitizer).
TEST(KdwEmulator, SettersWhileAcquiring) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(device->SetFrameSize(8, 3, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    resSResTree* tree = device->GetResTree();
    // 6250 ticks at 6.25 MHz are 1 ms. All four presets get it because the writer switches the
    // active preset, and one preset left at the image's slower rate would hold up the count of
    // frames.
    for (const char* path : {".system.settings.p0.frameWidth", ".system.settings.p1.frameWidth",
                             ".system.settings.p2.frameWidth", ".system.settings.p3.frameWidth"})
        ASSERT_EQ(reserrOk, resSetUInt32(tree, path, 6250, false));
    SFrames frames;
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &frames));
    // The writer runs until the acquisition has made twenty frames meanwhile (at most ten seconds),
    // so that every scene meets every kind of change; the drift models write the tree from the
    // acquisition thread at the same time.
    std::atomic<bool> done{false};
    // From here to the join the test uses EXPECT checks and no ASSERT: an early return would
    // destroy a thread that can still be joined, and that ends the whole process.
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; !done && std::chrono::steady_clock::now() < deadline; ++i) {
            device->properties.set("/Pattern", CVariant(i % 5));
            device->properties.set("/BlackbodyTemp", CVariant(static_cast<float>(20 + i % 50)));
            device->properties.set("/BlackbodyTemp2", CVariant(static_cast<float>(i % 100)));
            // Goes round an empty profile, one with a single point and one with two points, so the
            // acquisition thread can meet a profile being removed, created and replaced.
            device->properties.set("/ChamberProfile", CVariant(i % 3 == 0   ? ""
                                                               : i % 3 == 1 ? "25,1"
                                                                            : "30,0;40,1"));
            CVariant text;
            device->properties.get("/ChamberProfile", text);
            // i % 4 keeps the preset within 0 to 3, the range the tree accepts.
            resSetUInt8(tree, ".system.settings.activePreset", static_cast<std::uint8_t>(i % 4), false);
            resSetDouble(tree, ".system.settings.p0.digitalGain", 1.0 + (i % 7) * 0.01, false);
        }
    });
    // Each change of size restarts the acquisition while the writer keeps going, so the restart
    // itself overlaps with property and tree writes. The widths run from 8 to 12.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(
            device->SetFrameSize(static_cast<std::uint16_t>(8 + i), 3, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    // Counts twenty frames from this call on, after the five restarts, so frames made during them
    // are not part of the twenty.
    EXPECT_TRUE(frames.WaitMore(20));
    // The flag must be set before the join, which would otherwise last until the writer's own
    // ten-second deadline. The join comes before the device goes away because the writer uses both
    // the device and the tree pointer.
    done = true;
    writer.join();
    EXPECT_TRUE(device->StopContinuous());
}

// Copies every frame and wakes a waiter at each.
struct SFrameLog {
    // Guards both vectors, which the acquisition thread extends while the test reads them.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint32_t> bytes;

    static void Callback(void* context, void* data, std::uint32_t size) {
        auto* self = static_cast<SFrameLog*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        // Copies the bytes during the callback, so the log does not depend on how long the device
        // keeps its buffer. A size of 0 adds an empty frame, which still counts as one.
        self->frames.emplace_back(begin, begin + size);
        self->bytes.push_back(size);
        self->changed.notify_all();
    }
    // Waits (at most ten seconds) until n frames have arrived in all; a copy of them.
    std::vector<std::vector<std::uint8_t>> Wait(std::size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return frames.size() >= n; });
        return frames;
    }
    // Used as a mark after a change: Wait(size() + 2) lets two more frames arrive, because the
    // first of them may have been under way when the change was made.
    std::size_t size() {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }
};

// Reads two bytes, low byte first, so 0x0F 0x00 gives 15. Nothing checks the offset; the caller
// must make sure that both bytes lie inside the frame.
std::uint16_t W16(const std::vector<std::uint8_t>& f, std::size_t offset) {
    return static_cast<std::uint16_t>(f[offset] | f[offset + 1] << 8);
}
// Two 16-bit words, low word first: 12500 is 0x30D4 and is stored as D4 30 00 00. The cast comes
// before the shift so that a high word of 0x8000 or more does not overflow a signed int.
std::uint32_t W32(const std::vector<std::uint8_t>& f, std::size_t offset) {
    return W16(f, offset) | static_cast<std::uint32_t>(W16(f, offset + 2)) << 16;
}
// Sample i of image line y of a frame of width samples a line.
std::uint16_t Pixel(const std::vector<std::uint8_t>& f, int width, int x, int y) {
    // The + 1 skips the header line, so y = 0 is the first image line. At a width of 64, x = 3 and
    // y = 1 give 2 × (2 × 64 + 3) = 262 as the byte offset.
    return W16(f, 2u * (static_cast<std::size_t>(y + 1) * width + x));
}

// An open emulated camera whose presets run at 1 ms a frame with 2 ms of integration, gain 1,
// offset 0 and the drift models off, unless a test changes them.
struct SEmulatedCamera {
    // Created together with the object, so an environment variable meant for the device has to be
    // set before the SEmulatedCamera is declared.
    TSharedPtr<IDevice> device = MakeDevice();
    resSResTree* tree = nullptr;
    SFrameLog log;

    // Returns false at the first step that fails. The height counts the header line, so Open(64,
    // 5) gives four image lines.
    bool Open(std::uint16_t width, std::uint16_t height) {
        if (!device || !device->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel))
            return false;
        tree = device->GetResTree();
        // Every preset gets the same known values, so a test sees the same frames whichever preset
        // is active. The drift models are turned off because they would overwrite gain and offset
        // in the tree.
        for (int n = 0; n < 4; ++n) {
            const std::string p = ".system.settings.p" + std::to_string(n) + ".";
            const std::string d = ".system.settings.tdrift.p" + std::to_string(n) + ".";
            if (resSetUInt32(tree, (p + "frameWidth").c_str(), 6250, false) != reserrOk ||
                resSetUInt32(tree, (p + "integrationWidth").c_str(), 12500, false) != reserrOk ||
                resSetDouble(tree, (p + "digitalGain").c_str(), 1.0, false) != reserrOk ||
                resSetDouble(tree, (p + "digitalOffset").c_str(), 0.0, false) != reserrOk ||
                resSetBool(tree, (d + "enabled").c_str(), false, false) != reserrOk)
                return false;
        }
        return device->SetFrameSize(width, height, tyx::pixelInt16, tyx::cam::tap1X_1Y);
    }
    // Kept apart from Open so that a test can set properties and tree values first and have them
    // apply from frame 1.
    bool Start() { return device->StartContinuous(&SFrameLog::Callback, &log); }
    void Set(const char* property, const CVariant& value) {
        // ASSERT_TRUE leaves Set itself, not the test that called it: a failed write marks the
        // test as failed, but its next lines still run.
        ASSERT_TRUE(device->properties.set(property, value));
    }
    // Close stops the acquisition in the destructor's body, before the members are destroyed. This
    // order matters because log is declared last and so is destroyed first, while the callback
    // writes to it.
    ~SEmulatedCamera() {
        if (device)
            device->Close();
    }
};

// Pattern 3 with the blackbody temperature as the new device has it fills the image with a single
// count, which makes it the reference that other tests build on.
TEST(KdwEmulatorFrames, BlackbodyOfThirtyDegreesIs3038Everywhere) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(64, 5));
    cam.Set("/Pattern", CVariant(3));
    ASSERT_TRUE(cam.Start());
    const auto frames = cam.log.Wait(3);
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& f = frames[i];
        ASSERT_EQ(64u * 5u * 2u, f.size());
        // The counter grows by one a frame, so this also shows that no frame was lost or delivered
        // twice among the first three.
        EXPECT_EQ(i + 1, W32(f, 20)); // the frame counter starts at 1
        EXPECT_EQ(12500u, W32(f, 24));
        EXPECT_EQ(6250u, W32(f, 50));
        // The gain is carried as a fraction of 16383, so a gain of 1 appears as 16383 itself. The
        // offset in the next field is carried doubled, and is 0 here.
        EXPECT_EQ(16383, W16(f, 54));
        EXPECT_EQ(0, W16(f, 56));
        // Hundredths of a kelvin: 306.34 K less 273.15 is 33.19 °C, the front panel temperature
        // that the frame information test expects.
        EXPECT_EQ(30634, W16(f, 12));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(3038, Pixel(f, 64, x, y)) << x << "," << y;
    }
}

// Checks both limits, 0 and 16383, first for the scene alone and then after gain and offset have
// been applied.
TEST(KdwEmulatorFrames, CountsStayWithinFourteenBits) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(8, 4));
    cam.Set("/BlackbodyTemp", CVariant(3000.0f));
    cam.Set("/Pattern", CVariant(3));
    ASSERT_TRUE(cam.Start());
    // 3000 °C passes full scale.
    const auto frames = cam.log.Wait(2);
    ASSERT_GE(frames.size(), 2u);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(16383, Pixel(frames[1], 8, x, 1));
    // An offset that lifts past full scale, and a gain of 0 with a negative offset, stay inside.
    struct SCase {
        double gain, offset;
        std::uint16_t pixel;
    };
    // The scene is held at 16383 before gain and offset: an offset of -50 gives 16383 - 50 =
    // 16333, which an unlimited scene value would not. An offset of 500 would reach 16883 and is
    // cut to 16383, and a gain of 0 with -50 would be negative and becomes 0.
    for (const SCase& c : {SCase{1.0, 500.0, 16383}, SCase{1.0, -50.0, 16333}, SCase{0.0, -50.0, 0}}) {
        SCOPED_TRACE(c.offset);
        ASSERT_EQ(reserrOk, resSetDouble(cam.tree, ".system.settings.p0.digitalGain", c.gain, false));
        ASSERT_EQ(reserrOk, resSetDouble(cam.tree, ".system.settings.p0.digitalOffset", c.offset, false));
        // Taken after both writes, so the frame checked below, at least the second to arrive since
        // then, is made with the new gain and offset and not with a mixture.
        const std::size_t seen = cam.log.size();
        const auto later = cam.log.Wait(seen + 2);
        ASSERT_GE(later.size(), seen + 2);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(c.pixel, Pixel(later.back(), 8, x, 2));
    }
}

// One sequencing mode with the dwell count and subframe flag of each preset, and the presets
// expected from the first frame on.
struct SPresetCase {
    const char* mode;
    std::uint32_t dwell[4];
    bool subframe[4];
    std::vector<int> presets;
};

TEST(KdwEmulatorFrames, PresetsFollowTheSequencingMode) {
    // With dwell counts 2, 0, 1, 0 the sequence is preset 0 twice, preset 2 once, then round
    // again, as a count of 0 skips a preset. With all counts 0 it stays on preset 0. Superframing
    // begins at preset 0 even though its flag is off, then alternates between the flagged 1 and 3.
    // Single Preset repeats the active one.
    const SPresetCase cases[] = {
        {"Preset Sequencing", {2, 0, 1, 0}, {true, true, true, true}, {0, 0, 2, 0, 0, 2}},
        {"Preset Sequencing", {0, 0, 0, 0}, {true, true, true, true}, {0, 0, 0, 0}},
        {"Superframing", {1, 1, 1, 1}, {false, true, false, true}, {0, 1, 3, 1, 3}},
        {"Single Preset", {1, 1, 1, 1}, {true, true, true, true}, {2, 2, 2}},
    };
    for (const SPresetCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new camera for each case, so the sequence starts from its beginning and the frame list
        // holds nothing from the case before.
        SEmulatedCamera cam;
        ASSERT_TRUE(cam.Open(32, 2));
        ASSERT_EQ(reserrOk, resSetString(cam.tree, ".system.settings.presetSequencingMode", c.mode, false));
        // Set to 2 in every case, although the expected lists of the first three begin with 0:
        // those modes do not start from the active preset.
        ASSERT_EQ(reserrOk, resSetUInt8(cam.tree, ".system.settings.activePreset", 2, false));
        for (int n = 0; n < 4; ++n) {
            const std::string p = ".system.settings.p" + std::to_string(n) + ".";
            ASSERT_EQ(reserrOk, resSetUInt32(cam.tree, (p + "dwellCount").c_str(), c.dwell[n], false));
            ASSERT_EQ(reserrOk, resSetBool(cam.tree, (p + "subframe").c_str(), c.subframe[n], false));
            // Gives each preset its own integration width, 1000 for preset 0 up to 4000 for preset
            // 3. The header must show the width that belongs to the preset it names, so a mismatch
            // between the two is caught.
            ASSERT_EQ(reserrOk,
                      resSetUInt32(cam.tree, (p + "integrationWidth").c_str(), 1000u * (n + 1), false));
        }
        ASSERT_TRUE(cam.Start());
        const auto frames = cam.log.Wait(c.presets.size());
        ASSERT_GE(frames.size(), c.presets.size());
        for (std::size_t i = 0; i < c.presets.size(); ++i) {
            // The mask covers the whole low byte, not just the two bits a preset needs, so the
            // bits above them must be 0 here as well.
            EXPECT_EQ(c.presets[i], W16(frames[i], 10) & 0xFF) << i;
            EXPECT_EQ(1000u * (c.presets[i] + 1), W32(frames[i], 24)) << i;
        }
    }
}

TEST(KdwEmulatorFrames, RecorderMarksAndRecordStart) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(70, 2));
    cam.Set("/SSDTransfer", CVariant(true));
    cam.Set("/RecordStart", CVariant(true));
    ASSERT_TRUE(cam.Start());
    const auto on = cam.log.Wait(3);
    ASSERT_GE(on.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint16_t status = W16(on[i], 10);
        // 0x9 is binary 1001: of the four bits 6 to 9, bits 6 and 9 must be set and bits 7 and 8
        // clear. Bit 14 is checked separately.
        EXPECT_EQ(0x9u, (status >> 6) & 0xF) << i;
        EXPECT_EQ(1u << 14, status & (1u << 14)) << i;
        // With recording on, the word at offset 32 runs 1, 2, 3 with the frames; after the switch
        // it must be back to 0.
        EXPECT_EQ(i + 1, W16(on[i], 32)) << i;
    }
    cam.Set("/SSDTransfer", CVariant(false));
    cam.Set("/RecordStart", CVariant(false));
    // The frame that was being made at the switch may still carry them; the one after may not.
    const std::size_t switched = cam.log.size() + 1;
    const auto off = cam.log.Wait(switched + 1);
    ASSERT_GT(off.size(), switched);
    EXPECT_EQ(0, W16(off[switched], 10) & ((1u << 6) | (1u << 9) | (1u << 14)));
    EXPECT_EQ(0, W16(off[switched], 32));
}

// Narrow and short frames: the header is cut to the line, a frame of one line is the header line,
// a frame of no line is empty.
TEST(KdwEmulatorFrames, SmallFrameSizes) {
    struct SCase {
        std::uint16_t width, height;
        std::uint32_t bytes;
    };
    for (const SCase& c :
         {SCase{40, 3, 240}, SCase{64, 1, 128}, SCase{5, 0, 0}, SCase{0, 4, 0}, SCase{1, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SEmulatedCamera cam;
        ASSERT_TRUE(cam.Open(c.width, c.height));
        cam.Set("/Pattern", CVariant(3));
        ASSERT_TRUE(cam.Start());
        const auto frames = cam.log.Wait(2);
        ASSERT_GE(frames.size(), 2u);
        ASSERT_EQ(c.bytes, frames[1].size());
        // An empty frame has no first byte to look at, so the checks on the contents are skipped.
        if (c.bytes == 0)
            continue;
        const std::size_t line = 2u * c.width;
        // The first byte is the header's even when the line is only two bytes long.
        EXPECT_EQ(15, frames[1][0]);
        if (line > 70) {
            EXPECT_EQ(31314, W16(frames[1], 70)); // the last header field below 80 bytes
        }
        if (c.width == 64) {
            EXPECT_EQ(14, frames[1][90]); // header fields beyond 80 bytes on a wider line
        }
        // Starts right after the header line and takes every sample to the end. For the 64 by 1
        // frame the line is the whole frame, so the loop does nothing.
        for (std::size_t i = line; i < frames[1].size(); i += 2)
            EXPECT_EQ(3038, W16(frames[1], i)) << i; // the image below is the scene's
        if (c.width == 40) {
            // 80 header bytes: the line ends inside the header; the next line is image.
            EXPECT_EQ(3038, W16(frames[1], 80));
        }
    }
}

TEST(KdwEmulatorFrames, DriftWritesGainAndOffsetIntoTheTreeAndTheFrame) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(64, 3));
    resSResTree* tree = cam.tree;
    const char* d = ".system.settings.tdrift.p0.";
    // Shortens the writes of preset 0's drift coefficients; the prefix and the name together form
    // the path of the node.
    auto set = [&](const char* name, double v) {
        return resSetDouble(tree, (std::string(d) + name).c_str(), v, false);
    };
    ASSERT_EQ(reserrOk, resSetInt32(tree, (std::string(d) + "gorder").c_str(), 1, false));
    ASSERT_EQ(reserrOk, resSetInt32(tree, (std::string(d) + "model").c_str(), 0, false));
    ASSERT_EQ(reserrOk, resSetInt32(tree, (std::string(d) + "order").c_str(), 1, false));
    // gain 0.25 + 0.0078125 × 32 = 0.5; offset 10 + 0.5 × (33.2 × 0.5 + 32.2 × 0.5) = 26.35
    ASSERT_EQ(reserrOk, set("G0", 0.25));
    ASSERT_EQ(reserrOk, set("G1", 0.0078125));
    ASSERT_EQ(reserrOk, set("TS0", 0.5));
    ASSERT_EQ(reserrOk, set("TS1", 0.5));
    ASSERT_EQ(reserrOk, set("C0", 10));
    ASSERT_EQ(reserrOk, set("C1", 0.5));
    ASSERT_EQ(reserrOk, resSetBool(tree, (std::string(d) + "enabled").c_str(), true, false));
    cam.Set("/Pattern", CVariant(3));
    ASSERT_TRUE(cam.Start());
    const auto frames = cam.log.Wait(2);
    ASSERT_GE(frames.size(), 2u);
    // With these numbers the gain is 0.25 + 0.259375 = 0.509375 and the offset 10 + 0.5 × 32.7 =
    // 26.35. Both are computed in float, as the values read back from the tree are floats.
    const float gain = 0.25f + 0.0078125f * 33.2f;
    const float offset = 10.0f + 0.5f * (33.2f * 0.5f + 32.2f * 0.5f);
    float treeGain = 0, treeOffset = 0;
    ASSERT_EQ(reserrOk, resGetFlt32(tree, ".system.settings.p0.digitalGain", &treeGain));
    // Read after the frames have arrived, yet still valid for them: the temperatures do not move
    // without a chamber profile, so each frame writes the same values.
    ASSERT_EQ(reserrOk, resGetFlt32(tree, ".system.settings.p0.digitalOffset", &treeOffset));
    EXPECT_FLOAT_EQ(gain, treeGain);
    EXPECT_NEAR(offset, treeOffset, 1e-4);
    for (const auto& f : frames) {
        // The fields are cut, not rounded: 0.509375 × 16383 is about 8345.1 and gives 8345, and
        // the offset 26.35 doubled is 52.7 and gives 52. The pixel is 3038 × 0.509375 + 26.35,
        // about 1573.8, and gives 1573.
        EXPECT_EQ(static_cast<std::uint16_t>(gain * 16383.0), W16(f, 54));
        EXPECT_EQ(static_cast<std::uint16_t>(treeOffset * 2.0), W16(f, 56));
        EXPECT_EQ(static_cast<std::uint16_t>(3038 * treeGain + treeOffset), Pixel(f, 64, 3, 1));
    }

    // A controller's write is overwritten by the next frame's drift values.
    ASSERT_EQ(reserrOk, resSetDouble(tree, ".system.settings.p0.digitalGain", 2.0, false));
    // Two frames are enough for the drift model to run at least once after the write above.
    cam.log.Wait(cam.log.size() + 2);
    ASSERT_EQ(reserrOk, resGetFlt32(tree, ".system.settings.p0.digitalGain", &treeGain));
    EXPECT_FLOAT_EQ(gain, treeGain);

    // A gain model the drift model does not know writes nothing: a value written now stays.
    ASSERT_EQ(reserrOk, resSetInt32(tree, (std::string(d) + "gorder").c_str(), 8, false));
    ASSERT_EQ(reserrOk, resSetDouble(tree, ".system.settings.p0.digitalGain", 1.5, false));
    const auto after = cam.log.Wait(cam.log.size() + 2);
    ASSERT_EQ(reserrOk, resGetFlt32(tree, ".system.settings.p0.digitalGain", &treeGain));
    EXPECT_FLOAT_EQ(1.5f, treeGain);
    // 1.5 × 16383 = 24574.5, cut to 24574, so the field also carries gains above 1.
    EXPECT_EQ(static_cast<std::uint16_t>(1.5 * 16383), W16(after.back(), 54));
}

TEST(KdwEmulatorFrames, ChamberProfileShiftsTheSceneAndTheHeader) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(64, 3));
    // A single number without a time is a profile as well, holding the chamber at that
    // temperature. 40 °C lies 18 above the 22 °C of the background, and that difference is the d
    // used below.
    cam.Set("/ChamberProfile", CVariant("40"));
    cam.Set("/Pattern", CVariant(1));
    ASSERT_TRUE(cam.Start());
    const auto frames = cam.log.Wait(2);
    ASSERT_GE(frames.size(), 2u);
    // d = 18: ((18 + 33.2) + 273.15) × 100 and so on, truncated.
    EXPECT_EQ(32434, W16(frames[1], 12));
    EXPECT_EQ(32334, W16(frames[1], 14));
    EXPECT_EQ(32634, W16(frames[1], 16));
    const std::uint16_t background = Pixel(frames[1], 64, 0, 0);
    // The check is just a lower bound, as the test does not repeat the scene's own calculation.
    // The corner pixel is used because it shows background in this pattern.
    EXPECT_GT(background, 2203); // the 22 °C background of 2 ms, raised by the warmer chamber
    cam.Set("/ChamberProfile", CVariant(""));
    // Taken after the profile was cleared, so the last frame examined below belongs to the time
    // without a chamber.
    const std::size_t n = cam.log.size();
    const auto later = cam.log.Wait(n + 2);
    EXPECT_EQ(30634, W16(later.back(), 12));
    CVariant text;
    ASSERT_TRUE(cam.device->properties.get("/ChamberProfile", text));
    EXPECT_EQ(CString(""), text.ToString());
}

TEST(KdwEmulatorFrames, UnknownPatternKeepsTheImage) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(8, 3));
    cam.Set("/Pattern", CVariant(3));
    ASSERT_TRUE(cam.Start());
    // At least one frame of pattern 3 must have been made before the switch, since its image is
    // what the unknown pattern is expected to leave in place.
    cam.log.Wait(2);
    cam.Set("/Pattern", CVariant(7));
    const std::size_t n = cam.log.size();
    const auto frames = cam.log.Wait(n + 2);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(3038, Pixel(frames.back(), 8, x, 1));
}

TEST(KdwEmulatorFrames, RestartAfterNewSizeBeginsAtFrameOneAndPresetZero) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(16, 2));
    ASSERT_EQ(reserrOk,
              resSetString(cam.tree, ".system.settings.presetSequencingMode", "Superframing", false));
    ASSERT_TRUE(cam.Start());
    // Lets the counter reach 3 before the restart; a counter that was not reset would then show a
    // number above 1 in the first new frame.
    const auto before = cam.log.Wait(3);
    ASSERT_GE(before.size(), 3u);
    ASSERT_TRUE(cam.device->SetFrameSize(20, 2, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    const std::size_t n = cam.log.size();
    cam.log.Wait(n + 2);
    // Wait(0) does not wait and returns a copy of the whole log, frames of the old size included.
    std::vector<std::vector<std::uint8_t>> frames = cam.log.Wait(0);
    // The sizes tell the two runs apart: 16 × 2 × 2 = 64 bytes before the change and 20 × 2 × 2 =
    // 80 after it. The first of 80 bytes is the first frame of the new run.
    const auto first =
        std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.size() == 80; });
    ASSERT_NE(frames.end(), first);
    EXPECT_EQ(1u, W32(*first, 20));
    EXPECT_EQ(0, W16(*first, 10) & 3);
    // Makes sure a second frame of the new run is there before it is read.
    ASSERT_NE(frames.end(), first + 1);
    EXPECT_EQ(2u, W32(*(first + 1), 20));
    EXPECT_EQ(1, W16(*(first + 1), 10) & 3);
}

TEST(KdwEmulatorFrames, FiltersReadTheEmulatedFrames) {
    SEmulatedCamera cam;
    // Twelve samples make a header line of 24 bytes, which just holds the frame counter at offsets
    // 20 to 23. The filters below are given a height of 3, the image lines without the header.
    ASSERT_TRUE(cam.Open(12, 4));
    cam.Set("/Pattern", CVariant(2));
    ASSERT_EQ(reserrOk, resSetUInt8(cam.tree, ".system.settings.activePreset", 1, false));
    ASSERT_TRUE(cam.Start());
    const auto frames = cam.log.Wait(2);
    ASSERT_GE(frames.size(), 2u);
    cam.device->StopContinuous();
    const auto& f = frames[1];
    for (const char* name : {"KDW-SC", "KDW-RS"}) {
        SCOPED_TRACE(name);
        const tyx::SGuid type = tyx::ParsePixelType(name);
        // The filter is created by name and by type, and the checks are divided between the two
        // objects, so both ways of creating it must give a working filter.
        tyx::reduce::IFilterPtr byName = tyx::reduce::filterFactory().Create(CString(name));
        tyx::reduce::IFilterPtr byType = tyx::reduce::filterFactory().Create(type);
        ASSERT_TRUE(byName);
        ASSERT_TRUE(byType);
        EXPECT_EQ(CString(name), byName->GetName());
        EXPECT_EQ(CString(name), byType->GetName());
        EXPECT_EQ(CString(name), tyx::reduce::filterFactory().GetFilterName(type));
        // Filled with 0xFFFF, which no 14-bit count can equal, so a pixel that the filter did not
        // write is noticed.
        std::vector<std::uint16_t> pixels(12 * 3, 0xFFFF);
        tyx::reduce::CReduceObjectArray objects;
        std::uint8_t preset = 9;
        const auto bytes = static_cast<std::uint32_t>(f.size());
        ASSERT_TRUE(byName->ParseFrame(f.data(), type, 12, 3, bytes,
                                       tyx::STypedData(pixels.data(), tyx::UInt16), objects, preset));
        EXPECT_EQ(1, preset);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(Pixel(f, 12, x, y), pixels[y * 12 + x]) << x << "," << y;
        std::uint64_t counter = 0;
        ASSERT_TRUE(byType->ParseFrameCounter(f.data(), type, 12, 3, bytes, counter));
        EXPECT_EQ(2u, counter);
        tyx::CDateTime time;
        ASSERT_TRUE(byType->ParseTime(f.data(), type, 12, 3, bytes, time));
        // The day sits above the two lowest bits of this word, and those two bits are the top of
        // the hour. The rest of the hour is in the top four bits of the next word: hour 23 is
        // split into 1 and 7, and 1 × 16 + 7 = 23.
        const int day = W16(f, 2) >> 2;
        EXPECT_EQ(day, time.GetDayOfYear());
        EXPECT_EQ(W16(f, 4) >> 12 | (W16(f, 2) & 3) << 4, time.GetHour());
        EXPECT_EQ((W16(f, 4) >> 6) & 63, time.GetMinute());
        // The microseconds within the second, high word first, unlike the counter. 250000 is
        // stored as 3 and 0xD090, and must come back as 250 milliseconds.
        const std::uint32_t micro = W16(f, 6) << 16 | W16(f, 8);
        EXPECT_EQ(static_cast<int>(micro / 1000), time.GetMillisecond());
        // One byte short of the header line and the image: refused.
        EXPECT_FALSE(byName->ParseFrame(f.data(), type, 12, 3, bytes - 1,
                                        tyx::STypedData(pixels.data(), tyx::UInt16), objects, preset));
        EXPECT_FALSE(byName->ParsePreset(f.data(), type, 12, 3, bytes - 1, preset));
        EXPECT_FALSE(byType->ParseFrameCounter(f.data(), type, 12, 3, bytes - 1, counter));
        EXPECT_FALSE(byType->ParseTime(f.data(), type, 12, 3, bytes - 1, time));
        std::vector<std::uint8_t> stored(f.size());
        // Storing keeps the frame as it came, header line included, so the copy must equal the
        // source byte for byte. An input one byte short is refused here too.
        EXPECT_TRUE(byName->StoreFrame(f.data(), bytes, type, 12, 3, 1, 0, stored.data(), bytes));
        EXPECT_EQ(f, stored);
        EXPECT_FALSE(byName->StoreFrame(f.data(), bytes - 1, type, 12, 3, 1, 0, stored.data(), bytes));
    }
}

// A new device starts on the test frame, or on the scene TYX_KDWEMU_PATTERN names; a text that is
// not a number there leaves the test frame.
TEST(KdwEmulator, StartPatternFromTheEnvironment) {
    const struct {
        const char* value;
        int pattern;
    } cases[] = {{nullptr, 0}, {"2", 2}, {"3", 3}, {"", 0}, {"scene", 0}, {"2x", 0}, {"-1", 0}};
    // A null value stands for a variable that is not set, which differs from one set to an empty
    // text. "2x" must not be taken as 2: the whole text has to be a number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("TYX_KDWEMU_PATTERN", c.value, 1);
        else
            unsetenv("TYX_KDWEMU_PATTERN");
        TSharedPtr<IDevice> device = MakeDevice();
        // Cleared right after the device is made and before any ASSERT can leave the test, so the
        // setting cannot reach later tests. The property is read after this, so the device must
        // have taken the value when it was created.
        unsetenv("TYX_KDWEMU_PATTERN");
        ASSERT_TRUE(device);
        CVariant value;
        ASSERT_TRUE(device->properties.get("/Pattern", value));
        EXPECT_EQ(c.pattern, value.ToInt32());
    }
}

// The filters fill the frame information of the frame's preset from the header: the number, time
// and preset, and the values of the entries the controller declared (the emulated header holds
// the camera's temperatures, integration time and frame rate). Names not declared are not added;
// a declared name the header has no value for stays empty.
TEST(KdwEmulatorFrames, FiltersFillTheDeclaredFrameInformation) {
    SEmulatedCamera cam;
    ASSERT_TRUE(cam.Open(64, 4));
    ASSERT_EQ(reserrOk, resSetUInt8(cam.tree, ".system.settings.activePreset", 2, false));
    ASSERT_TRUE(cam.Start());
    const auto frames = cam.log.Wait(2);
    ASSERT_GE(frames.size(), 2u);
    cam.device->StopContinuous();
    const auto& f = frames[1];
    // The expected values are texts because entries are compared as text. The temperatures follow
    // from the header's hundredths of a kelvin, such as 30634 to 33.19, and the frame rate is
    // 6250000 / 6250 = 1000.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"ActivePreset", "2"},
        {"FrameCounter", std::to_string(W32(f, 20))},
        {"HeaderID", "15"},
        {"IRIGLocked", "false"},
        {"FrontPanelTemp", "33.19"},
        {"AirGapTemp", "32.19"},
        {"InternalTemp", "35.19"},
        {"FPATemp", "76.4"},
        // 12500 ticks of the 6.25 MHz clock; a frame width of 6250 ticks.
        {"IntegrationTime", "2"},
        {"FrameRate", "1000"},
        {"DigitalGain", "1"},
        {"ROICType", "9"},
        {"CameraType", "3"},
        {"CameraSubType", "1"},
        {"ADResolution", "14"},
        {"CameraSN", ""},
    };
    for (const char* name : {"KDW-SC", "KDW-RS"}) {
        SCOPED_TRACE(name);
        const tyx::SGuid type = tyx::ParsePixelType(name);
        tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
        ASSERT_TRUE(filter);
        tyx::reduce::CReduceObjectArray objects;
        // The entries are declared under preset 2, the one the frames carry. Each filter gets a
        // new array and new declarations, so values left by the first filter cannot satisfy the
        // checks for the second.
        for (const auto& c : cases)
            objects.GetFrameInfo(2, true)->extra.AddPlaceholder(c.name, CString(), "float");
        std::uint8_t preset = 9;
        const auto bytes = static_cast<std::uint32_t>(f.size());
        ASSERT_TRUE(filter->ParseReduceObjects(f.data(), type, 64, 3, bytes, objects, preset));
        EXPECT_EQ(2, preset);
        // Passing false looks the information up without creating it, so a null result here would
        // mean that there is none for this preset.
        const auto info = objects.GetFrameInfo(2, false);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->dataValid);
        EXPECT_EQ(W32(f, 20), info->frameNumber);
        EXPECT_EQ(2, info->framePreset);
        EXPECT_EQ(W16(f, 2) >> 2, info->time.GetDayOfYear());
        // The count must equal the number of declarations, which shows that the filter added no
        // entry of its own.
        EXPECT_EQ(std::size(cases), info->NumEntries());
        for (const auto& c : cases)
            EXPECT_EQ(c.value, std::string(info->GetValueAt(info->GetIndex(c.name)).c_str())) << c.name;
        // A preset without declarations gets the number, time and preset alone.
        EXPECT_FALSE(objects.GetFrameInfo(0, false));
    }
}

// Sets an environment variable for one scope.
struct SScopedEnv {
    // Keeps the pointer and not a copy, so the name must outlive the object; the tests pass
    // literals. The destructor removes the variable and does not bring back a value it had before.
    const char* name;
    SScopedEnv(const char* n, const std::string& value) : name(n) { setenv(name, value.c_str(), 1); }
    ~SScopedEnv() { unsetenv(name); }
};

// Replay plays the frames of the file TYX_KDWEMU_REPLAY names, in order and round again; a file
// shorter than one frame is re-read from its start; a frame size of 0 bytes and a file that is
// missing leave the synthesis running.
TEST(KdwEmulatorFrames, ReplayOnlyFromTheNamedFile) {
    tyx::test::CTempDir dir("kdwcam-emulator-replay");
    ASSERT_TRUE(dir.valid());
    const std::uint16_t width = 4, height = 2;
    const std::size_t frameBytes = width * height * 2u;
    std::vector<std::uint8_t> file;
    // 4 × 2 × 2 gives 16 bytes a frame, numbered 0 to 15, 16 to 31 and 32 to 47. No value occurs
    // twice, so a frame read from a wrong position in the file cannot look right.
    for (int frame = 0; frame < 3; ++frame)
        for (std::size_t i = 0; i < frameBytes; ++i)
            file.push_back(static_cast<std::uint8_t>(16 * frame + i));
    file.push_back(0xEE); // a partial fourth frame is not played
    const std::string path = dir.file("frames.raw");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a camera reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    {
        // Declared before the camera, because the device is created with the camera object. It is
        // also destroyed after it, so the variable stays set for the whole life of the device.
        SScopedEnv env("TYX_KDWEMU_REPLAY", path);
        SEmulatedCamera cam;
        ASSERT_TRUE(cam.Open(width, height));
        ASSERT_TRUE(cam.Start());
        // Seven frames are two full rounds of three and the start of a third: 0, 1, 2, 0, 1, 2, 0.
        // This checks the return to the start of the file twice.
        const auto frames = cam.log.Wait(7);
        ASSERT_GE(frames.size(), 7u);
        for (std::size_t n = 0; n < 7; ++n) {
            const auto begin = file.begin() + static_cast<std::ptrdiff_t>((n % 3) * frameBytes);
            EXPECT_EQ(std::vector<std::uint8_t>(begin, begin + frameBytes), frames[n]) << n;
        }
    }
    {
        const std::string shortPath = dir.file("short.raw");
        std::ofstream(shortPath, std::ios::binary).write("\x01\x02\x03", 3);
        SScopedEnv env("TYX_KDWEMU_REPLAY", shortPath);
        SEmulatedCamera cam;
        ASSERT_TRUE(cam.Open(width, height));
        ASSERT_TRUE(cam.Start());
        const auto frames = cam.log.Wait(3);
        ASSERT_GE(frames.size(), 3u);
        // The file's three bytes must stand at the start of each frame, so every frame begins
        // again at the start of the file. Just the first and third are checked, along with the
        // full frame size.
        for (std::size_t n = 0; n < 3; ++n) {
            ASSERT_EQ(frameBytes, frames[n].size());
            EXPECT_EQ(0x01, frames[n][0]) << n;
            EXPECT_EQ(0x03, frames[n][2]) << n;
        }
    }
    for (const std::string& named : {path, dir.file("missing.raw")}) {
        SCOPED_TRACE(named);
        SScopedEnv env("TYX_KDWEMU_REPLAY", named);
        SEmulatedCamera cam;
        const bool missing = named != path;
        // The file that exists is combined with a 0 by 0 frame, and the missing one with a normal
        // size, so each case has a single reason for not replaying.
        ASSERT_TRUE(cam.Open(missing ? width : 0, missing ? height : 0));
        ASSERT_TRUE(cam.Start());
        const auto frames = cam.log.Wait(2);
        ASSERT_GE(frames.size(), 2u);
        if (missing) {
            // 15 is the first byte of a generated header, whereas the file's second frame would
            // begin with 16, so this tells generated frames from replayed ones.
            EXPECT_EQ(15, frames[1][0]); // a synthesised header line
            EXPECT_EQ(0, frames[1][1]);
        } else {
            EXPECT_EQ(0u, frames[1].size());
        }
    }
}

// Frames of every scene at an odd and an even size, with the drift model and the chamber on and
// off, dumped for the independent reader of kdw_emulator_peer.py, which decodes the header from
// its own table and recomputes every pixel; the SDK's decoder reads the same headers.
TEST(KdwEmulatorFrames, IndependentReaderAgrees) {
    tyx::test::CTempDir dir("kdwcam-emulator-frames");
    ASSERT_TRUE(dir.valid());
    // One frame to dump: its size with the header line, the scene, the two blackbody temperatures,
    // the chamber profile, which may be empty, and whether the drift model of preset 0 runs.
    struct SCase {
        std::uint16_t width, height;
        int pattern;
        float bb1, bb2;
        const char* chamber;
        bool drift;
    };
    const SCase cases[] = {
        {33, 17, 1, 30, 90, "", false},   {40, 20, 1, 55, 90, "", false},    {33, 17, 2, 35, 120, "", false},
        {64, 41, 2, 30, 90, "", false},   {21, 11, 3, 45, 90, "", true},     {40, 12, 3, 30, 90, "38", true},
        {37, 23, 2, 80, 20, "35", false}, {24, 31, 1, -20, 200, "15", true},
    };
    std::string listing;
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(index);
        SEmulatedCamera cam;
        ASSERT_TRUE(cam.Open(c.width, c.height));
        if (c.drift) {
            // SEmulatedCamera turned the drift model off when it opened. This turns it on again
            // with the coefficients of the camera's image, which the test leaves as they are.
            ASSERT_EQ(reserrOk, resSetBool(cam.tree, ".system.settings.tdrift.p0.enabled", true, false));
        }
        cam.Set("/Pattern", CVariant(c.pattern));
        cam.Set("/BlackbodyTemp1", CVariant(c.bb1));
        cam.Set("/BlackbodyTemp2", CVariant(c.bb2));
        cam.Set("/ChamberProfile", CVariant(c.chamber));
        ASSERT_TRUE(cam.Start());
        const auto frames = cam.log.Wait(2);
        ASSERT_GE(frames.size(), 2u);
        // Stopped before the gain and offset are read from the tree, so no further frame can
        // change them during the reads.
        cam.device->StopContinuous();
        const auto& f = frames[1];
        // The chamber temperature the frame used, as the header gives it back (°C, exact to the
        // truncation, which the reader allows for).
        const std::string path = dir.file("frame" + std::to_string(index) + ".raw");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
        kdwSHeader h;
        kdwSRawHeader raw{};
        // Copies at most 126 bytes, and raw starts zeroed in case a frame is shorter. In a frame
        // narrower than 63 samples these bytes run past the header line into image samples.
        std::memcpy(raw.bytes, f.data(), std::min<std::size_t>(126, f.size()));
        ASSERT_EQ(0u, kdwHeaderFromRawHeader(&h, &raw));
        float gain = 0, offset = 0;
        ASSERT_EQ(reserrOk, resGetFlt32(cam.tree, ".system.settings.p0.digitalGain", &gain));
        ASSERT_EQ(reserrOk, resGetFlt32(cam.tree, ".system.settings.p0.digitalOffset", &offset));
        std::ostringstream line;
        // Nine significant digits are enough for a float to be read back with exactly the same
        // value.
        line.precision(9);
        // The order of the columns is the agreement with the Python reader, so a change here needs
        // the same change there. The chamber is written as 1 or 0, not as its temperature. The int
        // casts make small integer fields print as numbers, where a byte would print as a
        // character.
        line << path << '\t' << c.width << '\t' << c.height << '\t' << c.pattern << '\t' << c.bb1 << '\t'
             << c.bb2 << '\t' << (*c.chamber ? 1 : 0) << '\t' << gain << '\t' << offset << '\t'
             << int(h.activePreset) << '\t' << h.frameCounter << '\t' << h.irigTime.day << '\t'
             << int(h.irigTime.hour) << '\t' << int(h.irigTime.minute) << '\t' << int(h.irigTime.second)
             << '\t' << h.irigTime.millisecond << '\t' << h.irigTime.microsecond << '\t' << h.integrationTime
             << '\t' << h.frameRate << '\t' << h.digitalGain << '\t' << h.digitalOffset << '\t'
             << int(h.recordStart) << '\n';
        listing += line.str();
        ++index;
    }
    const std::string list = dir.file("frames.tsv");
    std::ofstream(list) << listing;
    // The reader opens the dumped files by the paths in the list, so it has to run while dir still
    // exists. An exit code of 0 means that it agreed with all of them.
    EXPECT_EQ(0,
              tyx::test::RunPython(tyx::test::SourcePath("tests/plugins/kdw/kdw_emulator_peer.py"), {list}));
}

// The nodes of the SDK's node table (sdk/kdw/src/rtree/rtree_nodes.tsv) that are not optional,
// with "pn" spelt out for each preset, and the tree type each row's kind needs.
struct STableNode {
    std::string path;
    std::uint8_t type;
};

// Works in two passes: the first collects the rows and the set of optional paths, the second
// expands the rows. They cannot be joined, because a row may declare a path optional that an
// earlier row names.
std::vector<STableNode> RequiredTableNodes() {
    std::vector<STableNode> nodes;
    const char* root = std::getenv("TYX_SOURCE_DIR");
    // Without the variable the result is empty, and so it is when the table cannot be opened. The
    // caller checks for that, so a missing table fails the test instead of checking nothing.
    if (!root)
        return nodes;
    std::ifstream in(std::string(root) + "/sdk/kdw/src/rtree/rtree_nodes.tsv");
    std::vector<std::vector<std::string>> rows;
    std::set<std::string> optional;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // Skips rows without the eighth column, which is read next and names an optional path or
        // holds "-" for none.
        if (fields.size() < 8)
            continue;
        if (fields[7] != "-")
            optional.insert(fields[7]);
        rows.push_back(fields);
    }
    std::set<std::string> seen;
    // A row may name several nodes, its paths and kinds each separated by ';' in step.
    const auto list = [](const std::string& text) {
        std::vector<std::string> items;
        std::stringstream split(text);
        for (std::string item; std::getline(split, item, ';');)
            items.push_back(item);
        return items;
    };
    for (const auto& row : rows) {
        const std::vector<std::string> rowPaths = list(row[1]);
        const std::vector<std::string> kinds = list(row[2]);
        for (std::size_t i = 0; i < rowPaths.size(); ++i) {
            // When a row has fewer kinds than paths, its last kind serves the remaining ones:
            // three paths with "bool;f32" are bool, f32 and f32. The column must hold at least one
            // kind, since back() needs an element.
            const std::string& kind = i < kinds.size() ? kinds[i] : kinds.back();
            // Both float kinds are held as double in the tree, commands as bool, and enums as
            // text. Any kind not listed here counts as a 32-bit integer.
            const std::uint8_t type = kind == "bool" || kind == "command" ? resTypeBool
                                      : kind == "text" || kind == "enum"  ? resTypeASCII
                                      : kind == "f32" || kind == "f64"    ? resTypeDouble
                                                                          : resTypeInt32;
            std::vector<std::string> paths;
            const std::size_t pn = rowPaths[i].find(".pn.");
            if (pn == std::string::npos) {
                paths.push_back(rowPaths[i]);
            } else {
                for (char digit = '0'; digit <= '3'; ++digit) {
                    std::string path = rowPaths[i];
                    // pn is the position of the leading dot, so pn + 2 is the letter n.
                    // ".system.settings.pn.frameWidth" becomes the same path with p0, p1, p2 and
                    // p3.
                    path[pn + 2] = digit;
                    paths.push_back(path);
                }
            }
            // Optional paths are compared after the preset digit has been put in. A path that
            // occurs in several rows is kept once, with the type of the first.
            for (const std::string& path : paths)
                if (!optional.count(path) && seen.insert(path).second)
                    nodes.push_back({path, type});
        }
    }
    return nodes;
}

// The camera file of path in the tree, whole; empty when it cannot be read.
std::string ReadCameraFile(resSResTree* tree, const char* path) {
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint64_t time = 0;
    std::uint32_t id = 0;
    // Two lookups are needed: the file information gives the size to allocate, and the ID is what
    // the read takes in place of the path.
    if (resGetFileInfo(tree, path, &attribute, &size, &time) != reserrOk ||
        resGetFileID(tree, path, &id) != reserrOk)
        return {};
    std::string data(size, '\0');
    // An empty file needs no read and gives an empty string, the same result as a failure, so a
    // caller cannot tell the two apart.
    if (size && resReadFile(tree, id, data.data(), 0, size) != reserrOk)
        return {};
    return data;
}

// Every image: the SDK takes its tree, every non-optional node of the SDK's node table is there
// with its row's type, its identity is a row of the SDK's model table, its clock is 6.25 MHz, and
// it has the file stores the SDK's store operations name by their directory nodes: the store
// listings and free-space queries succeed (the stores start empty), and the calibration directory
// holds the image's own manifest, which the plug-in's reader takes: the camera of the tree and
// calibrations of its whole sensor, alternately of each readout mode.
// What the Status tab reads: every image answers with the temperatures its frames' headers carry
// (kelvin for the detector, degrees Celsius for the others), a cold limit above the detector's
// temperature, an operating time, and an IRIG time that the latch takes from the clock.
TEST(KdwEmulator, EveryImageAnswersTheStatusReads) {
    for (int model = 0; model < 5; ++model) {
        SCOPED_TRACE(kModels[model]);
        TSharedPtr<IDevice> device = MakeDevice();
        ASSERT_TRUE(device->Open(Info(model), IDevice::kCommChannel));
        void* sdk = nullptr;
        // The SDK object works on the device's own tree and does not open a camera. It is
        // destroyed at the end of each round, before the device that owns the tree goes away.
        ASSERT_EQ(0u, kdwCreateResTree(&sdk, device->GetResTree()));
        float fpa = 0, cold = 0, front = 0, airGap = 0, internal = 0, chassis = 0;
        EXPECT_EQ(0u, kdwGetFPATemperature(sdk, &fpa));
        EXPECT_EQ(0u, kdwGetFPAColdTemperature(sdk, &cold));
        EXPECT_EQ(0u, kdwGetVqTemperatures(sdk, &front, &airGap, &internal));
        EXPECT_EQ(0u, kdwGetTzTemperatures(sdk, &chassis));
        const struct {
            const char* what;
            float value, expected;
        } temperatures[] = {{"FPA", fpa, 76.4f},
                            {"front panel", front, 33.19f},
                            {"air gap", airGap, 32.19f},
                            {"internal", internal, 35.19f},
                            {"chassis", chassis, 35.19f}};
        for (const auto& t : temperatures)
            EXPECT_NEAR(t.expected, t.value, 0.001) << t.what;
        EXPECT_GT(cold, fpa);
        unsigned int minutes = 0;
        EXPECT_EQ(0u, kdwGetOperatingTime(sdk, &minutes));
        EXPECT_GT(minutes, 0u);
        // The year starts at 1 because 0 is the expected answer, so a call that left it untouched
        // would be noticed.
        unsigned short year = 1, day = 0, millisecond = 0, microsecond = 0;
        unsigned char hour = 0, minute = 0, second = 0;
        // Two clock readings enclose the call, so the test needs no tolerance: the camera's time
        // must lie between them, both ends included.
        const tyx::CDateTime before = tyx::CDateTime::NewNow();
        ASSERT_EQ(0u, kdwGetIRIGTime(sdk, &year, &day, &hour, &minute, &second, &millisecond, &microsecond));
        const tyx::CDateTime after = tyx::CDateTime::NewNow();
        EXPECT_EQ(0, year);
        // Within the second of the read (a read across midnight may see either day).
        const int read = ((day * 24 + hour) * 60 + minute) * 60 + second;
        const auto seconds = [](const tyx::CDateTime& t) {
            return ((t.GetDayOfYear() * 24 + t.GetHour()) * 60 + t.GetMinute()) * 60 + t.GetSecond();
        };
        if (before.GetDayOfYear() == after.GetDayOfYear()) {
            EXPECT_LE(seconds(before), read);
            EXPECT_GE(seconds(after), read);
        }
        EXPECT_LT(millisecond, 1000);
        EXPECT_LT(microsecond, 1000);
        kdwDestroy(sdk);
    }
}

TEST(KdwEmulator, EveryImageServesTheSdk) {
    for (int model = 0; model < 5; ++model) {
        SCOPED_TRACE(model);
        TSharedPtr<IDevice> device = MakeDevice();
        ASSERT_TRUE(device->Open(Info(model), IDevice::kCommChannel));
        resSResTree* tree = device->GetResTree();
        void* sdk = nullptr;
        ASSERT_EQ(0u, kdwCreateResTree(&sdk, tree));
        std::uint8_t type = 0, subtype = 0, detector = 0, readout = 0;
        ASSERT_EQ(reserrOk, resGetUInt8(tree, ".version.product.cameraType", &type));
        ASSERT_EQ(reserrOk, resGetUInt8(tree, ".version.product.subType", &subtype));
        ASSERT_EQ(reserrOk, resGetUInt8(tree, ".version.product.detectorType", &detector));
        ASSERT_EQ(reserrOk, resGetUInt8(tree, ".version.product.roicType", &readout));
        bool found = false;
        // The table ends with a row whose model name is null. Rows for automation do not count as
        // a match, even when the four type numbers agree.
        for (const kdwSModelInfo* row = kdwGetModelInfoTable(); row->modelName; ++row)
            found =
                found || (row->cameraType == type && row->subtype == subtype &&
                          row->detectorType == detector && row->readoutType == readout && !row->automation);
        EXPECT_TRUE(found);
        std::uint32_t clock = 0;
        EXPECT_EQ(reserrOk, resGetUInt32(tree, ".system.info.fpa.clockFrequency", &clock));
        EXPECT_EQ(6250000u, clock);
        tyx::TArray<kdwSDirEntry> list;
        struct SStore {
            const char* what;
            std::uint32_t (*list)(void*, tyx::TArray<kdwSDirEntry>&);
        };
        const SStore stores[] = {{"NUCs", &kdwListNUCs},
                                 {"states", &kdwListStates},
                                 {"lens states", &kdwListLensStates},
                                 {"palettes", &kdwListPalettes}};
        for (const SStore& store : stores) {
            // An entry is put in before each listing, so the expected size of 0 shows that the
            // call empties the array and does not merely add nothing.
            list.push_back(kdwSDirEntry());
            EXPECT_EQ(0u, store.list(sdk, list)) << store.what;
            EXPECT_EQ(0u, list.size()) << store.what;
        }
        for (const char* node :
             {".system.settings.nuc.directory", ".system.configurations.store.path", ".system.lens.stateDir",
              ".system.palette.directory", ".system.calib.directory"}) {
            std::uint8_t attribute = 0;
            std::uint32_t size = 0;
            std::uint64_t time = 0;
            ASSERT_EQ(reserrOk, resGetFileInfo(tree, Text(tree, node).c_str(), &attribute, &size, &time))
                << node;
            EXPECT_EQ(0x10, attribute & 0x10) << node;
        }
        unsigned long long drive = 0, nucs = 0;
        EXPECT_EQ(0u, kdwGetDriveFreeSpace(sdk, &drive));
        EXPECT_EQ(0u, kdwGetNUCFreeSpace(sdk, &nucs));
        EXPECT_EQ(524288ull * 1024, drive);
        // In bytes this is 268435456 - 10485760 = 257949696. The ull suffix makes the products 64
        // bits wide, like the values they are compared with.
        EXPECT_EQ(262144ull * 1024 - 10485760, nucs);
        std::string manifestPath = Text(tree, ".system.calib.directory");
        manifestPath += "/manifest.xml";
        const std::string bytes = ReadCameraFile(tree, manifestPath.c_str());
        tyx::CMemFile file;
        file.WriteBytes(bytes.data(), bytes.size());
        CManifestFile manifest;
        // The file object lives on the stack, so the shared pointer gets a deleter meant for
        // borrowed objects and must not free it.
        ASSERT_TRUE(manifest.Load(TSharedPtr<tyx::IFile>(&file, TSharedPtr<tyx::IFile>::BorrowedDeleter())));
        EXPECT_EQ(CString(kModels[model]), manifest.GetCameraType());
        EXPECT_EQ(CString(Text(tree, ".version.product.serial").c_str()), manifest.GetCaemraSerial());
        // The generic image has eight calibrations, the model images two.
        EXPECT_EQ(model == 0 ? 8u : 2u, manifest.GetCalCount());
        std::uint32_t width = 0, height = 0;
        ASSERT_EQ(reserrOk, resGetUInt32(tree, ".system.info.fpa.windowLimits.maxWidth", &width));
        ASSERT_EQ(reserrOk, resGetUInt32(tree, ".system.info.fpa.windowLimits.maxHeight", &height));
        // The window of each calibration must equal the largest window the tree allows, and the
        // readout mode follows the index: 0, 1, 0, 1 and so on.
        for (unsigned int i = 0; i < manifest.GetCalCount(); ++i) {
            CManifestFile::SCal cal;
            ASSERT_TRUE(manifest.GetCal(i, cal));
            EXPECT_EQ(manifest.GetCameraType(), cal.cameraType);
            EXPECT_EQ(width, cal.windowWidth);
            EXPECT_EQ(height, cal.windowHeight);
            EXPECT_EQ(i % 2, cal.readoutMode);
        }
        // The SDK object is no longer needed here; the node checks below read the tree directly,
        // and the tree stays with the device.
        kdwDestroy(sdk);

        const std::vector<STableNode> nodes = RequiredTableNodes();
        EXPECT_FALSE(nodes.empty());
        for (const STableNode& node : nodes) {
            resSAttributes attributes{};
            // A missing node ends the test at once, because its attributes would hold no type to
            // compare. A wrong type is just recorded, so one run can list several of them.
            ASSERT_EQ(reserrOk, resGetAttributes(tree, node.path.c_str(), &attributes)) << node.path;
            EXPECT_EQ(node.type, attributes.type) << node.path;
        }
    }
}

} // namespace

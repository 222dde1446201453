// The emulated Kdw camera made by the plug-in's "KDWEmu" interface, over the images of the
// plug-in's archive: opening each model, the two sides, the frame format, the acquisition states,
// the properties, and devices alive at once.
#include "kdw/Entries.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwSDK.hpp"
#include "restree/ResTree.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/kdw/ManifestFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" bool tyxInitPlugin();

using tyx::CString;
using tyx::CVariant;
using tyx::TSharedPtr;
using tyx::cam::CParameters;
using tyx::cam::IDevice;
using tyx::cam::SDeviceInfo;

namespace {

constexpr const char* kModels[] = {"QS5410", "QA1420", "QR4720", "QX9310", "QS8120"};

TSharedPtr<IDevice> MakeDevice() {
    static const bool loaded = tyxInitPlugin();
    if (!loaded)
        return {};
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaceFactory()->Create("KDWEmu");
    return emulator ? emulator->CreateDevice() : TSharedPtr<IDevice>();
}

SDeviceInfo Info(int model = -1) {
    SDeviceInfo info;
    info.interfaceName = "KDWEmu";
    info.baseType = "KDWEmu";
    if (model >= 0)
        info.params.Add(CParameters::CEntry("Model", "Model", "", CParameters::Never, CVariant(model)));
    return info;
}

std::string Text(resSResTree* tree, const char* path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path, &text) == reserrOk && text)
        out = text;
    resFreeString(&text);
    return out;
}

// Counts frames and wakes a waiter at each.
struct SFrames {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    std::uint32_t lastBytes = 0;

    static void Callback(void* context, void*, std::uint32_t bytes) {
        auto* self = static_cast<SFrames*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->count;
        self->lastBytes = bytes;
        self->changed.notify_all();
    }
    // Waits (at most ten seconds) until n frames more than now have arrived.
    bool WaitMore(int n, std::uint32_t* bytes = nullptr) {
        std::unique_lock<std::mutex> guard(lock);
        const int target = count + n;
        const bool ok = changed.wait_for(guard, std::chrono::seconds(10), [&] { return count >= target; });
        if (bytes)
            *bytes = lastBytes;
        return ok;
    }
};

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
    ASSERT_EQ(reserrOk, resSetUInt32(tree, ".system.settings.p0.frameWidth", 100000, false));
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
    EXPECT_EQ(tree, device->GetResTree());
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(device->GetResTree(), ".system.settings.p0.frameWidth", &width));
    EXPECT_EQ(100000u, width);

    device->Close();
    EXPECT_EQ(nullptr, device->GetResTree());
    EXPECT_FALSE(device->commOpen());
    EXPECT_FALSE(device->videoOpen());
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel));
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
    std::uint8_t active = 9;
    EXPECT_EQ(reserrOk, resGetUInt8(tree, ".system.settings.activePreset", &active));
    EXPECT_EQ(3, active);
}

TEST(KdwEmulator, OneGrayscaleFormatAndGrayscaleSizesOnly) {
    TSharedPtr<IDevice> device = MakeDevice();
    tyx::TArray<IDevice::SFormat> formats;
    formats.push_back(IDevice::SFormat(5, 5, tyx::pixelRGB24));
    ASSERT_TRUE(device->EnumFormats(formats));
    ASSERT_EQ(1u, formats.size());
    EXPECT_EQ(0, formats[0].width);
    EXPECT_EQ(0, formats[0].height);
    EXPECT_TRUE(formats[0].pixelType == tyx::pixelGrayscale);

    ASSERT_TRUE(device->SetFrameSize(640, 513, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    EXPECT_FALSE(device->SetFrameSize(320, 256, tyx::pixelRGB24, tyx::cam::tap1X_1Y));
    std::uint16_t w = 0, h = 0;
    tyx::SGuid type = tyx::pixelError;
    tyx::cam::ETapGeometry tap = tyx::cam::tap2X;
    ASSERT_TRUE(device->GetFrameSize(w, h, type, tap));
    EXPECT_EQ(640, w);
    EXPECT_EQ(513, h);
    EXPECT_TRUE(type == tyx::pixelInt16);
    EXPECT_EQ(tyx::cam::tap1X_1Y, tap);
}

TEST(KdwEmulator, AcquisitionStates) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(device->SetFrameSize(16, 5, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    SFrames frames;
    EXPECT_FALSE(device->StopContinuous());
    EXPECT_FALSE(device->PauseContinuous());
    EXPECT_FALSE(device->ResumeContinuous());
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &frames));
    EXPECT_FALSE(device->StartContinuous(&SFrames::Callback, &frames));
    EXPECT_TRUE(device->continuousRunning());
    std::uint32_t bytes = 0;
    ASSERT_TRUE(frames.WaitMore(2, &bytes));
    EXPECT_EQ(16u * 5u * 2u, bytes);

    // A new size restarts the running acquisition with the same callback.
    ASSERT_TRUE(device->SetFrameSize(32, 9, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    EXPECT_TRUE(device->continuousRunning());
    ASSERT_TRUE(frames.WaitMore(2, &bytes));
    EXPECT_EQ(32u * 9u * 2u, bytes);

    ASSERT_TRUE(device->PauseContinuous());
    EXPECT_TRUE(device->continuousPaused());
    EXPECT_FALSE(device->continuousRunning());
    IDevice::FrameCallback callback = nullptr;
    void* context = nullptr;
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

struct SPropertyCase {
    const char* path;
    CVariant::EType type;
    CVariant value;
};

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
        EXPECT_EQ(c.value.ToString(), read.ToString());
    }
    CVariant v;
    ASSERT_TRUE(device->properties.get("/BlackbodyTemp", v));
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
    EXPECT_EQ("QA1420", Text(first->GetResTree(), ".version.product.name"));
    EXPECT_EQ("QR4720", Text(second->GetResTree(), ".version.product.name"));
    first = TSharedPtr<IDevice>();
    EXPECT_EQ("QR4720", Text(second->GetResTree(), ".version.product.name"));
    EXPECT_EQ(reserrOk, resSetUInt32(second->GetResTree(), ".system.settings.p1.frameWidth", 104166, false));
    std::uint32_t width = 0;
    EXPECT_EQ(reserrOk, resGetUInt32(second->GetResTree(), ".system.settings.p1.frameWidth", &width));
    EXPECT_EQ(104166u, width);
}

// Property setters, frame-size changes and tree writes while the acquisition runs (for the
// thread sanitizer).
TEST(KdwEmulator, SettersWhileAcquiring) {
    TSharedPtr<IDevice> device = MakeDevice();
    ASSERT_TRUE(device->Open(Info(), IDevice::kCommChannel | IDevice::kVideoChannel));
    ASSERT_TRUE(device->SetFrameSize(8, 3, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    ASSERT_EQ(reserrOk, resSetUInt32(device->GetResTree(), ".system.settings.p0.frameWidth", 6250, false));
    SFrames frames;
    ASSERT_TRUE(device->StartContinuous(&SFrames::Callback, &frames));
    std::thread writer([&] {
        for (int i = 0; i < 20; ++i) {
            device->properties.set("/Pattern", CVariant(i));
            device->properties.set("/BlackbodyTemp2", CVariant(static_cast<float>(i)));
            device->properties.set("/ChamberProfile", CVariant("25,1"));
            resSetUInt8(device->GetResTree(), ".system.settings.activePreset",
                        static_cast<std::uint8_t>(i % 4), false);
        }
    });
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(
            device->SetFrameSize(static_cast<std::uint16_t>(8 + i), 3, tyx::pixelInt16, tyx::cam::tap1X_1Y));
    writer.join();
    EXPECT_TRUE(frames.WaitMore(1));
    EXPECT_TRUE(device->StopContinuous());
}

// The nodes of the SDK's node table (sdk/kdw/src/rtree/rtree_nodes.tsv) that are not optional,
// with "pn" spelt out for each preset, and the tree type each row's kind needs.
struct STableNode {
    std::string path;
    std::uint8_t type;
};

std::vector<STableNode> RequiredTableNodes() {
    std::vector<STableNode> nodes;
    const char* root = std::getenv("TYX_SOURCE_DIR");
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
        if (fields.size() < 8)
            continue;
        if (fields[7] != "-")
            optional.insert(fields[7]);
        rows.push_back(fields);
    }
    std::set<std::string> seen;
    for (const auto& row : rows) {
        const std::string& kind = row[2];
        const std::uint8_t type = kind == "bool" || kind == "command" ? resTypeBool
                                  : kind == "text" || kind == "enum"  ? resTypeASCII
                                  : kind == "f32" || kind == "f64"    ? resTypeDouble
                                                                      : resTypeInt32;
        std::vector<std::string> paths;
        const std::size_t pn = row[1].find(".pn.");
        if (pn == std::string::npos) {
            paths.push_back(row[1]);
        } else {
            for (char digit = '0'; digit <= '3'; ++digit) {
                std::string path = row[1];
                path[pn + 2] = digit;
                paths.push_back(path);
            }
        }
        for (const std::string& path : paths)
            if (!optional.count(path) && seen.insert(path).second)
                nodes.push_back({path, type});
    }
    return nodes;
}

// The camera file of path in the tree, whole; empty when it cannot be read.
std::string ReadCameraFile(resSResTree* tree, const char* path) {
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint64_t time = 0;
    std::uint32_t id = 0;
    if (resGetFileInfo(tree, path, &attribute, &size, &time) != reserrOk ||
        resGetFileID(tree, path, &id) != reserrOk)
        return {};
    std::string data(size, '\0');
    if (size && resReadFile(tree, id, data.data(), 0, size) != reserrOk)
        return {};
    return data;
}

// Every image: the SDK takes its tree, every non-optional node of the SDK's node table is there
// with its row's type, its identity is a row of the SDK's model table, its clock is 6.25 MHz, and
// it has the file stores the SDK's store operations name by their directory nodes: the store
// listings and free-space queries succeed (the stores start empty), and the calibration directory
// holds the image's own manifest, which the plug-in's reader takes: the camera of the tree, two
// calibrations of its whole sensor, one per readout mode.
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
        EXPECT_EQ(262144ull * 1024 - 10485760, nucs);
        std::string manifestPath = Text(tree, ".system.calib.directory");
        manifestPath += "/manifest.xml";
        const std::string bytes = ReadCameraFile(tree, manifestPath.c_str());
        tyx::CMemFile file;
        file.WriteBytes(bytes.data(), bytes.size());
        CManifestFile manifest;
        ASSERT_TRUE(manifest.Load(TSharedPtr<tyx::IFile>(&file, TSharedPtr<tyx::IFile>::BorrowedDeleter())));
        EXPECT_EQ(CString(kModels[model]), manifest.GetCameraType());
        EXPECT_EQ(CString(Text(tree, ".version.product.serial").c_str()), manifest.GetCaemraSerial());
        EXPECT_EQ(2u, manifest.GetCalCount());
        std::uint32_t width = 0, height = 0;
        ASSERT_EQ(reserrOk, resGetUInt32(tree, ".system.info.fpa.windowLimits.maxWidth", &width));
        ASSERT_EQ(reserrOk, resGetUInt32(tree, ".system.info.fpa.windowLimits.maxHeight", &height));
        for (unsigned int i = 0; i < manifest.GetCalCount(); ++i) {
            CManifestFile::SCal cal;
            ASSERT_TRUE(manifest.GetCal(i, cal));
            EXPECT_EQ(manifest.GetCameraType(), cal.cameraType);
            EXPECT_EQ(width, cal.windowWidth);
            EXPECT_EQ(height, cal.windowHeight);
            EXPECT_EQ(i, cal.readoutMode);
        }
        kdwDestroy(sdk);

        const std::vector<STableNode> nodes = RequiredTableNodes();
        EXPECT_FALSE(nodes.empty());
        for (const STableNode& node : nodes) {
            resSAttributes attributes{};
            ASSERT_EQ(reserrOk, resGetAttributes(tree, node.path.c_str(), &attributes)) << node.path;
            EXPECT_EQ(node.type, attributes.type) << node.path;
        }
    }
}

} // namespace

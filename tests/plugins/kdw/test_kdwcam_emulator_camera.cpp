// An emulated Kdw camera end to end, through the framework alone: the plug-in loaded by the
// camera framework's loader from a folder of the test's, discovery over the emulator interface
// "KDWEmu", the camera object connecting the found description, the controller's identity and
// factory calibrations over the emulated resource tree, a calibration load that the tree shows, and
// frames of a Kdw pixel type.
#include "KdwPluginAlone.h"
#include "restree/ResTree.h"
#include "tyx/Pixel.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

using tyx::CString;
using tyx::TSharedPtr;
using tyx::cam::CCamera;
using tyx::cam::IController;
using tyx::cam::SCameraInfo;
using tyx::cam::SDeviceInfo;

constexpr const char* kModels[] = {"QS5410", "QA1420", "QR4720", "QX9310", "QS8120"};

bool Loaded() {
    return tyx::cam::test::LoadKdwPluginAlone("kdwcam-emulated");
}

std::string Text(resSResTree* tree, const std::string& path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path.c_str(), &text) == reserrOk && text)
        out = text;
    resFreeString(&text);
    return out;
}

struct SFrames {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    static void Callback(void* context, void*, std::uint32_t) {
        auto* self = static_cast<SFrames*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->count;
        self->changed.notify_all();
    }
    bool Wait(int n) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return count >= n; });
    }
};

TEST(KdwEmulatedCamera, EveryModelEndToEnd) {
    ASSERT_TRUE(Loaded());
    tyx::cam::interfaces()->setEnableEmulators(true);
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
    ASSERT_TRUE(emulator);
    tyx::TArray<SDeviceInfo> devices;
    tyx::CEvent cancel(false, true);
    ASSERT_TRUE(emulator->FindDevices(
        tyx::delegate<void(SDeviceInfo)>::FromLamda([&](SDeviceInfo d) { devices.push_back(d); }), cancel));
    ASSERT_EQ(5u, devices.size());
    tyx::TArray<SCameraInfo> found;
    ASSERT_TRUE(tyx::cam::cameras()->Find(found, devices));
    ASSERT_EQ(5u, found.size());

    for (std::size_t i = 0; i < found.size(); ++i) {
        const SCameraInfo& info = found[i];
        SCOPED_TRACE(info.displayName.c_str());
        // The found description names its model: the emulator's "Model" parameter picks the image.
        int model = -1;
        for (int m = 0; m < 5; ++m)
            if (info.model == CString(kModels[m]))
                model = m;
        ASSERT_GE(model, 0) << info.model.c_str();
        EXPECT_EQ(CString("KDW"), info.controller);

        CCamera camera;
        camera.setCameraInfo(info);
        ASSERT_TRUE(camera.Connect(true, false));
        TSharedPtr<IController> controller = camera.controller();
        ASSERT_TRUE(controller);
        resSResTree* tree = camera.resTree();
        ASSERT_NE(nullptr, tree);
        EXPECT_EQ(kModels[model], Text(tree, ".version.product.name"));
        EXPECT_EQ(std::string(info.serial.c_str()), Text(tree, ".version.product.serial"));
        EXPECT_FALSE(controller->uniqueIdentity().IsEmpty());

        bool calibrated = false;
        EXPECT_TRUE(controller->GetIsFactoryCalibrated(calibrated));
        EXPECT_TRUE(calibrated);
        tyx::TArray<IController::SFactoryCalibration> calibrations;
        ASSERT_TRUE(controller->GetFactoryCalibrations(calibrations));
        ASSERT_EQ(model == 0 ? 8u : 2u, calibrations.size());
        EXPECT_EQ(CString("-20 to 150 C"), calibrations[0].name);

        // Loading the second calibration into preset 1: the tree shows its tag and integration
        // width, copied by the emulator from the calibration branch.
        ASSERT_TRUE(controller->SetActiveFactoryCalibration(1, 1, true));
        std::string tag = Text(tree, ".system.settings.p1.cal.tag");
        EXPECT_FALSE(tag.empty());
        std::string leaf(".system.calib.cals.");
        leaf += tag;
        leaf += ".integrationWidth";
        std::uint32_t calWidth = 0, presetWidth = 1;
        EXPECT_EQ(reserrOk, resGetUInt32(tree, leaf.c_str(), &calWidth));
        EXPECT_EQ(reserrOk, resGetUInt32(tree, ".system.settings.p1.integrationWidth", &presetWidth));
        EXPECT_EQ(calWidth, presetWidth);
        int active = -1;
        EXPECT_TRUE(controller->GetActiveFactoryCalibration(1, active));
        EXPECT_EQ(1, active);

        tyx::SGuid type;
        ASSERT_TRUE(controller->GetPixelType(type));
        const std::string typeName = tyx::PixelTypeToString(type).c_str();
        EXPECT_TRUE(typeName == "KDW-SC" || typeName == "KDW-RS") << typeName;
        SFrames frames;
        ASSERT_TRUE(camera.StartVideo(&SFrames::Callback, &frames));
        EXPECT_TRUE(frames.Wait(3));
        camera.StopVideo();
        camera.Disconnect();
    }
}

} // namespace

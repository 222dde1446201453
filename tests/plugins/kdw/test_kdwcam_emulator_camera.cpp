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
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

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

// Keeps the last frame.
struct SLastFrame {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint8_t> bytes;
    int count = 0;
    static void Callback(void* context, void* data, std::uint32_t size) {
        auto* self = static_cast<SLastFrame*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->bytes.assign(static_cast<const std::uint8_t*>(data),
                           static_cast<const std::uint8_t*>(data) + size);
        ++self->count;
        self->changed.notify_all();
    }
    std::vector<std::uint8_t> Wait(int n) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return count >= n; });
        return bytes;
    }
};

// The interface of the emulated Kdw cameras, emulators switched on, and the devices it finds.
void FindEmulatedDevices(TSharedPtr<tyx::cam::IInterface>& emulator, tyx::TArray<SDeviceInfo>& devices) {
    tyx::cam::interfaces()->setEnableEmulators(true);
    emulator = tyx::cam::interfaces()->getByName("KDWEmu");
    ASSERT_TRUE(emulator);
    tyx::CEvent cancel(false, true);
    ASSERT_TRUE(emulator->FindDevices(
        tyx::delegate<void(SDeviceInfo)>::FromLamda([&](SDeviceInfo d) { devices.push_back(d); }), cancel));
}

// The first emulated camera on its scene 2 with the factory calibration "-20 to 150 C" active in
// its preset: the frame's reduce objects offer temperature, and the scene reads as the emulator
// draws it (22 °C around, the 24 °C areas, the two blackbodies at the temperatures set), within
// half a degree.
TEST(KdwEmulatedCamera, ACalibratedPresetReadsTheSceneInDegrees) {
    ASSERT_TRUE(Loaded());
    TSharedPtr<tyx::cam::IInterface> emulator;
    tyx::TArray<SDeviceInfo> devices;
    ASSERT_NO_FATAL_FAILURE(FindEmulatedDevices(emulator, devices));
    tyx::TArray<SCameraInfo> found;
    ASSERT_TRUE(tyx::cam::cameras()->Find(found, devices));
    const SCameraInfo* first = nullptr;
    for (const SCameraInfo& info : found)
        if (info.model == CString(kModels[0]))
            first = &info;
    ASSERT_NE(nullptr, first);
    CCamera camera;
    camera.setCameraInfo(*first);
    ASSERT_TRUE(camera.Connect(true, false));
    TSharedPtr<IController> controller = camera.controller();
    ASSERT_TRUE(controller);
    const TSharedPtr<tyx::cam::IDevice> device = camera.videoDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->properties.set("/Pattern", tyx::CVariant(2)));
    ASSERT_TRUE(device->properties.set("/BlackbodyTemp1", tyx::CVariant(35.0f)));
    ASSERT_TRUE(device->properties.set("/BlackbodyTemp2", tyx::CVariant(60.0f)));
    std::uint8_t preset = 9;
    ASSERT_TRUE(controller->GetActivePreset(preset));
    tyx::TArray<IController::SFactoryCalibration> calibrations;
    ASSERT_TRUE(controller->GetFactoryCalibrations(calibrations));
    ASSERT_FALSE(calibrations.empty());
    ASSERT_EQ(CString("-20 to 150 C"), calibrations[0].name);
    ASSERT_TRUE(controller->SetActiveFactoryCalibration(preset, 0, true));

    tyx::reduce::CReduceObjectArray objects;
    ASSERT_TRUE(controller->GetReduceObjects(objects));
    // The emulator draws blackbodies: an emissivity of 1 (the camera's own default is lower).
    ASSERT_TRUE(objects.GetObjectParameters(false));
    objects.GetObjectParameters(false)->emissivity = 1.0f;
    tyx::reduce::CConvertContext context;
    context.setReduceObjs(objects);
    bool flags[8] = {};
    flags[preset] = true;
    ASSERT_TRUE(context.Update(flags, 8, 0));
    tyx::TArray<tyx::EUnit> units;
    ASSERT_TRUE(context.GetUnits(units));
    EXPECT_NE(units.end(), std::find(units.begin(), units.end(), tyx::unitTemperatureFactory));

    tyx::SGuid type;
    ASSERT_TRUE(controller->GetPixelType(type));
    std::uint16_t width = 0, height = 0;
    ASSERT_TRUE(controller->GetImageSize(width, height));
    const tyx::reduce::IFilterPtr filter = tyx::reduce::filterFactory().Create(type);
    ASSERT_TRUE(filter);
    SLastFrame frames;
    ASSERT_TRUE(camera.StartVideo(&SLastFrame::Callback, &frames));
    // A few frames on, the drift model has settled on the calibration's sensor temperatures.
    std::vector<std::uint8_t> frame = frames.Wait(5);
    camera.StopVideo();
    std::vector<std::uint16_t> pixels(std::size_t{width} * height);
    std::uint8_t framePreset = 9;
    ASSERT_TRUE(filter->ParseFrame(frame.data(), type, width, height, std::uint32_t(frame.size()),
                                   tyx::STypedData(pixels.data(), tyx::UInt16), objects, framePreset));
    EXPECT_EQ(preset, framePreset);
    ASSERT_TRUE(context.SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius));
    ASSERT_TRUE(context.Update(flags, 8, 0));
    // Points of scene 2 in image coordinates (the frame's line 0 is its header line).
    const int w10 = width / 10, h10 = (height + 1) / 10;
    const struct {
        const char* what;
        int x, y;
        float celsius;
    } points[] = {{"surround", w10 / 2, h10 / 2, 22.0f},
                  {"first area", w10 + w10 / 2, h10 + h10 / 2, 24.0f},
                  {"first blackbody", 2 * w10 + w10 / 2, 2 * h10 + h10 / 2, 35.0f},
                  {"second blackbody", 7 * w10 + w10 / 2, 7 * h10 + h10 / 2, 60.0f}};
    for (const auto& p : points) {
        float celsius = 0;
        unsigned char used = 0;
        ASSERT_TRUE(
            context.Convert(float(pixels[std::size_t(p.y - 1) * width + p.x]), celsius, used, preset));
        EXPECT_NEAR(p.celsius, celsius, 0.5) << p.what;
    }
    camera.Disconnect();
}

TEST(KdwEmulatedCamera, EveryModelEndToEnd) {
    ASSERT_TRUE(Loaded());
    TSharedPtr<tyx::cam::IInterface> emulator;
    tyx::TArray<SDeviceInfo> devices;
    ASSERT_NO_FATAL_FAILURE(FindEmulatedDevices(emulator, devices));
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

// The built-in interface "Error" and controller "Generic".
#include "tyx/cam/BuiltIn.h"

#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tyx::CEvent;
using tyx::CString;
using tyx::TArray;
using tyx::TSharedPtr;
using tyx::cam::CErrorInterface;
using tyx::cam::CGenericController;
using tyx::cam::SCameraInfo;
using tyx::cam::SDeviceInfo;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::CSourceInfoReduceObject;

TEST(ErrorInterface, DescribesAConfigurationError) {
    CErrorInterface e;
    EXPECT_EQ(e.icon, "Error");
    EXPECT_EQ(e.name, "Error");
    EXPECT_EQ(e.displayName, "Warning");
    EXPECT_EQ(e.description, "There is an error in your configuration.");
    EXPECT_EQ(e.baseType, "Error");
    EXPECT_EQ(e.sortOrder, 1000000);
    EXPECT_FALSE(e.comm);
    EXPECT_FALSE(e.video);
    EXPECT_FALSE(e.isEmulator);
    EXPECT_EQ(e.defaultDevice.interfaceName, "Error");
    EXPECT_EQ(e.defaultDevice.deviceName, "Error");
    EXPECT_TRUE(e.defaultDevice.baseType.empty());
    EXPECT_TRUE(e.defaultDevice.icon.empty());
}

TEST(ErrorInterface, FindsNothingAndCreatesNothing) {
    CErrorInterface e;
    EXPECT_FALSE(e.CreateDevice());
    TArray<SDeviceInfo> devices;
    devices.push_back(SDeviceInfo());
    CEvent cancel;
    EXPECT_TRUE(e.FindDevices(devices, cancel));
    EXPECT_EQ(devices.size(), 0u);
}

SCameraInfo description(std::uint16_t width, std::uint16_t height, tyx::SRect offset, std::int32_t adBits) {
    SCameraInfo info;
    info.width = width;
    info.height = height;
    info.offset = offset;
    info.adBits = adBits;
    info.identity = "cam-42";
    info.name = "Emu";
    info.pixelType = tyx::pixelUInt16;
    info.dataType = tyx::Int16;
    info.interlaced = true;
    return info;
}

TEST(GenericController, AnswersFromTheDescriptionItWasConnectedWith) {
    struct SCase {
        const char* what;
        std::uint16_t width, height;
        tyx::SRect offset;
        std::int32_t adBits;
        std::uint16_t frameWidth, frameHeight;
        std::uint8_t bits;
    };
    const SCase cases[] = {
        {"offset on every side", 640, 480, tyx::SRect(2, 3, 4, 5), 14, 646, 488, 14},
        {"no offset", 320, 240, tyx::SRect(), 16, 320, 240, 16},
        {"frame size cut to 16 bits", 65535, 100, tyx::SRect(1, 0, 0, 0), 14, 0, 100, 14},
        {"bit count cut to 8 bits", 8, 8, tyx::SRect(), 0x10E, 8, 8, 14},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CGenericController g;
        EXPECT_TRUE(
            g.Connect(TSharedPtr<tyx::cam::IDevice>(), description(c.width, c.height, c.offset, c.adBits)));
        EXPECT_TRUE(g.connected());
        std::uint16_t w = 0, h = 0;
        EXPECT_TRUE(g.GetImageSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_TRUE(g.GetFrameSize(w, h));
        EXPECT_EQ(w, c.frameWidth);
        EXPECT_EQ(h, c.frameHeight);
        std::uint8_t bits = 0;
        EXPECT_TRUE(g.GetDataBits(bits));
        EXPECT_EQ(bits, c.bits);
        tyx::SGuid type;
        EXPECT_TRUE(g.GetPixelType(type));
        EXPECT_EQ(type, tyx::pixelUInt16);
        tyx::EDataType dataType = tyx::UInt8;
        EXPECT_TRUE(g.GetDataType(dataType));
        EXPECT_EQ(dataType, tyx::Int16);
        EXPECT_EQ(g.uniqueIdentity(), "cam-42");
    }
}

TEST(GenericController, ConnectionStateAndTheDefaultDescription) {
    CGenericController g;
    EXPECT_FALSE(g.connected());
    EXPECT_EQ(g.uniqueIdentity(), SCameraInfo().identity) << "answers of a default description";
    tyx::SGuid type;
    EXPECT_TRUE(g.GetPixelType(type));
    EXPECT_EQ(type, SCameraInfo().pixelType);

    EXPECT_TRUE(g.Connect(TSharedPtr<tyx::cam::IDevice>(), description(10, 10, tyx::SRect(), 14)));
    EXPECT_TRUE(g.connected());
    g.Disconnect();
    EXPECT_FALSE(g.connected());
    EXPECT_EQ(g.uniqueIdentity(), "cam-42") << "the description stays after Disconnect";
}

TEST(GenericController, BandpassAndPresetsAndTheBaseDefaults) {
    CGenericController g;
    double low = 0, high = 0;
    EXPECT_FALSE(g.GetBandpass(low, high));
    EXPECT_EQ(low, 3.0);
    EXPECT_EQ(high, 5.0);

    bool flags[4] = {false, true, true, true};
    EXPECT_TRUE(g.GetAvailablePresets(flags, 4));
    EXPECT_EQ(std::vector<bool>(flags, flags + 4), std::vector<bool>({true, false, false, false}));
    bool untouched[1] = {false};
    EXPECT_FALSE(g.GetAvailablePresets(untouched, 0));
    EXPECT_FALSE(untouched[0]);

    std::uint8_t count = 0;
    EXPECT_TRUE(g.GetNumAvailablePresets(count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(g.GetNumberOfPresets(count));
    EXPECT_EQ(count, 1);
    double rate = 0;
    EXPECT_FALSE(g.GetFrameRate(0, rate));
    EXPECT_TRUE(g.IsAlive());
}

TEST(GenericController, ReduceObjectsDescribeTheSource) {
    CGenericController g;
    g.Connect(TSharedPtr<tyx::cam::IDevice>(), description(640, 480, tyx::SRect(2, 3, 4, 5), 14));

    CReduceObjectArray objects;
    EXPECT_TRUE(g.GetReduceObjects(objects));
    ASSERT_EQ(objects.size(), 1u);
    TSharedPtr<CSourceInfoReduceObject> info = objects.GetSourceInfo(false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->adBits, 14);
    EXPECT_EQ(info->camera, "Emu");
    EXPECT_EQ(info->offset(), tyx::SRect(2, 3, 4, 5));
    EXPECT_TRUE(info->interlaced);
    EXPECT_EQ(info->dataType, tyx::Int16);
    EXPECT_EQ(info->pixelType, tyx::pixelUInt16);
    EXPECT_EQ(info->imageWidth, 640);
    EXPECT_EQ(info->imageHeight, 480);
    EXPECT_EQ(info->frameWidth, 646);
    EXPECT_EQ(info->frameHeight, 488);
    EXPECT_EQ(info->packedWidth, 646);
    EXPECT_EQ(info->packedHeight, 488);
    EXPECT_EQ(info->unit, tyx::unitCounts);
    EXPECT_EQ(info->adBitShift, 0);
    EXPECT_EQ(info->numFramesPerPackedFrame, 0);
    for (int p = 0; p < CSourceInfoReduceObject::kPresetCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(info->presetInfo[p].available, p == 0);
    }
}

TEST(GenericController, ReduceObjectsUpdateAnExistingRecordInPlace) {
    CReduceObjectArray objects;
    TSharedPtr<CSourceInfoReduceObject> existing = objects.GetSourceInfo(true);
    existing->cameraModel = "kept";
    existing->presetInfo[2].available = true;
    existing->presetInfo[2].frameRate = 30.0f;

    CGenericController g;
    g.Connect(TSharedPtr<tyx::cam::IDevice>(), description(64, 48, tyx::SRect(), 12));
    EXPECT_TRUE(g.GetReduceObjects(objects));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.GetSourceInfo(false).get(), existing.get());
    EXPECT_EQ(existing->imageWidth, 64);
    EXPECT_EQ(existing->adBits, 12);
    EXPECT_EQ(existing->cameraModel, "kept") << "fields the controller does not describe stay";
    EXPECT_FALSE(existing->presetInfo[2].available);
    EXPECT_EQ(existing->presetInfo[2].frameRate, 30.0f);
}

} // namespace

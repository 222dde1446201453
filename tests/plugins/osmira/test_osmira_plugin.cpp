// The plug-in as the camera framework's loader loads it, from a folder beside the test camera
// plug-in (whose camera type and controller are foreign ones): what its entry registers, the
// destroy functions, and the emulated camera's database in its archive.
#include "EmuNames.h"
#include "PluginFolder.h"

#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/osmira/IOsmiraController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <typeinfo>

namespace {

using tyx::CString;
using tyx::TSharedPtr;
using tyx::cam::ICamera;
using tyx::cam::IController;

// The loader over a folder holding this plug-in and the test camera plug-in.
bool Ready() {
    return tyx::cam::test::LoadPluginFolderOnce({TYX_OSMIRA_PLUGIN, TYX_EMU_PLUGIN}) &&
           tyx::cam::interfaces()->getByName(tyx::cam::test::emu::kInterfaceName);
}

TEST(OsmiraPluginEntry, RegistersTheCameraTypeAndController) {
    ASSERT_TRUE(Ready());
    TSharedPtr<ICamera> camera = tyx::cam::cameraFactory()->Create("Osmira");
    ASSERT_TRUE(camera);
    const ICamera& type = *camera;
    EXPECT_STREQ("N3tyx3cam13COsmiraCameraE", typeid(type).name());
    EXPECT_EQ(camera->name, "Osmira");
    EXPECT_TRUE(tyx::cam::cameras()->getByName("Osmira"));

    TSharedPtr<IController> controller = tyx::cam::controllerFactory()->Create("Osmira");
    ASSERT_TRUE(controller);
    EXPECT_NE(nullptr, dynamic_cast<tyx::cam::IOsmiraController*>(controller.get()));
}

TEST(OsmiraPluginEntry, RegistersThePixelTypeBitForBit) {
    ASSERT_TRUE(Ready());
    // {AD56BAF5-751A-4328-B058-72B124803183} in the standard layout of a little-endian host.
    const unsigned char bytes[16] = {0xf5, 0xba, 0x56, 0xad, 0x1a, 0x75, 0x28, 0x43,
                                     0xb0, 0x58, 0x72, 0xb1, 0x24, 0x80, 0x31, 0x83};
    const tyx::SGuid type = tyx::ParsePixelType("Osmira");
    static_assert(sizeof type == 16);
    EXPECT_EQ(0, std::memcmp(bytes, &type, 16));
    EXPECT_STREQ("Osmira", tyx::PixelTypeToString(type).c_str());
    EXPECT_EQ(2u, tyx::PixelWidth(type));
    EXPECT_EQ(tyx::UInt16, tyx::PixelTypeToDataType(type));
    EXPECT_TRUE(tyx::GetPixelTypeParent(type) == tyx::pixelGrayscale);
}

TEST(OsmiraPluginEntry, DestroyFunctionsLeaveObjectsOfOtherClassesAlone) {
    ASSERT_TRUE(Ready());
    TSharedPtr<IController> osmira = tyx::cam::controllerFactory()->Create("Osmira");
    TSharedPtr<IController> foreign =
        tyx::cam::controllerFactory()->Create(tyx::cam::test::emu::kControllerName);
    ASSERT_TRUE(osmira);
    ASSERT_TRUE(foreign);
    ASSERT_NE(nullptr, osmira.deleter());
    osmira.deleter()(nullptr);
    osmira.deleter()(foreign.get());
    // Still alive (the address sanitizer would report a use after a delete), and released by its
    // own destroy function when the pointer goes.
    EXPECT_FALSE(foreign->connected());

    TSharedPtr<ICamera> camera = tyx::cam::cameraFactory()->Create("Osmira");
    TSharedPtr<ICamera> other = tyx::cam::cameraFactory()->Create(tyx::cam::test::emu::kCameraName);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(other);
    camera.deleter()(nullptr);
    camera.deleter()(other.get());
    EXPECT_EQ(other->name, tyx::cam::test::emu::kCameraName);
}

TEST(OsmiraPluginEntry, ArchiveHoldsTheEmulatedCamerasDatabase) {
    ASSERT_TRUE(Ready());
    TSharedPtr<tyx::IFile> file =
        tyx::exeResources()->OpenFile("/data/osmira.resdb", tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    ASSERT_TRUE(file);
    std::string stored(static_cast<std::size_t>(file->GetSize()), '\0');
    ASSERT_EQ(stored.size(), file->Read(stored.data(), static_cast<std::uint32_t>(stored.size())));
    // The database as the build wrote it, byte for byte.
    std::ifstream built(TYX_OSMIRA_RESDB, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(stored == expected);
    EXPECT_EQ(0, stored.compare(0, 16, std::string("SQLite format 3\0", 16)));
}

} // namespace

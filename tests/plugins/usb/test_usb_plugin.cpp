// The plug-in's entry: its eight pixel types in order, as the shared table holds them, and the
// interface "VURKUSB" with its description and default device.
#include "UsbPixelTypes.h"
#include "VURKUSBInterface.h"

#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <gtest/gtest.h>

using namespace tyx::cam;

namespace {

TEST(UsbPlugin, RegistersEightPixelTypesInOrder) {
    struct SRow {
        const char* name;
        const char* guid;
        unsigned bytes;
        tyx::EDataType type;
        const char* parent; // "root", "grayscale" or the name of an earlier row
    };
    const SRow rows[] = {
        {"F7M0", "{44ACBC8C-03B3-4599-B784-14DAD5C4BBF8}", 2, tyx::UInt16, "grayscale"},
        {"F7M2", "{F5143BE1-3F5C-46E8-99B7-E5BC2A0A9990}", 2, tyx::UInt16, "grayscale"},
        {"UYVY", "{BB8A3D05-C4F6-4193-B198-08D9E797E886}", 2, tyx::RGB24, "root"},
        {"YUY2", "{88DF0B84-7417-41CB-9B49-2F585323D620}", 2, tyx::RGB24, "root"},
        {"F7M3", "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00}", 2, tyx::RGB24, "root"},
        {"Y800", "{327F8ED5-4584-48C7-9FB1-E326376CD4B8}", 2, tyx::RGB24, "root"},
        {"Quelm IR (MJLS)", "{ADA2658E-40C0-4C31-9C44-7667B8169FF6}", 2, tyx::UInt16, "F7M0"},
        {"Quelm Screen (MJPG)", "{BD7EEE6E-81B9-4D4D-A795-D40C99D6D91B}", 3, tyx::RGB24, "root"},
    };
    const auto table = priv::UsbPixelTypes();
    ASSERT_EQ(table.size(), std::size(rows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(table[i].name, rows[i].name);
        EXPECT_STREQ(tyx::CGUID::ToString(table[i].guid).c_str(), rows[i].guid);
        EXPECT_EQ(table[i].bytesPerPixel, rows[i].bytes);
        EXPECT_EQ(table[i].dataType, rows[i].type);
        const std::string parent = rows[i].parent;
        tyx::SGuid expected = parent == "root" ? tyx::pixelRoot : tyx::pixelGrayscale;
        for (const auto& row : table) {
            if (parent == row.name)
                expected = row.guid;
        }
        EXPECT_TRUE(table[i].parent == expected);
    }
}

// The program runs with the loader limited to libtyxcamVURKUSB.so: the plug-in file's entry has
// registered the interface, so a second registration of the name is refused.
TEST(UsbPlugin, TheLoadedPluginRegistersTheInterface) {
    tyx::TSharedPtr<IInterface> usb = interfaces()->getByName("VURKUSB");
    ASSERT_TRUE(usb);
    EXPECT_FALSE(RegisterUsbPlugin());
    tyx::TArray<tyx::CString> names;
    tyx::GetPixelTypeNames(names);
    bool found = false;
    for (std::size_t i = 0; i < names.size(); ++i)
        found |= names[i] == tyx::CString("Quelm Screen (MJPG)");
    EXPECT_TRUE(found);
    EXPECT_STREQ(usb->icon.c_str(), "USB");
    EXPECT_STREQ(usb->displayName.c_str(), "USB Video (VURK USB)");
    EXPECT_STREQ(usb->description.c_str(), "Interface for VURK USB Video Class cameras.");
    EXPECT_STREQ(usb->baseType.c_str(), "VURKUSB");
    EXPECT_EQ(usb->sortOrder, 100);
    EXPECT_TRUE(usb->comm);
    EXPECT_TRUE(usb->video);
    EXPECT_FALSE(usb->isEmulator);
    const SDeviceInfo& info = usb->defaultDevice;
    EXPECT_STREQ(info.interfaceName.c_str(), "VURKUSB");
    EXPECT_STREQ(info.deviceName.c_str(), "Default");
    ASSERT_TRUE(info.params.Exists("SN"));
    EXPECT_STREQ(info.params["SN"].displayName.c_str(), "Serial Number");
    // Editable where a device is entered by hand, as the other interfaces' address entries are.
    EXPECT_EQ(info.params["SN"].editLevel, CParameters::CustomSelect);
    EXPECT_STREQ(info.params["SN"].value().ToString().c_str(), "");

    tyx::TSharedPtr<IDevice> device = usb->CreateDevice();
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->interfaceName.c_str(), "VURKUSB");
    EXPECT_STREQ(device->secondInterfaceName.c_str(), "VURKUSB");
    tyx::CVariant value;
    EXPECT_TRUE(device->properties.get("/FrameRate", value));
    EXPECT_EQ(value.ToFlt64(), 30.0);
    EXPECT_TRUE(device->properties.get("/InitialFrameRate", value));
    EXPECT_EQ(value.ToFlt64(), 30.0);
    EXPECT_TRUE(device->properties.get("/UseInitialFrameRate", value));
    EXPECT_FALSE(value.ToBool());
}

} // namespace

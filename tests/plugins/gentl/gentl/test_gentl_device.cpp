// CGenTLDevice over the test producer: opening by IDs, the XML download and its cache, the
// feature map, frame geometry and sharing one producer between devices.
#include "GenTLDevice.h"
#include "GenTLPluginFixture.h"

#include <filesystem>
#include <fstream>

using tyx::cam::CGenTLDevice;
using tyx::test::CGenTLPluginFixture;

namespace {

class GenTLDevice : public CGenTLPluginFixture {};

std::uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

TEST_F(GenTLDevice, OpensOnlyTheDeviceItsIdentitiesName) {
    ConfigureCamera("interfaces 2\ndevices 2\niftype 1 U3V\n");
    const struct {
        const char *interfaceID, *deviceID, *tlType;
        bool opens;
    } rows[] = {
        {"IF0", "IF0.DEV1", "GEV", true},  {"IF1", "IF1.DEV0", "U3V", true},
        {"IF1", "IF1.DEV0", "GEV", false}, {"IF0", "IF1.DEV0", "GEV", false},
        {"IF9", "IF0.DEV0", "GEV", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.interfaceID) + " " + row.deviceID + " " + row.tlType);
        CGenTLDevice device;
        EXPECT_EQ(device.Open(Info(row.interfaceID, row.deviceID, row.tlType), 1), row.opens);
        EXPECT_EQ(device.commOpen(), row.opens);
        EXPECT_EQ(device.GetGenICam(false).get() != nullptr, row.opens);
    }
}

TEST_F(GenTLDevice, DownloadsInChunksCachesOnceAndReusesTheCache) {
    ConfigureCamera();
    const std::uint64_t length = FileSize(m_dir.file("camera.zip"));
    ASSERT_GT(length, 536u);
    int firstReads = 0;
    {
        CGenTLDevice device;
        ResetCalls();
        ASSERT_TRUE(device.Open(Info(), 1));
        firstReads = Calls("GCReadPort");
    }
    EXPECT_EQ(FileSize(CacheDir() + "/camera.zip"), length);
    CGenTLDevice again;
    ResetCalls();
    ASSERT_TRUE(again.Open(Info(), 1));
    EXPECT_EQ(firstReads - Calls("GCReadPort"), static_cast<int>((length + 535) / 536));
}

TEST_F(GenTLDevice, XmlIsReadInChunksOfWholeWords) {
    // 537 bytes of valid XML: the text padded with blanks.
    std::string padded =
        "<?xml version=\"1.0\"?><RegisterDescription ModelName=\"Short\"><Category Name=\"Root\"/>"
        "</RegisterDescription>";
    padded.resize(537, ' ');
    const struct {
        std::string text;
        std::vector<std::size_t> reads;
        bool opens;
    } rows[] = {{"abcde", {8}, false}, {padded, {536, 4}, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.size());
        const std::string name = "short" + std::to_string(row.text.size()) + ".xml";
        std::ofstream(m_dir.file(name), std::ios::binary) << row.text;
        Configure("xmlpad\nxml " + m_dir.file(name) + "\nxmlname " + name + "\n");
        CGenTLDevice device;
        ResetCalls();
        EXPECT_EQ(device.Open(Info(), 1), row.opens);
        EXPECT_EQ(XmlReads(), row.reads);
        if (row.opens) {
            EXPECT_EQ(FileSize(CacheDir() + "/" + name), row.text.size());
        } else {
            EXPECT_EQ(LogCount("CGenTLDevice::Open: Can't parse xml file."), 1);
        }
    }
}

TEST_F(GenTLDevice, CacheNameStaysInsideTheCacheFolder) {
    Configure("xmlpad\nxml " + WriteCameraXml() + "\nxmlname ../../../escaped.zip\n");
    CGenTLDevice device;
    ASSERT_TRUE(device.Open(Info(), 1));
    EXPECT_TRUE(std::filesystem::exists(CacheDir() + "/escaped.zip"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("escaped.zip")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/.cache/escaped.zip"));
}

TEST_F(GenTLDevice, DamagedOrForeignCacheIsReplaced) {
    ConfigureCamera();
    const std::uint64_t length = FileSize(m_dir.file("camera.zip"));
    const std::string rows[] = {std::string(length, 'x'), "short"};
    for (const std::string& content : rows) {
        std::filesystem::create_directories(CacheDir());
        std::ofstream(CacheDir() + "/camera.zip", std::ios::binary) << content;
        CGenTLDevice device;
        EXPECT_TRUE(device.Open(Info(), 1));
        EXPECT_EQ(FileSize(CacheDir() + "/camera.zip"), length);
    }
}

TEST_F(GenTLDevice, BadUrlsAndPortsFailWithTheirLine) {
    const struct {
        const char* lines;
        const char* line;
    } rows[] = {
        {"url Local:camera.zip;100000\\0", "CGenTLDevice::Open: Malformed xml uri."},
        {"url \\0", "CGenTLDevice::Open: Malformed xml uri."},
        {"fail GCGetPortURL -1001",
         "CGenTLDevice::Open: Caught exception while trying to get genicam xml url"},
        {"fail GCReadPort -1010", "CGenTLDevice::Open: Can't download xml file."},
        {"fail IFOpenDevice -1004", "CGenTLDevice::Open: Caught exception while trying to open device"},
        {"url Local:camera.zip;100000;0\\0", "CGenTLDevice::Open: Can't parse xml file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        ConfigureCamera(std::string(row.lines) + "\n");
        std::filesystem::remove_all(CacheDir());
        CGenTLDevice device;
        const int before = LogCount(row.line);
        EXPECT_FALSE(device.Open(Info(), 1));
        EXPECT_FALSE(device.commOpen());
        EXPECT_EQ(LogCount(row.line), before + 1);
        EXPECT_FALSE(std::filesystem::exists(CacheDir() + "/camera.zip"));
    }
}

TEST_F(GenTLDevice, MapAndResourceTreeByControl) {
    ConfigureCamera();
    CGenTLDevice device;
    ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", "GEV", 0), 1));
    EXPECT_EQ(device.GetGenICam(false).get(), nullptr);
    EXPECT_NE(device.GetGenICam(true).get(), nullptr);
    CGenTLDevice genicam;
    device.Close();
    ASSERT_TRUE(genicam.Open(Info(), 1));
    EXPECT_EQ(genicam.GetResTree(), nullptr);
}

TEST_F(GenTLDevice, FrameSizeRules) {
    ConfigureCamera();
    const struct {
        std::uint32_t flags;
        int control;
        tyx::SGuid type;
        bool accepted, writes;
    } rows[] = {
        {0, 2, tyx::pixelInt16, true, false},  // not opened: stored only
        {3, 2, tyx::pixelInt16, true, false},  // GenICam control: the controller writes the features
        {1, 0, tyx::pixelInt16, true, false},  // no video channel
        {3, 0, tyx::pixelInt16, true, true},   // written to PixelFormat, Width and Height
        {3, 0, tyx::pixelRGB24, false, false}, // not grayscale: refused, nothing stored
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        CGenTLDevice device;
        if (row.flags) {
            ASSERT_TRUE(device.Open(Info("IF0", "IF0.DEV0", "GEV", row.control), row.flags));
        }
        tyx::TArray<tyx::cam::IDevice::SFormat> formats;
        EXPECT_TRUE(device.EnumFormats(formats));
        ASSERT_EQ(formats.size(), 1u);
        EXPECT_EQ(formats[0].width, 0);
        EXPECT_EQ(formats[0].height, 0);
        EXPECT_TRUE(formats[0].pixelType == tyx::pixelGrayscale);
        ResetCalls();
        EXPECT_EQ(device.SetFrameSize(64, 32, row.type, tyx::cam::tap1X_1Y), row.accepted);
        EXPECT_EQ(Calls("GCWritePort") > 0, row.writes);
        std::uint16_t width = 1, height = 1;
        tyx::SGuid type = tyx::pixelError;
        tyx::cam::ETapGeometry tap = tyx::cam::tap2X;
        EXPECT_TRUE(device.GetFrameSize(width, height, type, tap));
        EXPECT_EQ(width, row.accepted ? 64 : 0);
        EXPECT_EQ(height, row.accepted ? 32 : 0);
        EXPECT_TRUE(type == (row.accepted ? row.type : tyx::pixelGrayscale));
        EXPECT_EQ(tap, tyx::cam::tap1X_1Y);
    }
}

TEST_F(GenTLDevice, SecondOpenChangesOnlyTheVideoFlagAndKeepsTheProducer) {
    ConfigureCamera();
    CGenTLDevice device;
    ASSERT_TRUE(device.Open(Info(), 1));
    EXPECT_FALSE(device.videoOpen());
    ResetCalls();
    tyx::cam::SDeviceInfo other = Info("IF9", "nothing");
    other.params["TLPath"].setValue(tyx::CVariant("/nonexistent/other.cti"));
    EXPECT_TRUE(device.Open(other, 2));
    EXPECT_TRUE(device.videoOpen());
    EXPECT_EQ(Calls("IFOpenDevice"), 0);
    device.Close();
    tyx::cam::SDeviceInfo later = Info();
    later.params["TLPath"].setValue(tyx::CVariant("/nonexistent/other.cti"));
    EXPECT_TRUE(device.Open(later, 1));
}

TEST_F(GenTLDevice, TwoDevicesShareOneProducerClosedOnceAfterTheLast) {
    ConfigureCamera("devices 2\n");
    auto first = std::make_unique<CGenTLDevice>();
    auto second = std::make_unique<CGenTLDevice>();
    ASSERT_TRUE(first->Open(Info("IF0", "IF0.DEV0"), 1));
    ASSERT_TRUE(second->Open(Info("IF0", "IF0.DEV1"), 1));
    ResetCalls();
    first.reset();
    EXPECT_EQ(Calls("GCCloseLib"), 0);
    second.reset();
    EXPECT_EQ(Calls("GCCloseLib"), 1);
}

} // namespace

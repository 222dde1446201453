// CQvdGenTLDevice over the plug-in's fixed producer: finding the camera by MAC, forced cameras,
// the XML download and its cache, the camera's address, the packet size and frame geometry.
#include "IPConfiguration.h"
#include "QvdFixture.h"
#include "QvdGenTLDevice.h"

#include "tyx/Pixel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using tyx::cam::CQvdGenTLDevice;
using tyx::test::CQvdFixture;

namespace {

class QvdGenTLDevice : public CQvdFixture {};

// Sets or clears an environment variable for one scope.
class CScopedEnv {
public:
    // A null value clears the variable, which lets a table row stand for "not set". The name is
    // kept as a pointer and used again in the destructor, so it must outlive the object; the tests
    // pass literals.
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Leaves the variable unset, whatever it held before the scope.
    ~CScopedEnv() { unsetenv(m_name); }

private:
    const char* m_name;
};

// Both values arrive as 64-bit integers, and the bits above the 48 of a MAC or the 32 of an
// address are ignored: 0x1234A9FE0709 is read as A9 FE 07 09, giving 169.254.7.9.
TEST(QvdGevText, FormatsMacAndAddressMostSignificantByteFirst) {
    EXPECT_STREQ(tyx::cam::GevMacToString(0x00406A1B2C3Dll).c_str(), "00:40:6A:1B:2C:3D");
    EXPECT_STREQ(tyx::cam::GevMacToString(0xFFFF00406A1B2C3Dll).c_str(), "00:40:6A:1B:2C:3D");
    EXPECT_STREQ(tyx::cam::GevIPToString(0xC0A8010All).c_str(), "192.168.1.10");
    EXPECT_STREQ(tyx::cam::GevIPToString(0x1234A9FE0709ll).c_str(), "169.254.7.9");
}

// In the producer's MACs the fifth byte follows the interface and the sixth the device, so
// 00:40:6A:00:02:00 is the first camera of the third interface. That row shows that the search
// goes on past the U3V interface in between.
TEST_F(QvdGenTLDevice, OpensTheCameraWhoseMacMatchesOnGigEVisionInterfacesOnly) {
    ConfigureQvd("interfaces 3\niftype 1 U3V\ndeviceip 2 0 192.168.1.77\n");
    const struct {
        const char* mac;
        bool opens;
        const char* ip;
    } rows[] = {
        {"00:40:6A:00:02:00", true, "192.168.1.77"},
        {"00:40:6A:00:00:00", true, "192.168.1.100"},
        {"00:40:6A:00:01:00", false, ""}, // the U3V interface's camera has no MAC
        {"00:40:6a:00:02:00", false, ""}, // an exact text comparison
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mac);
        CQvdGenTLDevice device;
        EXPECT_EQ(device.Open(GevInfo(row.mac), 1), row.opens);
        EXPECT_EQ(device.commOpen(), row.opens);
        EXPECT_EQ(device.ip(), row.ip);
    }
    // A camera that is not found is a plain false, without a log line.
    EXPECT_EQ(LogCount("CQvdGenTLDevice::Open:"), 0);
}

// Each failing row has one part that does not fit: the type in the second, and in the third a
// device ID that belongs to the other interface. The address stays empty even for the camera that
// opens, as it is no GigE Vision device.
TEST_F(QvdGenTLDevice, OpensANonGigEVisionCameraByItsIDs) {
    ConfigureQvd("interfaces 2\ndevices 2\niftype 1 U3V\n");
    const struct {
        const char *interfaceID, *deviceID, *tlType;
        bool opens;
    } rows[] = {
        {"IF1", "IF1.DEV1", "U3V", true},
        {"IF1", "IF1.DEV0", "CXP", false},
        {"IF0", "IF1.DEV0", "U3V", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.interfaceID) + " " + row.deviceID + " " + row.tlType);
        CQvdGenTLDevice device;
        EXPECT_EQ(device.Open(IdInfo(row.interfaceID, row.deviceID, row.tlType), 1), row.opens);
        EXPECT_EQ(device.ip(), "");
    }
}

TEST_F(QvdGenTLDevice, AForcedCameraOpensAfterTheWaitUnderAFreshList) {
    const struct {
        const char* more;
        bool opens;
        const char* ip;
    } rows[] = {
        {"iffeature +GevDeviceAutoForceIP\n", true, "192.168.1.200"},
        {"iffeature +GevDeviceAutoForceIP\nforcevanish\n", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureQvd(std::string("deviceip 0 0 169.254.7.9\n") + row.more);
        CQvdGenTLDevice device;
        // Comes after the set-up so that the counts below belong to Open alone.
        ResetCalls();
        EXPECT_EQ(device.Open(GevInfo("00:40:6A:00:00:00"), 1), row.opens);
        EXPECT_EQ(device.ip(), row.ip);
        EXPECT_EQ(Calls("GevDeviceAutoForceIP"), 1);
        // One update finds the camera and the other follows the force, because the first list
        // still describes the camera at its old address.
        EXPECT_EQ(Calls("IFUpdateDeviceList"), 2);
    }
    // An empty list after the force fails without a message.
    EXPECT_EQ(LogCount("CQvdGenTLDevice::Open:"), 0);
}

// The first device stays open during the second Open, which is what makes the producer refuse. The
// refused device must not count as open afterwards.
TEST_F(QvdGenTLDevice, ACameraInUseIsReportedWithTheProducersText) {
    ConfigureQvd();
    CQvdGenTLDevice first, second;
    ASSERT_TRUE(first.Open(GevInfo("00:40:6A:00:00:00"), 1));
    EXPECT_FALSE(second.Open(GevInfo("00:40:6A:00:00:00"), 1));
    EXPECT_EQ(
        LogCount(
            "CQvdGenTLDevice::Open: Caught exception while trying to open device: GenTL: Resource In Use."),
        1);
    EXPECT_FALSE(second.commOpen());
}

TEST_F(QvdGenTLDevice, ReadsTheXmlInPortionsOf536AndKeepsItsLength) {
    std::string text = CameraXml();
    // 0x2001 is 8193 bytes, chosen so that it is no multiple of 4 or of 536. The blanks after the
    // root element keep the XML valid; the base text has to be shorter than this, as resize would
    // cut a longer one.
    text.resize(0x2001, ' ');
    std::ofstream(m_dir.file("long.xml"), std::ios::binary) << text;
    Configure("xml " + m_dir.file("long.xml") +
              "\nxmlpad\nxmladdress 10000\nipregister 20\n"
              "url Local:long.xml;10000;2001\\0\n");
    CQvdGenTLDevice device;
    ResetCalls();
    ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
    std::vector<std::size_t> expected(15, 536);
    // 15 reads of 536 bytes cover 8040 of the 8193, which leaves 153. The last read is rounded up
    // to a multiple of 4, so 156, while the raw size reported below is still the unpadded 8193.
    expected.push_back(156);
    EXPECT_EQ(XmlReads(), expected);
    EXPECT_EQ(device.GetGenICam(false)->xmlRawSize(), 0x2001u);
}

TEST_F(QvdGenTLDevice, TheCacheIsUsedOnlyWhenTheVariableSaysYes) {
    const struct {
        const char* value;
        bool cached;
    } rows[] = {{"yes", true}, {"YES", true}, {"1", true}, {"off", false}, {"0", false}, {nullptr, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "unset");
        // A file left by the previous row would make the next one look cached.
        std::filesystem::remove_all(CacheDir());
        ConfigureQvd();
        CScopedEnv env("TYXCAM_QVDGENTL_USE_CACHE", row.value);
        {
            // The inner scope closes the first device before the second one opens the same camera,
            // which would otherwise be in use.
            CQvdGenTLDevice device;
            ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
        }
        // The folder is there in every row, even with the cache off, so only the file tells
        // whether the download was stored.
        EXPECT_TRUE(std::filesystem::is_directory(CacheDir()));
        EXPECT_EQ(std::filesystem::exists(CacheDir() + "/camera.zip"), row.cached);
        CQvdGenTLDevice again;
        ResetCalls();
        ASSERT_TRUE(again.Open(GevInfo("00:40:6A:00:00:00"), 1));
        // The second open shows that the cache is also read: with a stored file no XML is fetched
        // from the camera, without one it is downloaded again.
        EXPECT_EQ(XmlReads().empty(), row.cached);
    }
}

TEST_F(QvdGenTLDevice, AUrlNameWithFoldersIsCachedUnderItsLastPart) {
    const std::string zip = WriteCameraXml("camera.zip", CameraXml().c_str());
    const auto size = std::filesystem::file_size(zip);
    std::ostringstream url;
    // The size must be written in hexadecimal, as the URL format expects, though file_size gives a
    // plain number.
    url << "url Local:../up/dir/cam.zip;100000;" << std::hex << size << "\\0\n";
    Configure("xml " + zip + "\nxmlpad\nipregister 20\n" + url.str());
    CScopedEnv env("TYXCAM_QVDGENTL_USE_CACHE", "on");
    CQvdGenTLDevice device;
    ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
    EXPECT_EQ(std::filesystem::file_size(CacheDir() + "/cam.zip"), size);
    // The "../up/dir" of the URL must not create folders beside the cache folder; just "cam.zip"
    // is kept from the name.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/.cache/genicam/up"));
}

TEST_F(QvdGenTLDevice, ADamagedCacheFileIsReplacedOnce) {
    ConfigureQvd();
    CScopedEnv env("TYXCAM_QVDGENTL_USE_CACHE", "yes");
    const auto size = std::filesystem::file_size(m_dir.file("camera.zip"));
    std::filesystem::create_directories(CacheDir());
    // The damaged file has exactly the size of the real one, so comparing sizes would not reveal
    // it; the content has to be found unusable.
    std::ofstream(CacheDir() + "/camera.zip", std::ios::binary) << std::string(size, 'x');
    CQvdGenTLDevice device;
    ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
    EXPECT_FALSE(XmlReads().empty());
    std::ifstream cached(CacheDir() + "/camera.zip", std::ios::binary);
    // A zip file starts with the letters "PK", so a 'P' in place of the 'x' shows that the
    // download replaced the damaged file.
    EXPECT_EQ(cached.get(), 'P');
}

// Flag 1 opens the control side and flag 2 the video side, which sets the packet size. A size from
// the environment is written as it is, without discovery. Otherwise the camera's discovery
// decides: 9014 is written as 9000, while 8000 stays. Without a discovery feature nothing is
// written and the open still succeeds.
TEST_F(QvdGenTLDevice, AVideoOpenSettlesThePacketSize) {
    const struct {
        const char* env;
        const char* more;
        std::int64_t written;
        int discoveries;
        bool opens;
    } rows[] = {
        {"1500", "", 1500, 0, true},
        {nullptr, "maxpacket 9014\n", 9000, 1, true},
        {nullptr, "maxpacket 8000\n", 8000, 1, true},
        {nullptr, "devfeature -GevDeviceDiscoverMaximumPacketSize\n", 0, 0, true},
        {"70000", "", 0, 0, false}, // beyond the feature's range
        {"15x", "", 0, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.env ? row.env : "unset") + " " + row.more);
        ConfigureQvd(row.more);
        CScopedEnv env("TYXCAM_GEV_PACKET_SIZE", row.env);
        CQvdGenTLDevice device;
        ASSERT_TRUE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
        EXPECT_FALSE(device.videoOpen());
        ResetCalls();
        EXPECT_EQ(device.Open(GevInfo("00:40:6A:00:00:00"), 2), row.opens);
        EXPECT_EQ(device.videoOpen(), row.opens);
        // An unusable size from the environment closes the whole device, including the control
        // side that the first Open had set up.
        EXPECT_EQ(device.commOpen(), row.opens);
        EXPECT_EQ(Calls("GevDeviceDiscoverMaximumPacketSize"), row.discoveries);
        // Only the packet-size step ran: no second device open.
        EXPECT_EQ(Calls("IFOpenDevice"), 0);
        if (row.opens) {
            EXPECT_EQ(device.GetGenICam(true)->GetIntegerValue("GevSCPSPacketSize"), row.written);
        }
    }
    // Counted over all rows, since a new set-up does not clear the log: one line each for "70000"
    // and "15x".
    EXPECT_EQ(LogCount("CQvdGenTLDevice::Open: Failed to set packet size."), 2);
}

// The first row leaves the feature out of the XML, and the second puts it at a register whose read
// fails. Either way Open must fail, drop the feature map and log its own line.
TEST_F(QvdGenTLDevice, TheCamerasCurrentAddressMustBeReadable) {
    const struct {
        const char* reg;
        const char* line;
    } rows[] = {
        {"", "CQvdGenTLDevice::Open: GevCurrentIPAddress feature missing."},
        {"0x8000", "CQvdGenTLDevice::Open: Caught exception while trying to read GevCurrentIPAddress: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ConfigureQvd("", row.reg);
        CQvdGenTLDevice device;
        EXPECT_FALSE(device.Open(GevInfo("00:40:6A:00:00:00"), 1));
        EXPECT_FALSE(device.commOpen());
        EXPECT_EQ(device.GetGenICam(true).get(), nullptr);
        EXPECT_EQ(LogCount(row.line), 1);
    }
    // The device let go of every handle.
    EXPECT_EQ(OpenHandles(), 0);
}

// Covers the steps of Open from the URL to the final queries, with both flags (3 is 1 plus 2) so
// that each side can be checked as closed. The URL needs a name, an address and a size; the second
// row lacks the size. The fourth is well formed but points to an address that cannot be
// downloaded.
TEST_F(QvdGenTLDevice, BadUrlsAndPortFailuresCloseTheDevice) {
    const struct {
        const char* more;
        const char* line;
    } rows[] = {
        {"url \n", "CQvdGenTLDevice::Open: Malformed xml uri."},
        {"url Local:x.zip;100000\\0\n", "CQvdGenTLDevice::Open: Malformed xml uri."},
        {"fail GCGetPortURL -1001 2\n",
         "CQvdGenTLDevice::Open: Caught exception while trying to get genicam xml url: "},
        {"url Local:x.zip;200000;100\\0\n", "CQvdGenTLDevice::Open: Can't download xml file."},
        // The selector writes succeed, then writing 0 to "TLParamsLocked" fails; then the device's
        // TL-type query: both close the device instead of leaving it half open.
        {"fail GCWritePort -1010 2\n",
         "CQvdGenTLDevice::Open: Caught exception while trying to open device: "},
        {"fail DevGetInfo -1001\n", "CQvdGenTLDevice::Open: Caught exception while trying to open device: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.more);
        ConfigureQvd(row.more);
        CQvdGenTLDevice device;
        EXPECT_FALSE(device.Open(GevInfo("00:40:6A:00:00:00"), 3));
        EXPECT_FALSE(device.commOpen());
        EXPECT_FALSE(device.videoOpen());
        EXPECT_EQ(device.GetGenICam(true).get(), nullptr);
        EXPECT_EQ(OpenHandles(), 0);
        // Lines of earlier rows stay in the log, and several rows share a text, hence "at least
        // one".
        EXPECT_GE(LogCount(row.line), 1);
    }
}

// With flag 1 alone the size is accepted but not sent to the camera. With the video side open,
// RGB24 is refused before anything is written, and UInt16 reaches the camera's Width.
TEST_F(QvdGenTLDevice, FrameSizeRules) {
    ConfigureQvd();
    const struct {
        tyx::SGuid type;
        std::uint32_t flags;
        bool accepted;
        std::int64_t width; // written to the camera; 0 none
    } rows[] = {
        {tyx::pixelUInt16, 1, true, 0},
        {tyx::pixelUInt8, 1, true, 0},
        {tyx::pixelRGB24, 3, false, 0},
        {tyx::pixelUInt16, 3, true, 320},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(tyx::PixelTypeToString(row.type).c_str());
        CQvdGenTLDevice device;
        tyx::cam::SDeviceInfo info = GevInfo("00:40:6A:00:00:00", 0);
        ASSERT_TRUE(device.Open(info, row.flags));
        // Zero is a width that SetFrameSize does not write here, so a later 320 can come from that
        // call alone.
        device.GetGenICam(true)->SetIntegerValue("Width", 0);
        EXPECT_EQ(device.SetFrameSize(320, 240, row.type, {}), row.accepted);
        EXPECT_EQ(device.GetGenICam(true)->GetIntegerValue("Width"), row.width);
        std::uint16_t w = 0, h = 0;
        tyx::SGuid type;
        tyx::cam::ETapGeometry tap{};
        device.GetFrameSize(w, h, type, tap);
        // A refused size is not stored either, so the device still reports 0.
        EXPECT_EQ(w, row.accepted ? 320 : 0);
    }
    EXPECT_EQ(LogCount("CQvdGenTLDevice::SetFrameSize: pixel type must be grayscale."), 1);
}

} // namespace

// The GenICam map of a GenTL port over the test producer: ParseGenicamUrl, XML plain and zipped,
// the error texts of Open, and DownlaodXml.
#include "ProducerFixture.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

using namespace tyx::gentl;
using tyx::cam::GenTLGenICam;
using tyx::test::CProducerFixture;

namespace {

constexpr const char* kXml = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="GenTLTest">
  <Category Name="Root"><pFeature>Width</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>16</Min><Max>1024</Max></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";

TEST(ParseGenicamUrl, Table) {
    const struct {
        const char* url;
        bool ok;
        const char* fileName;
        std::uint64_t address, length;
    } rows[] = {
        {"Local:device.xml;10000;2000", true, "device.xml", 0x10000, 0x2000},
        {"Local:device.xml;10000;2000?SchemaVersion=1.1.0", true, "device.xml", 0x10000, 0x2000},
        {"Local:device.zip;0x8001000;0x16C34", true, "device.zip", 0x8001000, 0x16C34},
        {"Local:device.xml;FFFFFFFFFFFFFFFF;4000000", true, "device.xml", 0xFFFFFFFFFFFFFFFFull, 0x4000000},
        // Blanks after the colon and the semicolons, as some cameras write them, are not kept.
        {"Local: file.zip; 00010000; 06c5", true, "file.zip", 0x10000, 0x6c5},
        {"local:\tfile.zip ;\t0x10000 ; 6c5?SchemaVersion=1.0.0", true, "file.zip", 0x10000, 0x6c5},
        {"Local: file.zip; ; 6c5", false, "", 0, 0},
        {"File:device.xml;10000;2000", false, "", 0, 0}, // only the local scheme names port memory
        {"Local:device.xml;10000", false, "", 0, 0},
        {"Local:device.xml;0x;2000", false, "", 0, 0},
        {"Local:device.xml;10000;0x", false, "", 0, 0},
        {"Local:device.xml;zz;2000", false, "", 0, 0},
        {"Local:device.xml;10000;?x", false, "", 0, 0},
        {"Local:device.xml;10000;4000001", false, "", 0, 0},
        {"Local:device.xml;10000000000000000;10", false, "", 0, 0},
        {"a;1;2", false, "", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        std::string fileName = "unchanged";
        std::uint64_t address = 7, length = 7;
        ASSERT_EQ(ParseGenicamUrl(row.url, fileName, address, length), row.ok);
        if (row.ok) {
            EXPECT_EQ(fileName, row.fileName);
            EXPECT_EQ(address, row.address);
            EXPECT_EQ(length, row.length);
        } else {
            EXPECT_EQ(fileName, "unchanged");
        }
    }
}

class GenTLGenICamTest : public CProducerFixture {
protected:
    std::string WriteXml(bool zipped) {
        const std::string path = m_dir.file(zipped ? "device.zip" : "device.xml");
        if (!zipped) {
            std::ofstream(path, std::ios::binary) << kXml;
            return path;
        }
        zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        zip_fileinfo info{};
        EXPECT_EQ(
            zipOpenNewFileInZip(zip, "device.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
            ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, kXml, static_cast<unsigned>(std::strlen(kXml))), ZIP_OK);
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
        return path;
    }

    // Opens the producer's first device; the port is the device's remote port.
    void OpenDevice() {
        m_gentl = std::make_unique<CGenTL>(TYX_GENTL_PRODUCER);
        m_tl = m_gentl->tlOpen();
        m_if = m_gentl->tlOpenInterface(m_tl, "IF0");
        m_dev = m_gentl->ifOpenDevice(m_if, "IF0.DEV0", DEVICE_ACCESS_EXCLUSIVE);
        m_port = m_gentl->devGetPort(m_dev);
    }

    std::unique_ptr<CGenTL> m_gentl;
    unique_tl_handle m_tl;
    unique_if_handle m_if;
    unique_dev_handle m_dev;
    PORT_HANDLE m_port = nullptr;
};

TEST_F(GenTLGenICamTest, PlainAndZippedXmlReadThroughThePort) {
    for (bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "zipped" : "plain");
        Configure("xml " + WriteXml(zipped) + "\nxmlname " + (zipped ? "device.zip" : "device.xml") + "\n");
        OpenDevice();
        {
            GenTLGenICam map(m_gentl.get(), m_port);
            EXPECT_EQ(std::string(map.xmlFilename().c_str()), zipped ? "device.zip" : "device.xml");
            EXPECT_NE(std::string(map.xml()).find("GenTLTest"), std::string::npos);
            map.SetIntegerValue("Width", 640);
            std::uint32_t raw = 0;
            EXPECT_EQ(m_gentl->gcReadPort(m_port, 0x10, &raw, 4), 4u);
            EXPECT_EQ(raw, 640u);
            EXPECT_EQ(map.GetIntegerValue("Width"), 640);
        }
        m_dev = nullptr;
        m_if = nullptr;
        m_tl = nullptr;
        m_gentl.reset();
    }
}

TEST_F(GenTLGenICamTest, OpenErrors) {
    const std::string xml = WriteXml(false);
    const struct {
        std::string config;
        const char* text;
    } rows[] = {
        {"url Local:device.xml;100000\\0\n", "Malformed url."},
        {"url A\n", "Malformed url."},
        {"url Local:device.xml;100000;4000001\\0\n", "Malformed url."},
        {"url Local:device.xml;0x;10\\0\n", "Malformed url."},
        {"xml " + xml + "\nfail GCReadPort -1010\n", "Failed to download xml."},
        {"xml " + xml + "\nurl Local:device.xml;200000;10\\0\n", "Failed to download xml."},
        {"fail GCGetPortURL -1014\n", "GenTL: Not Available"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.config);
        Configure(row.config);
        OpenDevice();
        try {
            GenTLGenICam map(m_gentl.get(), m_port);
            ADD_FAILURE() << "Open succeeded";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), row.text);
        }
        m_dev = nullptr;
        m_if = nullptr;
        m_tl = nullptr;
        m_gentl.reset();
    }
    GenTLGenICam unopened;
    EXPECT_THROW(unopened.Open(nullptr, &unopened), std::invalid_argument);
    try {
        unopened.Open(m_gentl.get(), nullptr);
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "gentl and port arguments must not be null.");
    }
}

TEST_F(GenTLGenICamTest, DownlaodXmlLeavesTheXmlOneNulAndPositionZero) {
    Configure("xml " + WriteXml(false) + "\n");
    OpenDevice();
    tyx::CMemFile file;
    const std::uint64_t length = std::strlen(kXml);
    ASSERT_TRUE(DownlaodXml(*m_gentl, m_port, &file, 0x100000, length));
    ASSERT_EQ(file.size(), length + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), length), kXml);
    EXPECT_EQ(file.data()[length], 0);
    EXPECT_EQ(file.GetPosition(), 0);
    // A read beyond the XML fails; a length above the limit is refused before the file is sized.
    tyx::CMemFile other;
    EXPECT_FALSE(DownlaodXml(*m_gentl, m_port, &other, 0x100000, length + 1));
    tyx::CMemFile untouched;
    EXPECT_FALSE(DownlaodXml(*m_gentl, m_port, &untouched, 0x100000, kMaxGenicamXmlLength + 1));
    EXPECT_EQ(untouched.size(), 0u);
    EXPECT_FALSE(DownlaodXml(*m_gentl, m_port, nullptr, 0x100000, length));
}

} // namespace

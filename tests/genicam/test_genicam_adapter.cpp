// CGenICamAdapter: a plug-in style class with the port as second base, the feature wrappers and
// their write checks, loading rules, port failures and the translation of errors.
#include "TinyTestPort.h"

#include "tyx/Exceptions.h"
#include "tyx/File.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

using namespace tyx::cam::gic;

namespace {

const char* const kXml = R"(<?xml version="1.0"?>
<RegisterDescription ModelName="Adapter">
  <Category Name="Root"><pFeature>Width</pFeature><pFeature>Mode</pFeature><pFeature>Gain</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>16</Min><Max>1024</Max><Inc>16</Inc></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode>
    <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
  <IntReg Name="Status"><Address>0x14</Address><Length>4</Length><AccessMode>RO</AccessMode><Endianess>BigEndian</Endianess></IntReg>
  <Enumeration Name="Mode"><EnumEntry Name="Off"><Value>0</Value></EnumEntry>
    <EnumEntry Name="On"><Value>1</Value></EnumEntry><pValue>ModeReg</pValue></Enumeration>
  <IntReg Name="ModeReg"><Address>0x18</Address><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>
  <Float Name="Gain"><Min>0.0</Min><Max>10.0</Max></Float>
  <Boolean Name="Locked"><ImposedAccessMode>RO</ImposedAccessMode></Boolean>
  <String Name="Label"><Value>cam</Value></String>
  <Command Name="Start"><pValue>CmdReg</pValue><CommandValue>1</CommandValue></Command>
  <IntReg Name="CmdReg"><Address>0x1c</Address><Length>4</Length><Cachable>NoCache</Cachable><Endianess>BigEndian</Endianess></IntReg>
  <Register Name="Raw"><Address>0x20</Address><Length>4</Length></Register>
  <StringReg Name="Vendor"><Address>0x40</Address><Length>16</Length><AccessMode>RO</AccessMode></StringReg>
  <IntReg Name="Evented"><EventID>9</EventID><Address>0x24</Address><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>
</RegisterDescription>
)";

// A camera the way a transport plug-in writes one: the adapter with the port as second base.
class CTestCamera : public CGenICamAdapter, public IPort, public gictest::CMemoryRegisters {
public:
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        return ReadBytes(address, buffer, length);
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        return WriteBytes(address, buffer, length);
    }
    void Disconnect() override {
        ++disconnects;
        CGenICamAdapter::Disconnect();
    }
    ~CTestCamera() override { Disconnect(); }
    int disconnects = 0;
};

std::unique_ptr<CTestCamera> MakeCamera() {
    auto camera = std::make_unique<CTestCamera>();
    camera->LoadXMLFromString(kXml, "adapter.xml");
    EXPECT_TRUE(camera->Connect(camera.get(), nullptr));
    camera->SetBE32(0x10, 640);
    camera->Set(0x40, {'V', 'e', 'n', 'd', 'o', 'r', 0});
    return camera;
}

template <class E> std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "";
}

} // namespace

TEST(GenICamAdapter, PluginWithPortAsSecondBase) {
    auto camera = MakeCamera();
    // The camera is usable through either base.
    IGenICam& map = *camera;
    IPort& port = *camera;
    EXPECT_EQ(640, map.GetIntegerValue("Width"));
    map.SetIntegerValue("Width", 800);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 3, 0x20}), camera->Get(0x10, 4));
    EXPECT_STREQ("Vendor", map.GetStringValue("Vendor").c_str());
    map.SetEnumValueString("Mode", "On");
    EXPECT_EQ(1, map.GetEnumValue("Mode"));
    EXPECT_STREQ("On", map.GetEnumValueString("Mode").c_str());
    map.ExecuteCommand("Start", false);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 1}), camera->Get(0x1c, 4));
    std::uint8_t bytes[4] = {};
    EXPECT_TRUE(map.ReadData(0x10, bytes, 4));
    EXPECT_EQ(0x20, bytes[3]);
    EXPECT_TRUE(port.Write(0x14, bytes, 4));
    EXPECT_STREQ("adapter.xml", map.xmlFilename().c_str());
    EXPECT_STREQ(kXml, map.xml());
    EXPECT_EQ(std::strlen(kXml), map.xmlRawSize());

    // Disconnected, register traffic fails with the port's texts; the cache still answers.
    camera->Disconnect();
    EXPECT_EQ(640 + 160, map.GetIntegerValue("Width"));
    EXPECT_EQ("IPort::Read(0x00000014, 4) failed",
              Raised<std::runtime_error>([&] { map.GetIntegerValue("Status"); }));
    EXPECT_EQ("IPort::Write(0x00000010, 4) failed",
              Raised<std::runtime_error>([&] { map.SetIntegerValue("Width", 32); }));
    EXPECT_FALSE(map.ReadData(0x10, bytes, 4));
    // Connecting to no port fails and leaves the map without one.
    EXPECT_FALSE(camera->Connect(nullptr));
    EXPECT_EQ("IPort::Read(0x00000014, 4) failed",
              Raised<std::runtime_error>([&] { map.GetIntegerValue("Status"); }));
    EXPECT_TRUE(camera->Connect(camera.get()));
    EXPECT_TRUE(map.ReadData(0x10, bytes, 4));
    camera->fail = true;
    EXPECT_EQ("IPort::Read(0x00000014, 4) failed",
              Raised<std::runtime_error>([&] { map.GetIntegerValue("Status"); }));
}

TEST(GenICamAdapter, WrappersAnswerTheirKind) {
    auto camera = MakeCamera();
    const struct {
        const char* name;
        EFeatureType type;
    } cases[] = {
        {"Root", ftCategory}, {"Width", ftInteger},  {"WidthReg", ftInteger}, {"Mode", ftEnum},
        {"Gain", ftFloat},    {"Locked", ftBoolean}, {"Label", ftString},     {"Start", ftCommand},
        {"Raw", ftRegister},  {"Vendor", ftString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = camera->feature(c.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(c.type, f->type());
        // A dynamic cast succeeds exactly for the kind that type() names.
        EXPECT_EQ(c.type == ftInteger, bool(f.cast<IInteger>()));
        EXPECT_EQ(c.type == ftRegister, bool(f.cast<IRegister>()));
        EXPECT_EQ(c.type == ftEnum, bool(f.cast<IEnum>()));
        EXPECT_EQ(c.type == ftString, bool(f.cast<IString>()));
    }
    EXPECT_FALSE(camera->feature(camera->featureCount()));
    EXPECT_FALSE(camera->feature(""));
    EXPECT_FALSE(camera->feature("Nope"));
    auto root = camera->GetInteger("Width");
    EXPECT_EQ(repPureNumber, root->representation());
    auto category = camera->feature("Root").cast<ICategory>();
    ASSERT_EQ(3u, category->featureCount());
    EXPECT_TRUE(category->feature(2).cast<IFloat>());
    auto mode = camera->GetEnum("Mode");
    EXPECT_EQ(2u, mode->entryCount());
    EXPECT_FALSE(mode->entry(2u));
    EXPECT_FALSE(mode->entry("Nope"));
    EXPECT_EQ(1, mode->entry("On")->value());
    EXPECT_STREQ("Off", mode->entry(0u)->name().c_str());
}

TEST(GenICamAdapter, WritesAreChecked) {
    auto camera = MakeCamera();
    const struct {
        std::function<void()> call;
        const char* kind;
        const char* message;
    } cases[] = {
        {[&] { camera->SetIntegerValue("Width", 2048); }, "range",
         "Value = 2048 must be equal or smaller than Max = 1024."},
        {[&] { camera->SetIntegerValue("Width", 8); }, "range",
         "Value = 8 must be equal or greater than Min = 16."},
        {[&] { camera->SetIntegerValue("Width", 17); }, "range",
         "Value = 17 must be a multiple of the increment 16 from Min = 16."},
        {[&] { camera->SetFloatValue("Gain", 10.5); }, "range",
         "Value = 10.5 must be within Min = 0 and Max = 10."},
        {[&] { camera->SetEnumValue("Mode", 5); }, "argument", "Enumeration Mode has no entry of value 5."},
        {[&] { camera->SetEnumValueString("Mode", "on"); }, "argument",
         "Enumeration Mode has no entry named on."},
        {[&] { camera->SetIntegerValue("Status", 1); }, "access", "Node Status is not writable."},
        {[&] { camera->SetBooleanValue("Locked", true); }, "access", "Node Locked is not writable."},
        {[&] { camera->SetStringValue("Vendor", "x"); }, "access", "Node Vendor is not writable."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string kind = c.kind;
        if (kind == "range")
            EXPECT_EQ(c.message, Raised<tyx::COutOfRangeException>(c.call));
        else if (kind == "argument")
            EXPECT_EQ(c.message, Raised<tyx::CInvalidArgumentException>(c.call));
        else
            EXPECT_EQ(c.message, Raised<CAccessException>(c.call));
    }
    EXPECT_EQ(0, camera->writes);
    EXPECT_FALSE(camera->TrySetIntegerValue("Width", 2048));
    EXPECT_TRUE(camera->TrySetIntegerValue("Width", 1024));
    std::int64_t lo = 0, hi = 0;
    camera->GetIntegerRange("Width", lo, hi);
    EXPECT_EQ(16, lo);
    EXPECT_EQ(1024, hi);
}

TEST(GenICamAdapter, LoadingRules) {
    CGenICamAdapter unloaded;
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { unloaded.feature("Width"); }, [&] { unloaded.feature(0u); },
                                            [&] { unloaded.featureCount(); }, [&] { unloaded.OnEvent(1); },
                                            [&] { unloaded.Connect(nullptr, nullptr); }}) {
        const std::string message = Raised<CAccessException>(call);
        EXPECT_NE(std::string::npos, message.find("\nFeature not present (reference not valid)")) << message;
    }
    EXPECT_EQ(nullptr, unloaded.xmlRawData());
    EXPECT_EQ(nullptr, unloaded.xml());

    CGenICamAdapter twice;
    twice.LoadXMLFromString(kXml, "first.xml");
    const std::string message =
        Raised<tyx::CRuntimeException>([&] { twice.LoadXMLFromString("<R/>", "second.xml"); });
    EXPECT_NE(std::string::npos, message.find("\nNode map already created")) << message;
    EXPECT_STREQ("second.xml", twice.xmlFilename().c_str());

    CGenICamAdapter bad;
    EXPECT_NE(std::string::npos, Raised<tyx::CRuntimeException>([&] {
                                     bad.LoadXMLFromString("<R><x></R>", "bad.xml");
                                 }).find("Error parsing xml file: "));
    CGenICamAdapter missing;
    EXPECT_EQ("Failed to open file: /nonexistent/cam.xml",
              Raised<tyx::CRuntimeException>([&] { missing.LoadXMLFromFile("/nonexistent/cam.xml"); }));
    CGenICamAdapter missingZip;
    EXPECT_EQ("Failed to open file: /nonexistent/cam.zip",
              Raised<tyx::CRuntimeException>([&] { missingZip.LoadXMLFromZipFile("/nonexistent/cam.zip"); }));
    CGenICamAdapter reference;
    EXPECT_THROW(
        reference.LoadXMLFromString("<R><Integer Name=\"A\"><pValue>B</pValue></Integer></R>", "r.xml"),
        tyx::COutOfRangeException);

    // By path: only the file name part is kept.
    const std::string path = ::testing::TempDir() + "/adapter-camera.xml";
    std::ofstream(path) << kXml;
    CGenICamAdapter byPath;
    byPath.LoadXMLFromFile(path.c_str());
    EXPECT_STREQ("adapter-camera.xml", byPath.xmlFilename().c_str());
    EXPECT_STREQ(kXml, byPath.xml());
    EXPECT_TRUE(byPath.feature("Width"));
}

TEST(GenICamAdapter, ZipLoads) {
    const tyx::test::CTempDir temp("gic_adapter_zips");
    const std::string dir = temp.path();
    if (tyx::test::RunPython(tyx::test::SourcePath("tests/genicam/make_zip_fixtures.py"), {dir}) != 0)
        TYX_SKIP_MISSING() << "python3 could not make the ZIP fixtures";
    std::ifstream in(dir + "/several.zip", std::ios::binary);
    const std::vector<char> archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CGenICamAdapter fromMemory, byPath;
    fromMemory.LoadXMLFromZip(archive.data(), static_cast<std::uint32_t>(archive.size()), "mem.zip");
    byPath.LoadXMLFromZipFile((dir + "/several.zip").c_str());
    for (CGenICamAdapter* a : {&fromMemory, &byPath}) {
        EXPECT_EQ(40u, a->featureCount());
        EXPECT_EQ(archive.size(), a->xmlRawSize());
        EXPECT_EQ(0, std::memcmp(archive.data(), a->xmlRawData(), archive.size()));
        EXPECT_EQ(0, std::strncmp("<?xml", a->xml(), 5));
    }
    EXPECT_STREQ("several.zip", byPath.xmlFilename().c_str());
    CGenICamAdapter notZip;
    EXPECT_EQ("File is not a zip.",
              Raised<std::runtime_error>([&] { notZip.LoadXMLFromZip("nothing", 7, "x"); }));
}

TEST(GenICamAdapter, EventsInvalidate) {
    auto camera = MakeCamera();
    camera->SetBE32(0x24, 1);
    EXPECT_EQ(1, camera->GetIntegerValue("Evented"));
    camera->SetBE32(0x24, 2);
    EXPECT_EQ(1, camera->GetIntegerValue("Evented"));
    camera->OnEvent(9);
    EXPECT_EQ(2, camera->GetIntegerValue("Evented"));
}

TEST(GenICamAdapter, TranslateException) {
    const struct {
        std::function<void()> raise;
        std::function<bool(const std::exception&)> is;
    } cases[] = {
        {[] { throw std::out_of_range("r"); },
         [](const std::exception& e) {
             return dynamic_cast<const tyx::COutOfRangeException*>(&e) != nullptr;
         }},
        {[] { throw std::invalid_argument("a"); },
         [](const std::exception& e) {
             return dynamic_cast<const tyx::CInvalidArgumentException*>(&e) != nullptr;
         }},
        {[] { throw std::logic_error("l"); },
         [](const std::exception& e) { return dynamic_cast<const tyx::CLogicException*>(&e) != nullptr; }},
        {[] { throw std::runtime_error("t"); },
         [](const std::exception& e) { return dynamic_cast<const tyx::CRuntimeException*>(&e) != nullptr; }},
        {[] { throw CAccessException("x"); },
         [](const std::exception& e) { return dynamic_cast<const CAccessException*>(&e) != nullptr; }},
        {[] { throw CTimeoutException("x"); },
         [](const std::exception& e) { return dynamic_cast<const CTimeoutException*>(&e) != nullptr; }},
    };
    for (const auto& c : cases) {
        try {
            try {
                c.raise();
            } catch (...) {
                TranslateException(std::current_exception());
            }
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.is(e)) << e.what();
            EXPECT_EQ(1u, std::strlen(e.what()));
        }
    }
}

namespace {

// A port whose reads take a while and that notes any read begun after it was told it is
// disconnected.
class CSlowPort : public IPort {
public:
    bool Read(std::uint64_t, void* buffer, std::uint32_t length) override {
        if (disconnected.load())
            lateReads.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::memset(buffer, 0, length);
        reads.fetch_add(1);
        return true;
    }
    bool Write(std::uint64_t, const void*, std::uint32_t) override { return true; }
    std::atomic<bool> disconnected{false};
    std::atomic<int> lateReads{0};
    std::atomic<int> reads{0};
};

} // namespace

TEST(GenICamAdapter, DisconnectWaitsForAccessesUnderWay) {
    CGenICamAdapter camera;
    camera.LoadXMLFromString(kXml, "adapter.xml");
    CSlowPort port;
    camera.Connect(&port);
    auto command = camera.GetInteger("CmdReg"); // not cached: every read reaches the port
    std::atomic<bool> failed{false};
    std::thread reader([&] {
        for (int i = 0; i < 100000 && !failed.load(); ++i) {
            try {
                command->value();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ("IPort::Read(0x0000001C, 4) failed", e.what());
                failed.store(true);
            }
        }
    });
    for (int i = 0; i < 5000 && port.reads.load() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    camera.Disconnect();
    port.disconnected.store(true);
    reader.join();
    EXPECT_TRUE(failed.load());
    EXPECT_EQ(0, port.lateReads.load());
}

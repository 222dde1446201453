// CGenTL against the test producer: loading, the missing functions, the shared TL, interface and
// device bookkeeping, the handle owners, the URL list and the error texts.
#include "ProducerFixture.h"
#include "tyx/gentl/GenTL.h"

#include <stdexcept>

using namespace tyx::gentl;
using tyx::test::CProducerFixture;

namespace {

// The text a call raises; "" when it returns.
template <class Call> std::string Raised(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

class GenTLLayer : public CProducerFixture {};

TEST_F(GenTLLayer, MissingFileIsNotLoaded) {
    CGenTL gentl;
    EXPECT_FALSE(gentl.Load("/nonexistent/producer.cti"));
    EXPECT_FALSE(gentl.isLoaded());
    EXPECT_EQ(Raised([] { CGenTL missing("/nonexistent/producer.cti"); }), "failed to load cti library");
}

TEST_F(GenTLLayer, ProducerWithoutInitLibIsClosedAgain) {
    ASSERT_FALSE(IsLoaded(TYX_GENTL_PRODUCER_NOINIT));
    EXPECT_EQ(Raised([] { CGenTL gentl(TYX_GENTL_PRODUCER_NOINIT); }), "GenTL: Not Initialized");
    EXPECT_FALSE(IsLoaded(TYX_GENTL_PRODUCER_NOINIT));
}

TEST_F(GenTLLayer, FunctionsAddedLaterAreNotImplementedWhileLoaded) {
    CGenTL empty;
    std::uint32_t count = 0;
    EXPECT_EQ(empty.GCGetNumPortURLs(nullptr, &count), GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(empty.TLOpen(nullptr), GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(Raised([&] { empty.gcGetNumPortURLs(nullptr); }), "GenTL: Not Initialized");

    CGenTL old(TYX_GENTL_PRODUCER_V10);
    EXPECT_EQ(old.GCGetNumPortURLs(nullptr, &count), GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(old.DSGetBufferPartInfo(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
              GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(Raised([&] { old.ifGetParentTL(nullptr); }), "GenTL: Not Implemented");
    // Functions of 1.0 are there.
    EXPECT_EQ(Raised([&] { old.tlOpen(); }), "");
}

TEST_F(GenTLLayer, LifecycleCallsTheProducerOnce) {
    {
        CGenTL gentl(TYX_GENTL_PRODUCER);
        EXPECT_TRUE(gentl.isLoaded());
        EXPECT_EQ(Calls("GCInitLib"), 1);
        EXPECT_EQ(Calls("GCCloseLib"), 0);
    }
    EXPECT_EQ(Calls("GCCloseLib"), 1);

    // A holder that closes the producer itself switches the consumer's GCCloseLib off.
    CGenTL quiet(TYX_GENTL_PRODUCER);
    quiet.setCloseLibOnUnload(false);
    EXPECT_EQ(quiet.GCCloseLib(), GC_ERR_SUCCESS);
    quiet.Unload();
    EXPECT_FALSE(quiet.isLoaded());
    EXPECT_EQ(Calls("GCCloseLib"), 2);
}

// The bookkeeping of one scenario against the producer's counters.
struct SBookkeepingCase {
    const char* name;
    void (*run)(CGenTL& gentl);
    int tlOpen, tlClose, ifOpen, ifClose, devOpen, devClose;
};

const SBookkeepingCase kBookkeeping[] = {
    {"two tlOpen share one handle; TLClose at the second release",
     [](CGenTL& gentl) {
         unique_tl_handle first = gentl.tlOpen();
         unique_tl_handle second = gentl.tlOpen();
         EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
         first = nullptr;
     },
     1, 1, 0, 0, 0, 0},
    {"a foreign TL handle is refused",
     [](CGenTL& gentl) {
         unique_tl_handle tl = gentl.tlOpen();
         int foreign = 0;
         IF_HANDLE iface = nullptr;
         EXPECT_EQ(gentl.TLOpenInterface(&foreign, "IF0", &iface), GC_ERR_INVALID_HANDLE);
         EXPECT_EQ(gentl.TLClose(&foreign), GC_ERR_INVALID_HANDLE);
         EXPECT_EQ(Raised([&] { gentl.tlOpenInterface(&foreign, "IF0"); }), "GenTL: Invalid Handle");
     },
     1, 1, 0, 0, 0, 0},
    {"an interface ID opened twice is closed once, at the second IFClose",
     [](CGenTL& gentl) {
         unique_tl_handle tl = gentl.tlOpen();
         unique_if_handle first = gentl.tlOpenInterface(tl, "IF0");
         unique_if_handle second = gentl.tlOpenInterface(tl, std::string("IF0"));
         EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
         EXPECT_EQ(gentl.TLOpenInterface(tl, "", nullptr), GC_ERR_INVALID_PARAMETER);
     },
     1, 1, 1, 1, 0, 0},
    {"a device opened twice is in use, and opens again after DevClose",
     [](CGenTL& gentl) {
         unique_tl_handle tl = gentl.tlOpen();
         unique_if_handle iface = gentl.tlOpenInterface(tl, "IF0");
         unique_dev_handle device = gentl.ifOpenDevice(iface, "IF0.DEV0", DEVICE_ACCESS_EXCLUSIVE);
         DEV_HANDLE again = nullptr;
         EXPECT_EQ(gentl.IFOpenDevice(iface, "IF0.DEV0", DEVICE_ACCESS_EXCLUSIVE, &again),
                   GC_ERR_RESOURCE_IN_USE);
         EXPECT_EQ(Raised([&] { gentl.ifOpenDevice(iface, "IF0.DEV0", DEVICE_ACCESS_EXCLUSIVE); }),
                   "GenTL: Resource In Use");
         device = nullptr;
         device = gentl.ifOpenDevice(iface, std::string("IF0.DEV0"), DEVICE_ACCESS_EXCLUSIVE);
         EXPECT_NE(device, nullptr);
     },
     1, 1, 1, 1, 2, 2},
    {"owners move their handle and release it once",
     [](CGenTL& gentl) {
         unique_tl_handle tl = gentl.tlOpen();
         unique_if_handle iface = gentl.tlOpenInterface(tl, "IF0");
         unique_dev_handle device = gentl.ifOpenDevice(iface, "IF0.DEV1", DEVICE_ACCESS_CONTROL);
         unique_dev_handle moved(std::move(device));
         EXPECT_EQ(device, nullptr);
         EXPECT_NE(moved, nullptr);
         unique_dev_handle assigned;
         assigned = std::move(moved);
         EXPECT_EQ(moved, nullptr);
         assigned = std::move(assigned);
         EXPECT_NE(assigned, nullptr);
         unique_ds_handle stream = gentl.devOpenDataStream(assigned, gentl.devGetDataStreamID(assigned, 0));
         unique_ds_handle other(std::move(stream));
         EXPECT_EQ(stream, nullptr);
         unique_tl_handle tl2(std::move(tl));
         EXPECT_EQ(tl, nullptr);
     },
     1, 1, 1, 1, 1, 1},
    {"an owner whose handle is not the shared one releases nothing",
     [](CGenTL& gentl) {
         unique_tl_handle shared = gentl.tlOpen();
         int foreign = 0;
         unique_tl_handle stale(&gentl, &foreign);
         EXPECT_EQ(Raised([&] { stale = nullptr; }), "GenTL: Invalid Handle");
         EXPECT_NE(stale, nullptr);
         // Destroying it raises nothing and leaves the shared handle open.
         { unique_tl_handle dropped(std::move(stale)); }
         EXPECT_EQ(gentl.tlGetNumInterfaces(shared), 1u);
     },
     1, 1, 0, 0, 0, 0},
};

TEST_F(GenTLLayer, BookkeepingAgainstTheProducersCounters) {
    Configure("devices 2\n");
    for (const SBookkeepingCase& row : kBookkeeping) {
        SCOPED_TRACE(row.name);
        ResetCalls();
        {
            CGenTL gentl(TYX_GENTL_PRODUCER);
            row.run(gentl);
            EXPECT_EQ(Calls("TLOpen"), row.tlOpen);
            EXPECT_EQ(Calls("TLClose"), row.tlClose);
            EXPECT_EQ(Calls("TLOpenInterface"), row.ifOpen);
            EXPECT_EQ(Calls("IFClose"), row.ifClose);
            EXPECT_EQ(Calls("IFOpenDevice"), row.devOpen);
            EXPECT_EQ(Calls("DevClose"), row.devClose);
        }
        EXPECT_EQ(OpenHandles(), 0);
    }
}

TEST_F(GenTLLayer, InterfacesAndDevicesOfTheProducer) {
    Configure("interfaces 2\ndevices 3\niftype 1 CL\n");
    CGenTL gentl(TYX_GENTL_PRODUCER);
    unique_tl_handle tl = gentl.tlOpen();
    ASSERT_EQ(gentl.tlGetNumInterfaces(tl), 2u);
    EXPECT_EQ(gentl.tlGetInterfaceID(tl, 1), "IF1");
    unique_if_handle iface = gentl.tlOpenInterface(tl, gentl.tlGetInterfaceID(tl, 1));
    EXPECT_EQ(gentl.ifGetNumDevices(iface), 3u);
    EXPECT_EQ(gentl.ifGetDeviceID(iface, 2), "IF1.DEV2");
    char type[16] = {};
    std::size_t size = sizeof type;
    gentl.ifGetInfo(iface, INTERFACE_INFO_TLTYPE, nullptr, type, &size);
    EXPECT_STREQ(type, "CL");
    EXPECT_FALSE(gentl.ifUpdateDeviceList(iface, 0));
    EXPECT_EQ(Raised([&] { gentl.ifGetDeviceID(iface, 3); }), "GenTL: Invalid Index");
    EXPECT_EQ(gentl.ifGetParentTL(iface), static_cast<void*>(tl));
}

TEST_F(GenTLLayer, UrlListSplitsAtNuls) {
    const struct {
        const char* config;
        std::vector<std::string> urls;
    } rows[] = {
        {"url A\\0\\0B\\0\n", {"A", "B"}},
        {"url A\n", {}},
        {"url Local:a.xml;0;10\\0Local:b.xml;0;20\\0tail\n", {"Local:a.xml;0;10", "Local:b.xml;0;20"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.config);
        Configure(row.config);
        CGenTL gentl(TYX_GENTL_PRODUCER);
        unique_tl_handle tl = gentl.tlOpen();
        unique_if_handle iface = gentl.tlOpenInterface(tl, "IF0");
        unique_dev_handle device = gentl.ifOpenDevice(iface, "IF0.DEV0", DEVICE_ACCESS_CONTROL);
        EXPECT_EQ(gentl.gcGetPortURL(gentl.devGetPort(device)), row.urls);
    }
}

TEST_F(GenTLLayer, ErrorTextsVerbatim) {
    const std::pair<int, const char*> rows[] = {
        {-1001, "GenTL: Error"},
        {-1002, "GenTL: Not Initialized"},
        {-1003, "GenTL: Not Implemented"},
        {-1004, "GenTL: Resource In Use"},
        {-1005, "GenTL: Access Denied"},
        {-1006, "GenTL: Invalid Handle"},
        {-1007, "GenTL: Invalid ID"},
        {-1008, "GenTL: No Data"},
        {-1009, "GenTL: Invalid Parameter"},
        {-1010, "GenTL: IO"},
        {-1011, "GenTL: Timeout"},
        {-1012, "GenTL: Abort"},
        {-1013, "GenTL: Invalid Buffer"},
        {-1014, "GenTL: Not Available"},
        {-1015, "GenTL: Inalid Address"},
        {-1016, "GenTL: Buffer Too Small"},
        {-1017, "GenTL: Invalid Index"},
        {-1018, "GenTL: Error Parsing Chunk Data"},
        {-1019, "GenTL: Invalid Value"},
        {-1020, "GenTL: Resource Exausted"},
        {-1021, "GenTL: Out of memory"},
        {-1022, "GenTL: Busy"},
        {-1023, "GenTL: Error"},
        {-10000, "GenTL: Error"},
        {1, "GenTL: Error"},
    };
    EXPECT_NO_THROW(TranslateException(0));
    for (const auto& [code, text] : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Raised([code = code] { TranslateException(code); }), text);
    }
}

} // namespace

// Producers that answer badly (wrong sizes, failing calls, missing exports): the consumer raises
// the translated error and never reads or writes past what it allocated.
#include "ProducerFixture.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <stdexcept>

using namespace tyx::gentl;
using tyx::test::CProducerFixture;

namespace {

// One open device of the producer, and what a row does with it.
struct SOpen {
    CGenTL& gentl;
    unique_tl_handle tl;
    unique_if_handle iface;
    unique_dev_handle device;
};
using Action = void (*)(SOpen& open);

struct SRow {
    const char* config;
    Action action;
    const char* text; // what the action raises; "" when it returns
};

const SRow kRows[] = {
    {"size TLGetInterfaceID 2\n", [](SOpen& o) { o.gentl.tlGetInterfaceID(o.tl, 0); },
     "GenTL: Buffer Too Small"},
    {"size TLGetInterfaceID 0\n", [](SOpen& o) { EXPECT_EQ(o.gentl.tlGetInterfaceID(o.tl, 0), ""); }, ""},
    {"size IFGetDeviceID 100000000\n", [](SOpen& o) { o.gentl.ifGetDeviceID(o.iface, 0); }, "GenTL: Error"},
    {"size DevGetDataStreamID 1\n", [](SOpen& o) { o.gentl.devGetDataStreamID(o.device, 0); },
     "GenTL: Buffer Too Small"},
    {"size GCGetPortURL 3\n", [](SOpen& o) { o.gentl.gcGetPortURL(o.gentl.devGetPort(o.device)); },
     "GenTL: Buffer Too Small"},
    {"size GCGetPortURL 18446744073709551615\n",
     [](SOpen& o) { o.gentl.gcGetPortURL(o.gentl.devGetPort(o.device)); }, "GenTL: Error"},
    {"size GCGetPortURL 0\n",
     [](SOpen& o) { tyx::cam::GenTLGenICam map(&o.gentl, o.gentl.devGetPort(o.device)); }, "Malformed url."},
    {"url Local:x.xml;100000;FFFFFFFFFFFF\\0\n",
     [](SOpen& o) { tyx::cam::GenTLGenICam map(&o.gentl, o.gentl.devGetPort(o.device)); }, "Malformed url."},
    {"url Local:x.xml;100000;10\\0\n",
     [](SOpen& o) { tyx::cam::GenTLGenICam map(&o.gentl, o.gentl.devGetPort(o.device)); },
     "Failed to download xml."},
    {"size GCGetLastError 5000\n",
     [](SOpen& o) {
         std::string text = "x";
         EXPECT_EQ(o.gentl.gcGetLastError(text), 0);
         EXPECT_EQ(text, "");
     },
     ""},
    {"fail TLGetNumInterfaces -1\n", [](SOpen& o) { o.gentl.tlGetNumInterfaces(o.tl); }, "GenTL: Error"},
    {"fail IFGetNumDevices -1011\n", [](SOpen& o) { o.gentl.ifGetNumDevices(o.iface); }, "GenTL: Timeout"},
    {"fail DevGetPort -1006\n", [](SOpen& o) { o.gentl.devGetPort(o.device); }, "GenTL: Invalid Handle"},
    {"fail GCReadPort -1010\n",
     [](SOpen& o) {
         char buffer[4];
         o.gentl.gcReadPort(o.gentl.devGetPort(o.device), 0, buffer, sizeof buffer);
     },
     "GenTL: IO"},
    {"fail DevClose -1010\n", [](SOpen& o) { o.device = nullptr; }, "GenTL: IO"},
    {"fail IFClose -1022\n", [](SOpen& o) { o.iface = nullptr; }, "GenTL: Busy"},
    {"fail TLClose -1012\n",
     [](SOpen& o) {
         o.device = unique_dev_handle();
         o.iface = unique_if_handle();
         o.tl = nullptr;
     },
     "GenTL: Abort"},
    // A failed producer open leaves no record: the second try reaches the producer again rather
    // than being refused as in use (the setup's own open is the one call let through).
    {"devices 2\nfail IFOpenDevice -1005 1\n",
     [](SOpen& o) {
         EXPECT_THROW(o.gentl.ifOpenDevice(o.iface, "IF0.DEV1", DEVICE_ACCESS_CONTROL), std::runtime_error);
         o.gentl.ifOpenDevice(o.iface, "IF0.DEV1", DEVICE_ACCESS_CONTROL);
     },
     "GenTL: Access Denied"},
    {"", [](SOpen& o) { o.gentl.devOpenDataStream(o.device, "Nope"); }, "GenTL: Invalid ID"},
};

class BadProducer : public CProducerFixture {};

TEST_F(BadProducer, AnswersGiveTranslatedErrors) {
    for (const SRow& row : kRows) {
        SCOPED_TRACE(row.config);
        Configure(row.config);
        CGenTL gentl(TYX_GENTL_PRODUCER);
        std::string raised;
        try {
            SOpen open{gentl, gentl.tlOpen(), {}, {}};
            open.iface = gentl.tlOpenInterface(open.tl, "IF0");
            open.device = gentl.ifOpenDevice(open.iface, "IF0.DEV0", DEVICE_ACCESS_EXCLUSIVE);
            try {
                row.action(open);
            } catch (const std::exception& error) {
                raised = error.what();
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << "setup raised " << error.what();
        }
        EXPECT_EQ(raised, row.text);
    }
}

TEST_F(BadProducer, MissingExportsGiveTranslatedErrors) {
    CGenTL empty;
    const std::pair<const char*, void (*)(CGenTL&)> emptyRows[] = {
        {"tlOpen", [](CGenTL& g) { g.tlOpen(); }},
        {"gcGetPortURL", [](CGenTL& g) { g.gcGetPortURL(nullptr); }},
        {"tlGetInterfaceID", [](CGenTL& g) { g.tlGetInterfaceID(nullptr, 0); }},
        {"ifOpenDevice", [](CGenTL& g) { g.ifOpenDevice(nullptr, "x", DEVICE_ACCESS_CONTROL); }},
        {"dsClose", [](CGenTL& g) { g.dsClose(nullptr); }},
        {"gcReadPortStacked", [](CGenTL& g) { g.gcReadPortStacked(nullptr, nullptr, nullptr); }},
    };
    for (const auto& [name, call] : emptyRows) {
        SCOPED_TRACE(name);
        try {
            call(empty);
            ADD_FAILURE() << "returned";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "GenTL: Not Initialized");
        }
    }
    // Owners of an empty consumer release nothing and raise the missing entry on assignment.
    unique_ds_handle stream(&empty, &empty);
    EXPECT_THROW(stream = nullptr, std::runtime_error);

    CGenTL old(TYX_GENTL_PRODUCER_V10);
    unique_tl_handle tl = old.tlOpen();
    unique_if_handle iface = old.tlOpenInterface(tl, "IF0");
    unique_dev_handle device = old.ifOpenDevice(iface, "IF0.DEV0", DEVICE_ACCESS_CONTROL);
    EXPECT_THROW(old.gcGetNumPortURLs(old.devGetPort(device)), std::runtime_error);
    EXPECT_THROW(old.devGetParentIF(device), std::runtime_error);
}

} // namespace

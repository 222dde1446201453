// Eight threads open and close shared interfaces and devices of one CGenTL at once: the counts of
// the shared handles stay consistent and the producer ends with nothing open.
#include "ProducerFixture.h"
#include "tyx/gentl/GenTL.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tyx::gentl;
using tyx::test::CProducerFixture;

namespace {

class GenTLThreads : public CProducerFixture {};

TEST_F(GenTLThreads, SharedInterfacesAndExclusiveDevices) {
    Configure("interfaces 2\ndevices 2\n");
    CGenTL gentl(TYX_GENTL_PRODUCER);
    std::atomic<int> opened{0}, inUse{0}, other{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const std::string ifId = "IF" + std::to_string(t % 2);
            for (int i = 0; i < 200; ++i) {
                try {
                    unique_tl_handle tl = gentl.tlOpen();
                    unique_if_handle iface = gentl.tlOpenInterface(tl, ifId);
                    try {
                        unique_dev_handle device = gentl.ifOpenDevice(
                            iface, ifId + ".DEV" + std::to_string(i % 2), DEVICE_ACCESS_CONTROL);
                        std::uint32_t value = 0;
                        gentl.gcReadPort(gentl.devGetPort(device), 0, &value, sizeof value);
                        ++opened;
                    } catch (const std::runtime_error& error) {
                        ++(std::string(error.what()) == "GenTL: Resource In Use" ? inUse : other);
                    }
                } catch (const std::exception&) {
                    ++other;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(opened.load() + inUse.load(), 8 * 200);
    EXPECT_EQ(Calls("TLOpen"), Calls("TLClose"));
    EXPECT_EQ(Calls("TLOpenInterface"), Calls("IFClose"));
    EXPECT_EQ(Calls("IFOpenDevice"), opened.load());
    EXPECT_EQ(Calls("DevClose"), opened.load());
    EXPECT_EQ(OpenHandles(), 0);
}

} // namespace

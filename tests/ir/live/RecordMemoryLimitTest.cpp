#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/internal/HostMemory.h"
#include "tyx/test/Process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tyx::ir {
namespace {

constexpr std::uint64_t kGiB = 1ull << 30;
constexpr std::uint64_t kMiB = 1ull << 20;

// A host of a given size whose queries can be made to fail.
class CFakeHost final : public IHostMemory {
public:
    explicit CFakeHost(std::uint64_t bytes, std::uint64_t available = 0)
        : m_pages(bytes / 4096), m_free(available) {}
    long pageSize() const override { return m_failPages ? -1 : 4096; }
    long physicalPages() const override { return m_failPages ? -1 : m_pages; }
    bool available(std::uint64_t& bytes) const override {
        if (m_failStats)
            return false;
        bytes = m_free;
        return true;
    }
    bool m_failPages = false;
    bool m_failStats = false;

private:
    long m_pages;
    std::uint64_t m_free;
};

TEST(RecordMemoryLimit, SizedFromTheHost) {
    struct Case {
        std::uint64_t total;
        std::uint64_t safety;
    };
    const Case cases[] = {
        {8 * kGiB, 2 * kGiB},  // a quarter
        {12 * kGiB, 3 * kGiB}, // exactly the cap
        {16 * kGiB, 3 * kGiB}, // not the quarter: at most 3 GiB
        {1 * kGiB, kGiB / 4},
    };
    for (const Case& c : cases) {
        CFakeHost host(c.total);
        CRecordMemoryLimit budget(host);
        EXPECT_EQ(budget.total(), c.total);
        EXPECT_EQ(budget.safety(), c.safety);
        EXPECT_EQ(budget.limit(), c.total - c.safety);
        EXPECT_EQ(budget.reserved(), 0u);
        EXPECT_DOUBLE_EQ(budget.totalGiB(), static_cast<double>(c.total) / kGiB);
    }
}

TEST(RecordMemoryLimit, FailingHostQueryGivesAnEmptyBudget) {
    for (int failing = 0; failing < 2; ++failing) {
        CFakeHost host(16 * kGiB, 4 * kGiB);
        host.m_failPages = failing == 0;
        host.m_failStats = failing == 1;
        CRecordMemoryLimit budget(host);
        EXPECT_EQ(budget.total(), 0u);
        EXPECT_EQ(budget.safety(), 0u);
        EXPECT_EQ(budget.limit(), 0u);
        EXPECT_TRUE(budget.TryReserveMemory(0));
        EXPECT_FALSE(budget.TryReserveMemory(1));
        EXPECT_EQ(budget.usable(), 0u);
        budget.setLimitGiB(4);
        EXPECT_EQ(budget.limit(), 0u);
    }
}

TEST(RecordMemoryLimit, LaterFailingQueriesGiveNothingAvailable) {
    CFakeHost host(16 * kGiB, 5 * kGiB);
    CRecordMemoryLimit budget(host);
    EXPECT_EQ(budget.free(), 5 * kGiB);
    EXPECT_EQ(budget.inUse(), 11 * kGiB);
    EXPECT_EQ(budget.usable(), 5 * kGiB); // room 13 GiB, available 5
    EXPECT_DOUBLE_EQ(budget.usableGiB(), 5.0);
    host.m_failStats = true;
    EXPECT_EQ(budget.free(), 0u);
    EXPECT_EQ(budget.inUse(), 0u);
    EXPECT_EQ(budget.usable(), 0u);
    EXPECT_DOUBLE_EQ(budget.usableGiB(), 0.0);
    host.m_failStats = false;
    host.m_failPages = true;
    EXPECT_EQ(budget.inUse(), 0u);
    EXPECT_EQ(budget.free(), 5 * kGiB);
}

TEST(RecordMemoryLimit, SetLimitGiB) {
    struct Case {
        double gib;
        std::uint64_t limit;
    };
    const Case cases[] = {
        {100.0, 13 * kGiB}, {2.5, 2560 * kMiB},           {0.0004, 0}, {0.0, 0}, {-3.0, 0}, {13.0, 13 * kGiB},
        {1e300, 13 * kGiB}, {1.0 / 1024 * 1.5, 1 * kMiB}, // whole MiB, truncated
    };
    CFakeHost host(16 * kGiB, 16 * kGiB);
    CRecordMemoryLimit budget(host);
    for (const Case& c : cases) {
        budget.setLimitGiB(c.gib);
        EXPECT_EQ(budget.limit(), c.limit) << c.gib;
    }
}

TEST(RecordMemoryLimit, ReserveAndUnreserve) {
    CFakeHost host(8 * kGiB, 8 * kGiB);
    CRecordMemoryLimit budget(host);
    const std::uint64_t limit = budget.limit();
    EXPECT_TRUE(budget.TryReserveMemory(limit)); // reaching the limit exactly succeeds
    EXPECT_FALSE(budget.TryReserveMemory(1));
    EXPECT_EQ(budget.reserved(), limit);
    EXPECT_EQ(budget.usable(), 0u);
    budget.UnreserveMemory(limit + 12345); // more than reserved leaves 0
    EXPECT_EQ(budget.reserved(), 0u);

    ASSERT_TRUE(budget.TryReserveMemory(4 * kGiB));
    budget.setLimitGiB(2); // below what is held
    EXPECT_EQ(budget.reserved(), 4 * kGiB);
    EXPECT_FALSE(budget.TryReserveMemory(1));
    EXPECT_EQ(budget.usable(), 0u);
    EXPECT_LT(budget.usableGiB(), 0.0);
    EXPECT_DOUBLE_EQ(budget.usableGiB(), -2.0);
    budget.UnreserveMemory(4 * kGiB);
    EXPECT_TRUE(budget.TryReserveMemory(2 * kGiB));
    EXPECT_DOUBLE_EQ(budget.reservedGiB(), 2.0);
}

TEST(RecordMemoryLimit, ReservationsFromManyThreadsStayWithinTheLimit) {
    CFakeHost host(8 * kGiB, 8 * kGiB);
    CRecordMemoryLimit budget(host);
    budget.setLimitGiB(100.0 / 1024); // 100 MiB: room for 10 blocks of 10 MiB
    const std::uint64_t block = 10 * kMiB;
    std::atomic<bool> overLimit{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            int held = 0;
            for (int i = 0; i < 20000; ++i) {
                if (held < 3 && budget.TryReserveMemory(block))
                    ++held;
                else if (held > 0) {
                    budget.UnreserveMemory(block);
                    --held;
                }
                if (budget.reserved() > budget.limit())
                    overLimit = true;
            }
            for (; held > 0; --held)
                budget.UnreserveMemory(block);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(overLimit.load());
    EXPECT_EQ(budget.reserved(), 0u);
}

TEST(RecordMemoryLimit, RealHostTotalEqualsFree) {
    int status = -1;
    const std::string out = tyx::test::RunCommand("LC_ALL=C free -b", &status);
    ASSERT_EQ(status, 0) << "free(1) from procps is needed";
    std::istringstream lines(out);
    std::string line;
    std::uint64_t total = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string label;
        if (words >> label && label == "Mem:")
            words >> total;
    }
    ASSERT_GT(total, 0u) << out;
    CRecordMemoryLimit& budget = CRecordMemoryLimit::instance();
    EXPECT_EQ(budget.total(), total);
    EXPECT_LE(budget.safety(), 3221225472u);
    EXPECT_EQ(budget.limit() + budget.safety(), budget.total());

    std::uint64_t t = 0, available = 0;
    ASSERT_TRUE(GetMemoryStatus(t, available));
    EXPECT_EQ(t, total);
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
    EXPECT_LE(budget.inUse(), total);
}

} // namespace
} // namespace tyx::ir

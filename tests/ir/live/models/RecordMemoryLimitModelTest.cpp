// The record memory budget's model over a budget of a played host: which cameras can record, the
// signals of its setter and of its update, and its place under the root model.
#include "tyxir/live/RecordMemoryLimitModel.h"
#include "QtTestApplication.h"
#include "tyx/ir/RecordMemoryLimit.h"
#include "tyx/ir/internal/HostMemory.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kGiB = 1ull << 30;

// 16 GiB of which 8 GiB are available: the safety is 3 GiB, the limit at most 13 GiB.
class CPlayedHost final : public tyx::ir::IHostMemory {
public:
    long pageSize() const override { return 4096; }
    long physicalPages() const override { return static_cast<long>(16 * kGiB / 4096); }
    bool available(std::uint64_t& bytes) const override {
        bytes = 8 * kGiB;
        return true;
    }
};

using Signal = void (RecordMemoryLimitModel::*)();
struct SNamedSignal {
    const char* name;
    Signal signal;
};
const SNamedSignal kSignals[] = {
    {"limit", &RecordMemoryLimitModel::limitGiBChanged},
    {"inUse", &RecordMemoryLimitModel::inUseGiBChanged},
    {"free", &RecordMemoryLimitModel::freeGiBChanged},
    {"reserved", &RecordMemoryLimitModel::reservedGiBChanged},
    {"usable", &RecordMemoryLimitModel::usableGiBChanged},
    {"some", &RecordMemoryLimitModel::someCamerasCanRecordChanged},
    {"all", &RecordMemoryLimitModel::allCamerasCanRecordChanged},
};

// Every notify signal of the model by name, in the order emitted.
void Record(RecordMemoryLimitModel& model, std::vector<std::string>& out) {
    for (const SNamedSignal& s : kSignals)
        QObject::connect(&model, s.signal, &model, [&out, name = s.name] { out.emplace_back(name); });
}

class RecordMemoryLimitModelTest : public ::testing::Test {
protected:
    RecordMemoryLimitModelTest() { m_budget.setLimitGiB(4.0); }
    // First, so that the model's timer has an application to run under.
    QCoreApplication& m_app = tyx::test::TestApplication();
    CPlayedHost m_host;
    tyx::ir::CRecordMemoryLimit m_budget{m_host};
    RecordMemoryLimitModel m_model{m_budget, nullptr};
};

TEST_F(RecordMemoryLimitModelTest, ShowsTheBudgetInGiB) {
    EXPECT_EQ(m_model.totalGiB(), 16.0);
    EXPECT_EQ(m_model.safetyGiB(), 3.0);
    EXPECT_EQ(m_model.limitGiB(), 4.0);
    EXPECT_EQ(m_model.freeGiB(), 8.0);
    EXPECT_EQ(m_model.inUseGiB(), 8.0);
    EXPECT_EQ(m_model.usableGiB(), 4.0);
    ASSERT_TRUE(m_budget.TryReserveMemory(kGiB));
    EXPECT_EQ(m_model.reservedGiB(), 1.0);
    EXPECT_EQ(m_model.usableGiB(), 3.0);
    m_budget.UnreserveMemory(kGiB);
}

TEST_F(RecordMemoryLimitModelTest, WhichCamerasCanRecord) {
    using SCamera = RecordMemoryLimitModel::SCamera;
    // The usable memory is 4 GiB.
    struct SCase {
        const char* what;
        std::vector<SCamera> cameras;
        bool some;
        bool all;
    };
    const SCase cases[] = {
        {"no camera", {}, true, true},
        {"one that can", {{true, 3.5}}, true, true},
        {"one that cannot", {{false, 4.5}}, false, false},
        {"one that exactly fits", {{true, 4.0}}, true, true},
        {"one that cannot, within the budget", {{false, 1.0}}, false, true},
        {"the second can", {{false, 1.0}, {true, 2.0}}, true, true},
        {"two that can, together too much", {{true, 2.5}, {true, 2.0}}, true, false},
        {"two that cannot", {{false, 0.5}, {false, 0.5}}, false, true},
    };
    for (const SCase& c : cases) {
        m_model.setCameraSource([&c] { return c.cameras; });
        EXPECT_EQ(m_model.someCamerasCanRecord(), c.some) << c.what;
        EXPECT_EQ(m_model.allCamerasCanRecord(), c.all) << c.what;
    }
}

TEST_F(RecordMemoryLimitModelTest, NoCameraAndAnOverdrawnBudget) {
    // The limit below what is reserved makes the usable figure negative: no room for all.
    ASSERT_TRUE(m_budget.TryReserveMemory(3 * kGiB));
    m_model.setLimitGiB(2.0);
    EXPECT_LT(m_model.usableGiB(), 0.0);
    EXPECT_TRUE(m_model.someCamerasCanRecord());
    EXPECT_FALSE(m_model.allCamerasCanRecord());
    m_budget.UnreserveMemory(3 * kGiB);
}

TEST_F(RecordMemoryLimitModelTest, SetterSignals) {
    std::vector<std::string> seen;
    Record(m_model, seen);
    m_model.setLimitGiB(4.0);
    EXPECT_TRUE(seen.empty());

    m_model.setLimitGiB(5.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"limit", "usable"}));
    EXPECT_EQ(m_model.limitGiB(), 5.0);

    // The budget keeps whole MiB: the value read back is cut to them.
    seen.clear();
    m_model.setLimitGiB(5.0 + 1.0 / 4096);
    EXPECT_EQ(seen, (std::vector<std::string>{"limit", "usable"}));
    EXPECT_EQ(m_model.limitGiB(), 5.0);

    // Above total − safety the limit stays at 13 GiB.
    m_model.setLimitGiB(100.0);
    EXPECT_EQ(m_model.limitGiB(), 13.0);
}

TEST_F(RecordMemoryLimitModelTest, UpdateAnnouncesTheLiveFiguresButNotTheLimit) {
    std::vector<std::string> seen;
    Record(m_model, seen);
    m_model.update();
    EXPECT_EQ(seen, (std::vector<std::string>{"inUse", "free", "reserved", "usable", "some", "all"}));
}

TEST_F(RecordMemoryLimitModelTest, TheTimerUpdates) {
    std::vector<std::string> seen;
    Record(m_model, seen);
    EXPECT_TRUE(tyx::test::ProcessEventsUntil([&seen] { return seen.size() >= 6; }, 8000));
    EXPECT_EQ(seen, (std::vector<std::string>{"inUse", "free", "reserved", "usable", "some", "all"}));
}

TEST(RecordMemoryLimitModelRoot, OneInstanceUnderTheRootModel) {
    tyx::test::TestApplication();
    QStandardPaths::setTestModeEnabled(true);
    PyrroxModel root;
    RecordMemoryLimitModel* model = root.recordMemoryLimit();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->parent(), &root);
    EXPECT_EQ(root.property("recordMemoryLimit").value<RecordMemoryLimitModel*>(), model);
    EXPECT_EQ(model->totalGiB(), tyx::ir::CRecordMemoryLimit::instance().totalGiB());
    // A document without a live camera is not considered.
    root.createDocument();
    EXPECT_TRUE(model->someCamerasCanRecord());
}

} // namespace

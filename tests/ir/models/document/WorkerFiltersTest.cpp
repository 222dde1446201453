// The filter-chain commands through the worker: the busy status of a burst of changes, a change
// that changes nothing, a filter that needs several frames, and whether any filter is active.
// Before any Qt header: the frame ring has a member named like one of Qt's keywords.
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/SpatialFilters.h"

#include "ShownMovieFixture.h"

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

class WorkerFilters : public ShownMovieTest {
protected:
    void SetUp() override {
        ShownMovieTest::SetUp();
        OpenShown();
        log->clear();
    }
    Entries Status() const { return log->only({"filterStatusChanged"}); }
};

TEST_F(WorkerFilters, ABurstOfChangesShowsBusyOnceAndTheSettledStatusOnce) {
    tyx::TSharedPtr<tyx::ir::CWindowAverageImageFilter> filter(new tyx::ir::CWindowAverageImageFilter);
    worker->SetFiltersEnabled(true);
    worker->AddFilter(filter);
    Sync();
    log->clear();
    HoldWorker();
    for (int size : {5, 1, 3})
        worker->SetFilterSettings(
            tyx::delegate<void()>::FromLamda([filter, size] { filter->setKernelSize(size); }));
    // Busy reaches the GUI before any body ran.
    EXPECT_EQ(Status(), Entries{"filterStatusChanged(1)"});
    OpenGate();
    Sync();
    EXPECT_EQ(Status(), (Entries{"filterStatusChanged(1)", "filterStatusChanged(0)"}));
    // Each body re-evaluated.
    EXPECT_EQ(log->only({"renderedImage"}).size(), 3u);
    EXPECT_EQ(filter->kernelSize(), 3);
}

TEST_F(WorkerFilters, AChangeThatChangesNothingStillEndsBusy) {
    worker->SetFiltersEnabled(false);
    Sync();
    log->clear();
    worker->SetFiltersEnabled(false);
    Sync();
    EXPECT_EQ(Status(), (Entries{"filterStatusChanged(1)", "filterStatusChanged(0)"}));
    EXPECT_EQ(log->only({"renderedImage", "scaleUpdated"}), Entries{});
}

TEST_F(WorkerFilters, AFilterThatNeedsFramesStaysBusyUntilTheTickFindsItReady) {
    tyx::TSharedPtr<tyx::ir::CFrameAverageImageFilter> average(new tyx::ir::CFrameAverageImageFilter);
    average->setDepth(4);
    HoldWorker();
    worker->SetFiltersEnabled(true);
    worker->AddFilter(average);
    OpenGate();
    Sync();
    // Busy when requested, the chain's filling status from the body, and that status again at
    // the end of the burst.
    EXPECT_EQ(Status(),
              (Entries{"filterStatusChanged(1)", "filterStatusChanged(1)", "filterStatusChanged(1)"}));
    // The chain ran once with the change; three more frames fill the depth of four.
    const Entries expected[] = {{}, {}, {"filterStatusChanged(0)"}};
    for (const Entries& e : expected) {
        log->clear();
        worker->QueueTick();
        Sync();
        EXPECT_EQ(Status(), e);
    }
}

TEST_F(WorkerFilters, TurningTheLastActiveFilterOffAndOnTogglesFiltersActive) {
    tyx::TSharedPtr<tyx::ir::CWindowAverageImageFilter> filter(new tyx::ir::CWindowAverageImageFilter);
    worker->SetFiltersEnabled(true);
    worker->AddFilter(filter);
    worker->SetFilterActive(filter, false);
    worker->SetFilterActive(filter, false);
    worker->SetFilterActive(filter, true);
    Sync();
    EXPECT_EQ(log->only({"filtersActiveChanged"}),
              (Entries{"filtersActiveChanged(1)", "filtersActiveChanged(0)", "filtersActiveChanged(1)"}));
}

} // namespace

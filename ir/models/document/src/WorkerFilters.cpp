// The filter-chain commands, the re-evaluation after a chain change and the filter status with
// its busy count.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

namespace {

// Every chain change invalidates a file's temporal plots.
bool AlwaysDirty(TemporalPlotData&) {
    return true;
}

} // namespace

void DocumentModelWorker::SetFiltersEnabled(bool enabled) {
    PostFilterCommand([this, enabled] {
        // Asking for the state already set ends here, so the chain isn't run again and the
        // workspace isn't saved.
        if (d->m_pipeline.filtersEnabled() == enabled)
            return;
        d->m_pipeline.setFiltersEnabled(enabled);
        FiltersUpdated();
    });
}

void DocumentModelWorker::AddFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) {
    // The capture holds a shared pointer by value, so the filter outlives the caller's own
    // reference until the command is gone.
    PostFilterCommand([this, filter] {
        d->m_pipeline.AddFilter(filter);
        FiltersUpdated();
    });
}

void DocumentModelWorker::RemoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) {
    PostFilterCommand([this, filter] {
        d->m_pipeline.RemoveFilter(filter);
        FiltersUpdated();
    });
}

void DocumentModelWorker::MoveFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, int offset) {
    PostFilterCommand([this, filter, offset] {
        d->m_pipeline.MoveFilter(filter, offset);
        FiltersUpdated();
    });
}

void DocumentModelWorker::SetFilterActive(tyx::TSharedPtr<tyx::ir::IImageFilter> filter, bool active) {
    PostFilterCommand([this, filter, active] {
        // A null filter is ignored, as is a request that changes nothing.
        if (!filter || filter->active() == active)
            return;
        filter->setActive(active);
        FiltersUpdated();
    });
}

void DocumentModelWorker::SetFilterSettings(tyx::delegate<void()> change) {
    PostFilterCommand([this, change] {
        // What the delegate changes can't be compared here, so the chain is evaluated again even
        // when the delegate is empty.
        if (change)
            change();
        FiltersUpdated();
    });
}

void DocumentModelWorker::FiltersUpdated() {
    d->m_pipeline.RunFilterChain();
    d->m_pipeline.ReduceRois();
    ReevaluateFrame(&AlwaysDirty);
    SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    const bool active = d->m_pipeline.filtersActive();
    // Compared with the last announced value, so edits that leave the chain's active state alone
    // emit no signal.
    if (active != d->m_filtersActive) {
        d->m_filtersActive = active;
        emit filtersActiveChanged(active);
    }
    PushFilterStatusUpdate();
}

void DocumentModelWorker::PushFilterStatusUpdate() {
    const std::int32_t status = std::int32_t(d->m_pipeline.filterStatus());
    if (status != d->m_filterStatus) {
        // Kept for the next comparison, and as the status FiltersPopBusy announces again when the
        // busy phase ends.
        d->m_filterStatus = status;
        emit filterStatusChanged(status);
    }
}

void DocumentModelWorker::FiltersPushBusy() {
    // fetch_add returns the count before the increment: two nested pushes see 0 and 1, and the
    // first one alone signals busy.
    if (d->m_filterBusyCount.fetch_add(1) == 0)
        emit filterStatusChanged(1);
}

void DocumentModelWorker::FiltersPopBusy() {
    // fetch_sub also returns the old count: after two pushes the pops see 2 and 1, and the second
    // restores the stored status. Each push needs exactly one pop.
    if (d->m_filterBusyCount.fetch_sub(1) == 1)
        emit filterStatusChanged(d->m_filterStatus);
}

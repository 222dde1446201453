// The Setup tab's filter wheel: the read with its optional scan, the list of slots, and the moves.
#include "SetupFilterWheelSettingsModel.h"

#include "FilterWheelItemModel.h"

#include "kdw/kdwSDK.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

SetupFilterWheelSettingsModel::SetupFilterWheelSettingsModel(QObject* parent) : SettingsModel(parent) {
    // Connected before a move can be started, so no end of a move is missed and the in-progress
    // flags come down again.
    connect(&m_selection, &QFutureWatcherBase::finished, this,
            &SetupFilterWheelSettingsModel::finishedFilterSelection);
    connect(&m_replacement, &QFutureWatcherBase::finished, this,
            &SetupFilterWheelSettingsModel::finishedFilterReplacementSelection);
}

SetupFilterWheelSettingsModel::~SetupFilterWheelSettingsModel() {
    // A move still on the pool ends on its own; its result is dropped.
    m_selection.disconnect();
    m_replacement.disconnect();
}

SetupFilterWheelSettingsModel::FilterWheelSettingsResult SetupFilterWheelSettingsModel::Read(void* handle,
                                                                                             bool scan) {
    FilterWheelSettingsResult result;
    result.numFilters = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetNumFilters(handle, v); });
    if (scan)
        kdwScanFilters(handle);
    std::array<unsigned char, kSlots>& ids = result.ids;
    // All four ids come from one call. When it fails, idsValid stays false and apply shows an
    // empty list.
    if (kdwGetFilterIDs(handle, &ids[0], &ids[1], &ids[2], &ids[3]) == 0) {
        result.idsValid = true;
        for (std::size_t slot = 0; slot < ids.size(); ++slot) {
            // Zeroed before the call and terminated after it, so fromUtf8 finds an end within the
            // buffer however much the SDK wrote.
            char name[kNameSize] = {};
            kdwGetFilterNameEx(handle, ids[slot], name, kNameSize);
            name[kNameSize - 1] = '\0';
            result.names[slot] = QString::fromUtf8(name);
        }
    }
    result.currentFilterID =
        ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetCurrentFilterID(handle, v); });
    return result;
}

void SetupFilterWheelSettingsModel::refresh() {
    // startFullRead would refuse a second read too, but by then the pending scan would have been
    // cleared. With forceScan called during a read, the flag is set, refresh returns here, and the
    // next refresh still finds it.
    if (m_read.running())
        return;
    const bool scan = m_scanPending;
    // Cleared as the read takes it over, so one request makes one scan.
    m_scanPending = false;
    startFullRead(
        m_read, [scan](void* handle) { return Read(handle, scan); },
        [this](const FilterWheelSettingsResult& result) { apply(result); });
}

void SetupFilterWheelSettingsModel::forceScan() {
    m_scanPending = true;
    refresh();
}

void SetupFilterWheelSettingsModel::apply(const FilterWheelSettingsResult& result) {
    // The list is rebuilt from nothing on each read; without the ids or the count it stays empty.
    m_filters.removeAll();
    if (result.idsValid && result.numFilters.has_value()) {
        // One item per filter the wheel reports: a missing slot would command a filter that is
        // not there.
        const int count = std::min<int>(result.numFilters.value(), kSlots);
        // A count of 3 gives items for slots 0 to 2; a count of 6 is cut to 4, the size of the id
        // and name arrays.
        for (int slot = 0; slot < count; ++slot)
            m_filters.append(new FilterWheelItemModel(result.names[std::size_t(slot)],
                                                      result.ids[std::size_t(slot)], -1, nullptr));
    }
    if (!result.currentFilterID.has_value())
        return;
    // The camera names its filter by id, the view by row, so the id is looked up in the new list.
    // Without a match the selection stays. Only the index is set: selectFilter here would command
    // the wheel after a read.
    for (int row = 0; row < m_filters.size(); ++row) {
        const tyx::nullable<std::uint8_t> id = filterIdAt(row);
        if (id.has_value() && id.value() == result.currentFilterID.value()) {
            setSelectedFilterIndex(row);
            return;
        }
    }
}

tyx::nullable<std::uint8_t> SetupFilterWheelSettingsModel::filterIdAt(int row) const {
    // A row without an item gives an absent id, for which startMove sends nothing.
    const auto* item = qobject_cast<const FilterWheelItemModel*>(m_filters.at(row));
    if (!item)
        return {};
    return tyx::nullable<std::uint8_t>(static_cast<std::uint8_t>(item->filterID()));
}

void SetupFilterWheelSettingsModel::startMove(QFutureWatcher<int>& watcher, tyx::nullable<std::uint8_t> id) {
    // The handle is taken before the task starts and captured by value with the id, so the task
    // needs nothing from the model and may outlast it.
    void* const handle = sdkHandle();
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [handle, id] {
        if (id.has_value())
            kdwSetCurrentFilterID(handle, id.value());
        // The number is not used; the watcher only has to learn that the task ended.
        return 0;
    }));
}

void SetupFilterWheelSettingsModel::selectFilter(int row) {
    // Set directly because setSelectedFilterIndex returns early for the row already selected, and
    // this method signals in that case too.
    m_selectedFilterIndex = row;
    emit selectedFilterIndexChanged();
    // Raised before the task starts, so the fall in finishedFilterSelection comes after the rise.
    m_selectionInProgress = true;
    emit filterSelectionInProgressChanged();
    startMove(m_selection, filterIdAt(row));
}

void SetupFilterWheelSettingsModel::replaceFilter(int row) {
    // Compared before the next line changes the index. With row 2 selected, replaceFilter(2) gives
    // false and replaceFilter(3) gives true.
    const bool move = row != m_selectedFilterIndex;
    setSelectedFilterIndex(row);
    m_replacementInProgress = true;
    emit filterReplacementSelectionInProgressChanged();
    // Without a move the task still runs with an absent id, since its end is what lowers the flag.
    startMove(m_replacement, move ? filterIdAt(row) : tyx::nullable<std::uint8_t>());
}

void SetupFilterWheelSettingsModel::finishedFilterSelection() {
    m_selectionInProgress = false;
    emit filterSelectionInProgressChanged();
}

void SetupFilterWheelSettingsModel::finishedFilterReplacementSelection() {
    m_replacementInProgress = false;
    emit filterReplacementSelectionInProgressChanged();
}

void SetupFilterWheelSettingsModel::setSelectedFilterIndex(int index) {
    if (index == m_selectedFilterIndex)
        return;
    m_selectedFilterIndex = index;
    emit selectedFilterIndexChanged();
}

// The manufacturing tab's filter slots: the read of the slot table and the names, the move of the
// wheel and the write of the table.
#include "MfgMolloxFilterSettingsModel.h"

#include "FilterWheelItemModel.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.h"

#include <QtConcurrent/QtConcurrentRun>

// Shows the wheel's slots as editable rows, writes the edited ids back and turns the wheel. Read
// collects the slot table and names into a result struct, from which apply rebuilds the rows; a
// row's number is also its slot number, and both writing and selecting rely on that.
// applyFilterIDs writes the rows and then starts a new read. A wheel move takes its own path:
// selectFilter raises a flag and starts a pool task, and the watcher connected here lowers the
// flag when that task ends.
MfgMolloxFilterSettingsModel::MfgMolloxFilterSettingsModel(QObject* parent) : SettingsModel(parent) {
    connect(&m_selection, &QFutureWatcherBase::finished, this,
            &MfgMolloxFilterSettingsModel::finishedFilterSelection);
}

// The move's lambda captures the handle and the id by value and not this, so it can outlive the
// model.
MfgMolloxFilterSettingsModel::~MfgMolloxFilterSettingsModel() {
    // A move still on the pool ends on its own; its result is dropped.
    m_selection.disconnect();
}

MfgMolloxFilterSettingsModel::MolloxFilterSettingsResult MfgMolloxFilterSettingsModel::Read(void* handle) {
    MolloxFilterSettingsResult r;
    r.slotCount = ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetNumFilters(handle, v); });
    bool allRead = true;
    // The loop stops at the first failure: if slot 1 fails, slots 2 and 3 are not asked, and the
    // id already read for slot 0 goes unused because idsValid stays false.
    for (int slot = 0; slot < kSlots && allRead; ++slot)
        allRead =
            kdwGetFilterIDInSlot(handle, static_cast<unsigned char>(slot), &r.ids[std::size_t(slot)]) == 0;
    if (allRead) {
        r.idsValid = true;
        // Builds the row text from the number and the SDK's name, so id 5 gives "5 - " followed by
        // its name.
        for (std::size_t slot = 0; slot < r.ids.size(); ++slot)
            r.names[slot] = QString::number(r.ids[slot]) + QStringLiteral(" - ") +
                            QString::fromUtf8(kdwGetFilterName(r.ids[slot]));
    }
    r.currentFilterID =
        ReadValue<std::uint8_t>([&](std::uint8_t* v) { return kdwGetCurrentFilterID(handle, v); });
    for (int id = 0; id < kFilterIds; ++id) {
        char name[kNameSize];
        name[0] = '\0';
        // A failed name is still appended, as an empty string. The list thus has 64 entries
        // whatever fails, and an entry's index is its filter id.
        if (kdwGetFilterNameEx(handle, id, name, kNameSize) != 0)
            name[0] = '\0';
        // Ends the text inside the buffer even if the call filled all 257 bytes, since fromUtf8
        // reads up to the first zero.
        name[kNameSize - 1] = '\0';
        r.filterIdNames.append(QString::fromUtf8(name));
    }
    return r;
}

void MfgMolloxFilterSettingsModel::refresh() {
    startFullRead(m_read, &MfgMolloxFilterSettingsModel::Read,
                  [this](const MolloxFilterSettingsResult& result) { apply(result); });
}

void MfgMolloxFilterSettingsModel::apply(const MolloxFilterSettingsResult& r) {
    m_filterIdNames = r.filterIdNames;
    emit filterIDNameStringListModelChanged();
    // A failed count keeps the old m_slotCount, but the list below is still emptied, so
    // applyFilterIDs then finds no rows to write.
    if (r.slotCount.has_value())
        m_slotCount = r.slotCount.value();
    m_filters.removeAll();
    if (r.idsValid && r.slotCount.has_value() && r.slotCount.value() != 0) {
        // Three slots unless the wheel has four.
        const int rows = r.slotCount.value() == kSlots ? kSlots : kSlots - 1;
        // Rows are appended in slot order to keep row and slot numbers equal. The items get no
        // parent because the owning list disposes of them.
        for (int slot = 0; slot < rows; ++slot)
            m_filters.append(new FilterWheelItemModel(r.names[std::size_t(slot)], r.ids[std::size_t(slot)],
                                                      slot, nullptr));
    }
    if (r.currentFilterID.has_value()) {
        // The first match wins: with ids 7, 7, 9 and current id 7, row 0 is selected. Without a
        // match the former index stays.
        for (int row = 0; row < m_filters.size(); ++row) {
            const tyx::nullable<std::uint8_t> id = filterIdAt(row);
            if (id.has_value() && id.value() == r.currentFilterID.value()) {
                m_selectedFilterIndex = row;
                emit selectedFilterIndexChanged();
                break;
            }
        }
    }
    emit filterListModelChanged();
}

tyx::nullable<std::uint8_t> MfgMolloxFilterSettingsModel::filterIdAt(int row) const {
    const auto* item = qobject_cast<const FilterWheelItemModel*>(m_filters.at(row));
    // qobject_cast gives null for a null pointer as well as for an item of another type, and both
    // become an absent id.
    if (!item)
        return {};
    return tyx::nullable<std::uint8_t>(static_cast<std::uint8_t>(item->filterID()));
}

void MfgMolloxFilterSettingsModel::selectFilter(int row) {
    // Unlike setSelectedFilterIndex, this does not compare with the held index, so choosing the
    // selected row again sends the move again.
    m_selectedFilterIndex = row;
    emit selectedFilterIndexChanged();
    m_selectionInProgress = true;
    emit filterSelectionInProgressChanged();
    // The id is taken here, on the GUI thread, where the row's field is edited.
    const tyx::nullable<std::uint8_t> id = filterIdAt(row);
    void* const handle = sdkHandle();
    // The task is started even when the id is absent, and then returns 0 without a camera call.
    // The finished signal, the one thing that lowers the flag, thus arrives in that case too.
    m_selection.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [handle, id] {
        return id.has_value() ? int(kdwSetCurrentFilterID(handle, id.value())) : 0;
    }));
}

void MfgMolloxFilterSettingsModel::finishedFilterSelection() {
    m_selectionInProgress = false;
    emit filterSelectionInProgressChanged();
}

void MfgMolloxFilterSettingsModel::applyFilterIDs() {
    void* const handle = sdkHandle();
    // Both limits are needed, as the count and the list can differ: a count of 6 gives three rows,
    // so slots 0 to 2 are written.
    for (int slot = 0; slot < m_slotCount && slot < m_filters.size(); ++slot) {
        const tyx::nullable<std::uint8_t> id = filterIdAt(slot);
        if (id.has_value())
            kdwSetFilterIDInSlot(handle, static_cast<unsigned char>(slot), id.value());
    }
    // Comes after the writes, so that the read it starts sees their effect.
    refresh();
}

void MfgMolloxFilterSettingsModel::setSelectedFilterIndex(int index) {
    if (index == m_selectedFilterIndex)
        return;
    m_selectedFilterIndex = index;
    emit selectedFilterIndexChanged();
}

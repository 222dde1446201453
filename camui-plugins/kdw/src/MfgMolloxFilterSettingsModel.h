#pragma once
// MfgMolloxFilterSettingsModel: the manufacturing tab's slot table of a fixed filter wheel: which
// filter id sits in each wheel slot, the names of the 64 filter ids, and moving the wheel to a
// slot.
//
// A settings model (SettingsModel). The read takes the slot count, the ids of slots 0 to 3 (all
// four or none: one failed read empties the list), the current filter id and the 64 names. The
// list shows slots 0 to 2, and slot 3 too when the wheel has four; a count of 0 shows none. The
// list owns its items and disposes of those a read drops once the event loop has run. A move runs
// on the pool with the id the row held when it was asked for: the GUI thread may edit the row
// meanwhile. Writes are not checked; applyFilterIDs reads again so that the list shows what the
// camera took.
#include "SettingsModel.h"

#include "tyxui/ObjectListModel.h"

#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class MfgMolloxFilterSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* filterListModel READ filterListModel NOTIFY filterListModelChanged)
    Q_PROPERTY(int selectedFilterIndex READ selectedFilterIndex WRITE setSelectedFilterIndex NOTIFY
                   selectedFilterIndexChanged)
    Q_PROPERTY(
        bool filterSelectionInProgress READ filterSelectionInProgress NOTIFY filterSelectionInProgressChanged)
    Q_PROPERTY(QStringList filterIDNameStringListModel READ filterIDNameStringListModel NOTIFY
                   filterIDNameStringListModelChanged)

public:
    static constexpr int kSlots = 4;
    static constexpr int kFilterIds = 64;
    // The size of the buffer a filter id's name is read into, its terminating zero included.
    static constexpr int kNameSize = 257;

    struct MolloxFilterSettingsResult {
        tyx::nullable<std::uint8_t> slotCount;
        bool idsValid = false;
        std::array<std::uint8_t, kSlots> ids{};
        std::array<QString, kSlots> names;
        tyx::nullable<std::uint8_t> currentFilterID;
        QStringList filterIdNames;
    };

    explicit MfgMolloxFilterSettingsModel(QObject* parent);
    ~MfgMolloxFilterSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Selects the row and moves the wheel to its filter id; the in-progress flag stays up until the
    // camera call returns, whatever it answered. A row outside the list moves nothing.
    Q_INVOKABLE void selectFilter(int row);
    // Writes the id of each row into its slot (up to the slot count last read), then reads again.
    Q_INVOKABLE void applyFilterIDs();

    ObjectListModel* filterListModel() { return &m_filters; }
    int selectedFilterIndex() const { return m_selectedFilterIndex; }
    bool filterSelectionInProgress() const { return m_selectionInProgress; }
    QStringList filterIDNameStringListModel() const { return m_filterIdNames; }

    // Stores and signals; the wheel does not move.
    void setSelectedFilterIndex(int index);

    // The read, on any thread: it uses only the handle.
    static MolloxFilterSettingsResult Read(void* handle);

signals:
    void filterListModelChanged();
    void selectedFilterIndexChanged();
    void filterSelectionInProgressChanged();
    void filterIDNameStringListModelChanged();

private slots:
    void finishedFilterSelection();

private:
    void apply(const MolloxFilterSettingsResult& result);
    // The filter id of a row; absent outside the list.
    tyx::nullable<std::uint8_t> filterIdAt(int row) const;

    CPoolRead<MolloxFilterSettingsResult> m_read;
    ObjectListModel m_filters{true}; // owning: it disposes of what it drops
    QStringList m_filterIdNames;
    int m_selectedFilterIndex = -1;
    int m_slotCount = 0;
    QFutureWatcher<int> m_selection;
    bool m_selectionInProgress = false;
};

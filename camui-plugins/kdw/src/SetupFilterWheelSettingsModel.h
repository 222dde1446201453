#pragma once
// SetupFilterWheelSettingsModel: the Setup tab's filter wheel: the filters in the wheel's slots
// with their names, the one in the beam, moving the wheel to a filter, moving it to a slot for a
// filter exchange, and making the camera scan the wheel again after one.
//
// A settings model (SettingsModel) without a poll. The list holds one FilterWheelItemModel per
// filter the camera reports (slots 0 to the count less one, at most four); it owns its items and
// disposes of those a read drops once the event loop has run, so a view must not keep them across
// a read. A scan asked for while a read runs happens at the start of the next read, before the ids
// are read. Moves run on the pool (a wheel may take long); a move the camera refuses ends like one
// it made, and the next read shows the filter actually in the beam.
#include "SettingsModel.h"

#include "tyxui/ObjectListModel.h"

#include <QFutureWatcher>
#include <QString>

#include <array>
#include <cstdint>

class SetupFilterWheelSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* filterListModel READ filterListModel CONSTANT)
    Q_PROPERTY(int selectedFilterIndex READ selectedFilterIndex WRITE setSelectedFilterIndex NOTIFY
                   selectedFilterIndexChanged)
    Q_PROPERTY(
        bool filterSelectionInProgress READ filterSelectionInProgress NOTIFY filterSelectionInProgressChanged)
    Q_PROPERTY(bool filterReplacementSelectionInProgress READ filterReplacementSelectionInProgress NOTIFY
                   filterReplacementSelectionInProgressChanged)

public:
    static constexpr int kSlots = 4;
    // The size of the buffer a filter's name is read into, its terminating zero included.
    static constexpr int kNameSize = 200;

    // What a read found; the ids and names are those of slots 0 to 3, valid with idsValid.
    struct FilterWheelSettingsResult {
        tyx::nullable<std::uint8_t> numFilters;
        bool idsValid = false;
        std::array<std::uint8_t, kSlots> ids{};
        std::array<QString, kSlots> names;
        tyx::nullable<std::uint8_t> currentFilterID;
    };

    explicit SetupFilterWheelSettingsModel(QObject* parent);
    ~SetupFilterWheelSettingsModel() override;

    // Dropped while a read runs (a pending scan stays pending).
    void refresh() override;
    // The next read makes the camera scan the wheel first; reads now unless a read runs.
    Q_INVOKABLE void forceScan();
    // Selects the row and moves the wheel to its filter, also when the row is already selected.
    Q_INVOKABLE void selectFilter(int row);
    // Selects the row and moves the wheel there only when it was not selected; the in-progress
    // flag rises and falls either way, so the view's exchange instructions follow.
    Q_INVOKABLE void replaceFilter(int row);

    ObjectListModel* filterListModel() { return &m_filters; }
    int selectedFilterIndex() const { return m_selectedFilterIndex; }
    bool filterSelectionInProgress() const { return m_selectionInProgress; }
    bool filterReplacementSelectionInProgress() const { return m_replacementInProgress; }

    // Stores and signals; the wheel does not move.
    void setSelectedFilterIndex(int index);

    // The read, on any thread: it uses only the handle and the scan request.
    static FilterWheelSettingsResult Read(void* handle, bool scan);

signals:
    void selectedFilterIndexChanged();
    void filterSelectionInProgressChanged();
    void filterReplacementSelectionInProgressChanged();

private:
    void apply(const FilterWheelSettingsResult& result);
    // The filter id of a row; absent outside the list.
    tyx::nullable<std::uint8_t> filterIdAt(int row) const;
    // Runs a move on the pool under watcher: the wheel goes to id when present.
    void startMove(QFutureWatcher<int>& watcher, tyx::nullable<std::uint8_t> id);
    void finishedFilterSelection();
    void finishedFilterReplacementSelection();

    CPoolRead<FilterWheelSettingsResult> m_read;
    ObjectListModel m_filters{true}; // owning: it disposes of what it drops
    int m_selectedFilterIndex = -1;
    QFutureWatcher<int> m_selection;
    bool m_selectionInProgress = false;
    QFutureWatcher<int> m_replacement;
    bool m_replacementInProgress = false;
    bool m_scanPending = false;
};

#pragma once
// EditFilterNamesModel: the camera's own names of the 64 filter ids behind the filter-name
// dialog. A refresh reads, on the global pool, the SDK's built-in name and the camera's name of
// every id into 64 FilterNameEditorItemModel rows; validateAll() checks every row's name (1 to 199
// characters) and saveAllModified() writes the rows that were edited, on the calling thread, then
// refreshes the shown filter lists (the manufacturing tab's filter slots and the Setup tab's
// filter wheel) so that they show the new names.
//
// Reading and writing errors raise no message: an unreadable name shows empty (and fails the
// check), a refused write leaves the camera's name as it was. The refresh job holds the
// controller taken on the GUI thread, never the model.
#include "tyxui/ObjectListModel.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

class EditFilterNamesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(ObjectListModel* filterListModel READ filterListModel NOTIFY filterListModelChanged)

public:
    static constexpr int kFilterCount = 64;
    // The size of the buffer a camera's name is read into, its terminating zero included.
    static constexpr int kNameSize = 200;
    // The longest name the camera keeps, in UTF-16 units.
    static constexpr int kMaxNameLength = 199;

    // The built-in names and the camera's names, indexed by filter id.
    struct FilterNamesEditorResult {
        QStringList defaultNames;
        QStringList names;
    };

    explicit EditFilterNamesModel(QObject* parent);
    ~EditFilterNamesModel() override;

    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }
    bool visible() const { return m_visible; }
    // Set by the dialog while it is open; signals a change only.
    void setVisible(bool visible);
    ObjectListModel* filterListModel() { return &m_filters; }

    // Reads the 64 names again (ignored while a read runs).
    Q_INVOKABLE void refresh();
    // True when every row's name has 1 to kMaxNameLength characters; false too before the rows exist.
    Q_INVOKABLE bool validateAll() const;
    // Writes the name of every modified row, then refreshes the shown filter lists.
    Q_INVOKABLE void saveAllModified();

    // The read, on any thread, with the handle it was given.
    static FilterNamesEditorResult Read(void* handle);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void visibleChanged();
    void filterListModelChanged();

public slots:
    void finishedWatcher();

private:
    bool m_refreshing = false;
    bool m_hasRefreshed = false;
    bool m_visible = false;
    ObjectListModel m_filters{true}; // owning: it disposes of the rows it drops
    QFutureWatcher<FilterNamesEditorResult> m_watcher;
};

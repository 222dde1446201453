// The filter-name editor: its rows, the read of the 64 names, the check and the save.
#include "EditFilterNamesModel.h"

#include "ControllerTask.h"
#include "FilterNameEditorItemModel.h"
#include "KdwCameraModel.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace {

using Controller = tyx::TSharedPtr<tyx::cam::IKDWController>;

} // namespace

// The watcher lives in the model's thread, so finishedWatcher runs there and may touch the rows,
// although Read itself runs on a pool thread.
EditFilterNamesModel::EditFilterNamesModel(QObject* parent) : QObject(parent) {
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &EditFilterNamesModel::finishedWatcher);
}

EditFilterNamesModel::~EditFilterNamesModel() {
    // A read still on the pool holds the controller, not the model; its result is dropped.
    m_watcher.disconnect();
}

void EditFilterNamesModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

// Builds both lists in id order, one entry per id, so that an index in either list is the filter
// id. The result of the SDK call is not looked at: the buffer starts zeroed, so a call that writes
// nothing yields an empty name and the lists keep their full length.
EditFilterNamesModel::FilterNamesEditorResult EditFilterNamesModel::Read(void* handle) {
    FilterNamesEditorResult result;
    for (int id = 0; id < kFilterCount; ++id) {
        result.defaultNames.append(QString::fromUtf8(kdwGetFilterName(std::uint8_t(id))));
        char buffer[kNameSize] = {};
        kdwGetFilterNameEx(handle, id, buffer, kNameSize);
        result.names.append(QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer))));
    }
    return result;
}

void EditFilterNamesModel::refresh() {
    // A second setFuture would make the watcher drop the running read, so a request made meanwhile
    // is ignored rather than queued.
    if (m_watcher.isRunning())
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_hasRefreshed = false;
    emit hasRefreshedChanged();
    // The read holds the controller, and so the handle it lent, until it ends; never the model.
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                          ControllerTask(this, [](void* handle) { return Read(handle); })));
}

void EditFilterNamesModel::finishedWatcher() {
    FilterNamesEditorResult result;
    try {
        // result() throws again whatever the job threw on the pool; without the catch the
        // exception would leave a slot called by Qt.
        result = m_watcher.result();
    } catch (...) {
        // A read that threw leaves the rows empty.
    }
    m_filters.removeAll();
    // Rows are built for a complete result or not at all. After a read that threw both lists are
    // empty, so the model holds 0 rows and validateAll answers false.
    if (result.defaultNames.size() == kFilterCount && result.names.size() == kFilterCount) {
        QList<QObject*> rows;
        for (int id = 0; id < kFilterCount; ++id)
            rows.append(new FilterNameEditorItemModel(id, result.defaultNames[id], result.names[id]));
        m_filters.append(rows);
    }
    emit filterListModelChanged();
    // Set after a failed read too: it says that the read has ended, not that rows exist. It
    // changes before refreshing falls, so a view never sees both flags false in between.
    m_hasRefreshed = true;
    emit hasRefreshedChanged();
    m_refreshing = false;
    emit refreshingChanged();
}

bool EditFilterNamesModel::validateAll() const {
    const QList<FilterNameEditorItemModel*> rows = m_filters.toList<FilterNameEditorItemModel>();
    if (rows.size() != kFilterCount)
        return false;
    for (const FilterNameEditorItemModel* row : rows) {
        const qsizetype length = row->name().size();
        if (length < 1 || length > kMaxNameLength)
            return false;
    }
    return true;
}

void EditFilterNamesModel::saveAllModified() {
    // This reference keeps the controller, and with it the handle, alive through the whole loop of
    // writes.
    const Controller held = KdwControllerOf(this);
    void* const handle = held ? held->sdk() : nullptr;
    for (const FilterNameEditorItemModel* row : m_filters.toList<FilterNameEditorItemModel>()) {
        if (row->hasBeenModified())
            kdwSetFilterInfoName(handle, unsigned(row->filterID()), row->name().toUtf8().constData());
    }
    KdwCameraModel* camera = FindKdwCameraModel(this);
    if (!camera)
        return;
    // The lists are refreshed after the last write, so their reads find the new names; a hidden
    // list is left alone.
    if (camera->mfgMolloxFilterSettingsModel()->visible())
        camera->mfgMolloxFilterSettingsModel()->refresh();
    if (camera->setupFilterWheelSettingsModel()->visible())
        camera->setupFilterWheelSettingsModel()->refresh();
}

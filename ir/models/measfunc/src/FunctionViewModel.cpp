/*
 * Shows where one measurement function serves as a recording start or stop condition among live
 * camera documents. The constructor picks out the live documents and hands them to
 * updateConditions, which reads the record settings of each and rebuilds the condition entries,
 * the camera identities and the two usage flags together before it signals. Nothing here watches
 * the documents or their settings, so a change there shows after the next updateConditions call.
 */
#include "tyxir/measfunc/FunctionViewModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/measfunc/FunctionConditionModelToo.h"

#include "tyx/cam/ui/CameraInfo.h"

#include <QJSEngine>

FunctionViewModel::FunctionViewModel(MeasurementFunctionModel* func, ObjectListModel* documents,
                                     QObject* parent)
    : QObject(parent), m_func(func) {
    // The list is a member of this view, so the QML engine must not garbage-collect it.
    QJSEngine::setObjectOwnership(&m_conditionListModel, QJSEngine::CppOwnership);
    QList<DocumentModel*> live;
    if (documents != nullptr) {
        for (int i = 0; i < documents->rowCount(); ++i) {
            auto* doc = qobject_cast<DocumentModel*>(documents->at(i));
            if (doc != nullptr && doc->isLive())
                live.push_back(doc);
        }
    }
    updateConditions(live);
}

FunctionViewModel::~FunctionViewModel() {
    // Entries still held go with the view now, not at a later turn of the event loop.
    const QList<QObject*> entries = m_conditionListModel.objects();
    m_conditionListModel.detachAll();
    qDeleteAll(entries);
}

DocumentHost* FunctionViewModel::host() const {
    return DocumentHost::of(this);
}

// Only the pointer changes here: entries, identities and flags describe the former function until
// updateConditions runs.
void FunctionViewModel::setFunc(MeasurementFunctionModel* func) {
    if (func == m_func)
        return;
    m_func = func;
    emit funcChanged();
}

void FunctionViewModel::setExpanded(bool expanded) {
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void FunctionViewModel::updateConditions(QList<DocumentModel*> liveDocModels) {
    m_usedAsStartCondition = false;
    m_usedAsStopCondition = false;
    m_conditionListModel.removeAll();
    m_dependentCamerasStringList.clear();

    // Starts and stops are gathered apart so that the list shows the starts first: camera A with
    // both conditions and camera B with a start give A start, B start, A stop, while the
    // identities are A, B.
    QList<FunctionConditionModelToo*> starts;
    QList<FunctionConditionModelToo*> stops;
    const auto depends = [this](const QString& identity) {
        if (!m_dependentCamerasStringList.contains(identity))
            m_dependentCamerasStringList.push_back(identity);
    };
    for (DocumentModel* doc : liveDocModels) {
        if (doc == nullptr || doc->realtime() == nullptr)
            continue;
        tyx::cam::ui::CameraInfo* info = doc->realtime()->cameraInfo();
        RecordSettingsModel* settings = doc->record() != nullptr ? doc->record()->settings() : nullptr;
        // A null function never names a condition: a view whose function was taken away lists none.
        if (info == nullptr || settings == nullptr || m_func == nullptr)
            continue;
        // The condition kind must match as well as the pointer; a function still set under another
        // kind does not count.
        if (settings->startCondition() == RecordSettingsModel::START_MEASUREMENT_FUNCTION &&
            settings->startFunction() == m_func) {
            m_usedAsStartCondition = true;
            starts.push_back(
                new FunctionConditionModelToo(doc, true, false, settings->startFunctionInvert(), nullptr));
            depends(info->identity());
        }
        if (settings->stopCondition() == RecordSettingsModel::STOP_MEASUREMENT_FUNCTION &&
            settings->stopFunction() == m_func) {
            m_usedAsStopCondition = true;
            stops.push_back(
                new FunctionConditionModelToo(doc, false, true, settings->stopFunctionInvert(), nullptr));
            depends(info->identity());
        }
    }
    for (FunctionConditionModelToo* entry : starts)
        m_conditionListModel.push_back(entry);
    for (FunctionConditionModelToo* entry : stops)
        m_conditionListModel.push_back(entry);

    // Sent on every call, even when nothing changed, and only once list, identities and flags
    // agree.
    emit conditionListModelChanged();
    emit dependentCamerasStringListChanged();
    emit usedAsStartConditionChanged();
    emit usedAsStopConditionChanged();
}

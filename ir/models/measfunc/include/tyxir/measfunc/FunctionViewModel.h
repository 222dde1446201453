#pragma once
// FunctionViewModel, the view of one measurement function for QML: whether it serves as the
// record start or stop condition of a live document, every such use as a condition entry (start
// entries first), and the identities of the cameras that depend on it, each once. A snapshot:
// computed when made and again on updateConditions only. The root model keeps one per function.
// GUI thread only.
#include "tyxir/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QStringList>

class DocumentModel;
class MeasurementFunctionModel;
class DocumentHost;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionModel.h")

class TYXIR_EXPORT FunctionViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(MeasurementFunctionModel* func READ func WRITE setFunc NOTIFY funcChanged)
    Q_PROPERTY(bool usedAsStartCondition READ usedAsStartCondition NOTIFY usedAsStartConditionChanged)
    Q_PROPERTY(bool usedAsStopCondition READ usedAsStopCondition NOTIFY usedAsStopConditionChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(ObjectListModel* conditionListModel READ conditionListModel NOTIFY conditionListModelChanged)
    Q_PROPERTY(QStringList dependentCamerasStringList READ dependentCamerasStringList NOTIFY
                   dependentCamerasStringListChanged)

public:
    // Considers the live documents of `documents` (the root model's open documents).
    FunctionViewModel(MeasurementFunctionModel* func, ObjectListModel* documents, QObject* parent);
    ~FunctionViewModel() override;

    MeasurementFunctionModel* func() const { return m_func; }
    // The conditions are not recomputed.
    void setFunc(MeasurementFunctionModel* func);
    bool usedAsStartCondition() const { return m_usedAsStartCondition; }
    bool usedAsStopCondition() const { return m_usedAsStopCondition; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Owns its entries: removeAll frees them.
    ObjectListModel* conditionListModel() { return &m_conditionListModel; }
    QStringList dependentCamerasStringList() const { return m_dependentCamerasStringList; }
    // The parent as host; null for a view made without parent, as the root model makes them.
    DocumentHost* host() const;

    // Takes any list; documents without a live camera model or camera information are skipped.
    Q_INVOKABLE void updateConditions(QList<DocumentModel*> liveDocModels);

signals:
    void funcChanged();
    void usedAsStartConditionChanged();
    void usedAsStopConditionChanged();
    void expandedChanged();
    void conditionListModelChanged();
    void dependentCamerasStringListChanged();

private:
    ObjectListModel m_conditionListModel{true, nullptr};
    MeasurementFunctionModel* m_func = nullptr;
    bool m_usedAsStartCondition = false;
    bool m_usedAsStopCondition = false;
    bool m_expanded = false;
    QStringList m_dependentCamerasStringList;
};

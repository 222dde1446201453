#pragma once
// FilterChainModel, one per document: the chain's filter models in chain order, the chain's
// on/off switch, the names of the filters the user may add and whether anything filters.
//
// Every edit updates the models at once and reaches the pipeline as a command posted to the
// document's worker; the chain never waits for the worker. The worker reports a whole chain
// after loading a workspace (initFilterChain), on which the chain rebuilds its models, and the
// pipeline's own filters-active state.
//
// The names offered follow the root model's capability to use every filter: without it (or
// without a root model) only the subtraction filters, with it every registered filter in
// registration order.
#include "tyx/ir/ImageFilter.h"
#include "tyxir/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QStringList>

class DocumentModel;
class IDocumentCommands;
class FilterModel;
class DocumentHost;
Q_MOC_INCLUDE("tyxir/filters/FilterModel.h")

class TYXIR_EXPORT FilterChainModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(ObjectListModel* filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(QStringList filterNames READ filterNames NOTIFY filterNamesChanged)
    Q_PROPERTY(bool filtersActive READ filtersActive NOTIFY filtersActiveChanged)
    Q_PROPERTY(bool atLeastOneFilterInChainIsActive READ atLeastOneFilterInChainIsActive NOTIFY
                   atLeastOneFilterInChainIsActiveChanged)

public:
    explicit FilterChainModel(DocumentModel* document);
    ~FilterChainModel() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    ObjectListModel* filters() { return &m_filters; }
    QStringList filterNames() const { return m_filterNames; }
    bool filtersActive() const { return m_filtersActive; }
    bool atLeastOneFilterInChainIsActive() const { return m_atLeastOneFilterInChainIsActive; }

    // A new detached model of the class that suits the filter's class.
    static FilterModel* CreateFilterModelForFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    IDocumentCommands* commands() const;
    // Recomputes the flag from the models and always emits its change signal.
    void updateAtLeastOneFilterInChainIsActive();

    Q_INVOKABLE FilterModel* createFilter(QString name);
    Q_INVOKABLE FilterModel* createFilterByIndex(int index);
    Q_INVOKABLE void moveFilter(FilterModel* model, int dir);
    Q_INVOKABLE void addFilter(FilterModel* model);
    Q_INVOKABLE void removeFilter(FilterModel* model);
    Q_INVOKABLE void removeAllFilters();

signals:
    void enabledChanged();
    void filtersChanged();
    void filtersActiveChanged();
    void filterNamesChanged();
    void atLeastOneFilterInChainIsActiveChanged();

private slots:
    void initFilterChainWorker(bool enabled, QList<tyx::ir::IImageFilterPtr> filters);
    void filtersActiveChangedWorker(bool value);
    void canUseAllFiltersChangedHost();

private:
    DocumentHost* root() const;
    void UpdateMoveFlags();
    void UpdateFilterNames();

    DocumentModel* m_document = nullptr;
    ObjectListModel m_filters{true, nullptr};
    bool m_enabled = true;
    QStringList m_filterNames;
    bool m_filtersActive = false;
    bool m_atLeastOneFilterInChainIsActive = false;
};

// The chain model: its construction and worker wiring, the offered names, the edits of the list
// and the rebuild after the worker reports a loaded chain.
// The filter headers go before any Qt header: the frame ring has a member named like one of
// Qt's keywords.
#include "tyx/ir/ImageFilter.h"

#include "tyxir/filters/FilterChainModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/filters/FilterModel.h"

#include <QJSEngine>

// Keeps the list of filter models and the document's filter chain in step, in both directions.
// Edits called on this object change m_filters and send the matching command through commands(),
// which is null without a document, so the list then works alone. A chain reported by the worker
// goes the other way: the list is rebuilt and no command is sent. Edits end by signalling the list
// change and recomputing what depends on it, such as the move flags and the any-filter-active
// flag.
FilterChainModel::FilterChainModel(DocumentModel* document) : QObject(document), m_document(document) {
    if (m_document != nullptr) {
        const DocumentModelWorker* results = m_document->results();
        connect(results, &DocumentModelWorker::initFilterChain, this,
                &FilterChainModel::initFilterChainWorker);
        connect(results, &DocumentModelWorker::filtersActiveChanged, this,
                &FilterChainModel::filtersActiveChangedWorker);
    }
    if (DocumentHost* rootModel = root())
        connect(rootModel, &DocumentHost::canUseAllFiltersChanged, this,
                &FilterChainModel::canUseAllFiltersChangedHost);
    UpdateFilterNames();
    // m_filters is a member, not a heap object of its own, so the QML garbage collector must never
    // take ownership of it and delete it.
    QJSEngine::setObjectOwnership(&m_filters, QJSEngine::CppOwnership);
}

FilterChainModel::~FilterChainModel() = default;

DocumentHost* FilterChainModel::root() const {
    return DocumentHost::of(m_document);
}

IDocumentCommands* FilterChainModel::commands() const {
    return m_document != nullptr ? m_document->commands() : nullptr;
}

// Decides by class, not by name: unless every filter is allowed, a throwaway instance of each
// registered filter is created just to be tested. No host counts as no capability. The signal goes
// out even when the list comes out the same.
void FilterChainModel::UpdateFilterNames() {
    const DocumentHost* rootModel = root();
    const bool all = rootModel != nullptr && rootModel->canUseAllFilters();
    tyx::TArray<tyx::CString> names;
    tyx::ir::GetImageFilterNames(names);
    QStringList offered;
    for (const tyx::CString& name : names)
        // Without the capability to use every filter only the subtraction filters may be created.
        if (all || tyx::ir::IsSubtractionFilter(tyx::ir::CreateImageFilterByName(name.c_str()).get()))
            offered.push_back(QString::fromUtf8(name.c_str(), qsizetype(name.length())));
    m_filterNames = offered;
    emit filterNamesChanged();
}

void FilterChainModel::canUseAllFiltersChangedHost() {
    UpdateFilterNames();
}

void FilterChainModel::setEnabled(bool value) {
    if (value == m_enabled)
        return;
    m_enabled = value;
    emit enabledChanged();
    if (IDocumentCommands* w = commands())
        w->SetFiltersEnabled(value);
}

// A model's flags depend on its position and on the list's size, so this runs after the list has
// its final shape. With three models the first can only go down, the middle one both ways and the
// last only up; a single model can do neither.
void FilterChainModel::UpdateMoveFlags() {
    const int size = m_filters.size();
    for (int i = 0; i < size; ++i) {
        auto* model = static_cast<FilterModel*>(m_filters.at(i));
        model->setCanMoveUp(i != 0);
        model->setCanMoveDown(i != size - 1);
    }
}

// An empty chain gives false. FilterModel::setActive() calls this too, after storing its new flag,
// because the result is read from the models and not from the filters.
void FilterChainModel::updateAtLeastOneFilterInChainIsActive() {
    bool any = false;
    for (QObject* object : m_filters.objects())
        if (static_cast<FilterModel*>(object)->active()) {
            any = true;
            break;
        }
    m_atLeastOneFilterInChainIsActive = any;
    emit atLeastOneFilterInChainIsActiveChanged();
}

// The model comes back detached: neither the list nor the worker knows it until addFilter() is
// called. Checking against m_filterNames applies the capability limit to callers that pass a name
// of their own.
FilterModel* FilterChainModel::createFilter(QString name) {
    // Only the names on offer; the registry itself ignores letter case, and so does the check.
    bool offered = false;
    for (const QString& n : m_filterNames)
        offered = offered || n.compare(name, Qt::CaseInsensitive) == 0;
    if (!offered)
        return nullptr;
    const QByteArray bytes = name.toUtf8();
    tyx::ir::IImageFilterPtr filter = tyx::ir::CreateImageFilterByName(bytes.constData());
    if (!filter)
        return nullptr;
    return CreateFilterModelForFilter(filter);
}

// The index refers to the list currently on offer, so an index kept across filterNamesChanged may
// name another filter.
FilterModel* FilterChainModel::createFilterByIndex(int index) {
    if (index < 0 || index >= m_filterNames.size())
        return nullptr;
    return createFilter(m_filterNames.at(index));
}

void FilterChainModel::addFilter(FilterModel* model) {
    // Only a detached model joins; one already in a chain stays where it is.
    if (model == nullptr || !model->isDetached())
        return;
    // The parent is what FilterModel::filterChain() looks at, so this step ties the model to the
    // chain's commands. The signal follows it so that receivers already see the new parent.
    model->setParent(this);
    emit model->isDetachedChanged();
    m_filters.push_back(model);
    UpdateMoveFlags();
    if (IDocumentCommands* w = commands())
        w->AddFilter(model->filter());
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

void FilterChainModel::removeFilter(FilterModel* model) {
    if (model == nullptr || m_filters.indexOf(model) < 0)
        return;
    // Copying the shared pointer first means the command needs nothing from the model once the
    // list has let go of it.
    const tyx::ir::IImageFilterPtr filter = model->filter();
    m_filters.remove(model);
    if (IDocumentCommands* w = commands())
        w->RemoveFilter(filter);
    emit filtersChanged();
    UpdateMoveFlags();
    updateAtLeastOneFilterInChainIsActive();
}

void FilterChainModel::removeAllFilters() {
    IDocumentCommands* w = commands();
    // Going from the end keeps the remaining indices valid, as removing entry i does not shift the
    // entries below it. Each command is sent before its model is removed because it reads the
    // filter from that model.
    for (int i = m_filters.size() - 1; i >= 0; --i) {
        auto* model = static_cast<FilterModel*>(m_filters.at(i));
        if (w != nullptr)
            w->RemoveFilter(model->filter());
        m_filters.remove(model);
    }
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

// Moves by one place, -1 towards the front and 1 towards the back; any other step, a step past
// either end or a model not in the list is ignored.
void FilterChainModel::moveFilter(FilterModel* model, int dir) {
    const int i = m_filters.indexOf(model);
    if (i < 0 || (dir != -1 && dir != 1) || (dir == -1 && i == 0) || (dir == 1 && i == m_filters.size() - 1))
        return;
    m_filters.detach(model);
    // With the model already taken out, i + dir is its final index. In A, B, C, moving C up has i
    // = 2: detaching leaves A, B, and inserting at 1 gives A, C, B.
    m_filters.insertAt(i + dir, model);
    UpdateMoveFlags();
    if (IDocumentCommands* w = commands())
        w->MoveFilter(model->filter(), dir);
    emit filtersChanged();
}

void FilterChainModel::filtersActiveChangedWorker(bool value) {
    if (value == m_filtersActive)
        return;
    m_filtersActive = value;
    emit filtersActiveChanged();
}

// Sets m_enabled and fills the list directly, since setEnabled() and addFilter() would send the
// worker's own state back to it as commands.
void FilterChainModel::initFilterChainWorker(bool enabled, QList<tyx::ir::IImageFilterPtr> filters) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    m_filters.removeAll();
    for (const tyx::ir::IImageFilterPtr& filter : filters) {
        FilterModel* model = CreateFilterModelForFilter(filter);
        // A null entry yields no model and is skipped, so the list can be shorter than the
        // reported chain.
        if (model == nullptr)
            continue;
        model->setParent(this);
        m_filters.push_back(model);
    }
    UpdateMoveFlags();
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

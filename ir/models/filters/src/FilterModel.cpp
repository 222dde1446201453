// The filter model's own state, its active switch and the operations it hands to its chain.
#include "tyxir/filters/FilterModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/filters/FilterChainModel.h"

#include "tyx/cam/ui/LocaleText.h"

// Mirrors one image filter for the user interface, copying its name and active flag at
// construction. The QObject parent decides where a change goes: a detached model writes straight
// to its filter, while one in a chain sends a command through that chain. Moving and removing are
// left to the chain, which holds the order.
FilterModel::FilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter)
    : QObject(chain), m_filter(std::move(filter)) {
    // The filter must not be null; CreateFilterModelForFilter() turns null away before it makes a
    // model.
    const tyx::CString name = m_filter->name();
    m_name = QString::fromUtf8(name.c_str(), qsizetype(name.length()));
    m_active = m_filter->active();
}

void FilterModel::setActive(bool value) {
    if (value == m_active)
        return;
    m_active = value;
    emit activeChanged();
    if (isDetached()) {
        m_filter->setActive(value);
        return;
    }
    // The chain recomputes its flag from active(), so m_active has to be stored before this call.
    if (FilterChainModel* chain = filterChain())
        chain->updateAtLeastOneFilterInChainIsActive();
    if (IDocumentCommands* w = commands())
        w->SetFilterActive(m_filter, value);
}

void FilterModel::setCanMoveUp(bool value) {
    if (value == m_canMoveUp)
        return;
    m_canMoveUp = value;
    emit canMoveUpChanged();
}

void FilterModel::setCanMoveDown(bool value) {
    if (value == m_canMoveDown)
        return;
    m_canMoveDown = value;
    emit canMoveDownChanged();
}

// Null when there is no parent or the parent is not a chain; moveUp(), moveDown() and remove()
// then do nothing.
FilterChainModel* FilterModel::filterChain() const {
    return qobject_cast<FilterChainModel*>(parent());
}

IDocumentCommands* FilterModel::commands() const {
    FilterChainModel* chain = filterChain();
    return chain != nullptr ? chain->commands() : nullptr;
}

void FilterModel::moveUp() {
    if (FilterChainModel* chain = filterChain())
        chain->moveFilter(this, -1);
}

void FilterModel::moveDown() {
    if (FilterChainModel* chain = filterChain())
        chain->moveFilter(this, +1);
}

void FilterModel::remove() {
    if (FilterChainModel* chain = filterChain())
        chain->removeFilter(this);
}

void FilterModel::reset() {
    Apply<tyx::ir::IImageFilter>([](tyx::ir::IImageFilter& f) { f.Reset(); });
}

QString FilterModel::safeConvertFloatToLocaleString(double num, uint precision) {
    return tyx::cam::ui::safeConvertFloatToLocaleString(num, precision);
}

// The pointer is used unchecked, so callers must pass commands that are not null.
void FilterModel::Post(IDocumentCommands* commands, tyx::delegate<void()> change) {
    commands->SetFilterSettings(std::move(change));
}

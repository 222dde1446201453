#include "tyxir/document/ListModelFilter.h"

ListModelFilter::ListModelFilter(QObject* parent) : QObject(parent) {}

void ListModelFilter::setFilter(const QStringList& names) {
    m_filter = names;
    m_selectAllPending = false;
    Refresh();
    emit filterChanged();
}

// Without an input there is nothing to select yet: the first rows of the next input are.
void ListModelFilter::resetFilter() {
    if (!hasInput()) {
        m_selectAllPending = true;
        return;
    }
    m_selectAllPending = false;
    selectAll();
}

void ListModelFilter::addToFilter(QString name) {
    m_selectAllPending = false;
    if (m_filter.contains(name))
        return;
    m_filter.append(name);
    emit filterChanged();
    Refresh();
}

void ListModelFilter::removeFromFilter(QString name) {
    m_selectAllPending = false;
    if (!m_filter.removeOne(name))
        return;
    emit filterChanged();
    Refresh();
}

bool ListModelFilter::isInFilter(QString name) const {
    return m_filter.contains(name);
}

// Without an input this empties the list: there are no names to select.
void ListModelFilter::selectAll() {
    m_selectAllPending = false;
    m_filter = inputNames();
    emit filterChanged();
    Refresh();
}

void ListModelFilter::unselectAll() {
    m_selectAllPending = false;
    m_filter.clear();
    emit filterChanged();
    Refresh();
}

void ListModelFilter::InputUpdated() {
    if (hasInput() && m_selectAllPending) {
        m_selectAllPending = false;
        selectAll();
        return;
    }
    Refresh();
}

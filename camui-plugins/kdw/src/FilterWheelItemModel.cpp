// One slot of a filter wheel.
#include "FilterWheelItemModel.h"

FilterWheelItemModel::FilterWheelItemModel(QString filterName, int filterID, int slotID, QObject* parent)
    : QObject(parent), m_filterName(std::move(filterName)), m_filterID(filterID), m_slotID(slotID) {}

FilterWheelItemModel::~FilterWheelItemModel() = default;

// Only the id moves: the filter name is constant and stays the one given at construction, whatever
// id is chosen later.
void FilterWheelItemModel::setFilterID(int id) {
    if (id == m_filterID)
        return;
    m_filterID = id;
    emit filterIDChanged();
}

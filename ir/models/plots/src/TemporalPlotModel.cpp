#include "tyxir/plots/TemporalPlotModel.h"

#include "tyxir/plots/TemporalPlotItemModel.h"

TemporalPlotModel::TemporalPlotModel(QObject* parent) : QObject(parent) {}

TemporalPlotModel::~TemporalPlotModel() = default;

void TemporalPlotModel::unitChangedDocument() {
    struct SAxis {
        tyx::StandardUnit unit = tyx::StandardUnit::Error;
        bool conflict = false;
    };
    SAxis axes[2];
    for (const TemporalPlotItemModel* series :
         findChildren<TemporalPlotItemModel*>(QString(), Qt::FindDirectChildrenOnly)) {
        SAxis& axis = axes[series->axis() != TemporalPlotItemModel::AXIS_LEFT ? 1 : 0];
        const tyx::StandardUnit unit = series->unit();
        // A series whose unit is Error leaves the axis open for the next one.
        if (axis.unit == tyx::StandardUnit::Error)
            axis.unit = unit;
        else if (unit != axis.unit)
            axis.conflict = true;
    }
    const bool left = axes[0].unit != m_leftUnit, right = axes[1].unit != m_rightUnit;
    const bool leftConflict = axes[0].conflict != m_leftConflict;
    const bool rightConflict = axes[1].conflict != m_rightConflict;
    m_leftUnit = axes[0].unit;
    m_rightUnit = axes[1].unit;
    m_leftConflict = axes[0].conflict;
    m_rightConflict = axes[1].conflict;
    if (left)
        emit leftUnitChanged();
    if (right)
        emit rightUnitChanged();
    if (leftConflict)
        emit leftUnitConflictChanged();
    if (rightConflict)
        emit rightUnitConflictChanged();
}

// The y axes of a temporal plot: the unit of each from its series, and its label and number
// format from the unit table.
#include "tyxir/plots/TemporalPlotModel.h"

namespace {

using tyx::StandardUnit;

// Callers in this file ask this before they look a unit up in the table. Valid units run from 0 to
// kStandardUnitCount - 1, so a negative value and the count itself are both refused.
bool InTable(int unit) {
    return unit >= 0 && unit < tyx::kStandardUnitCount;
}

// The quantity a unit measures, as the axis names it.
QString Quantity(const tyx::StandardUnitInfo& info) {
    // The four temperature scales share one word, so a Celsius and a Kelvin axis differ by their
    // symbol alone; a unit not listed here goes by its name in the table.
    switch (info.unit) {
    case StandardUnit::Fahrenheit:
    case StandardUnit::Celsius:
    case StandardUnit::Rankine:
    case StandardUnit::Kelvin:
        return QStringLiteral("Temperature");
    case StandardUnit::InBandRadiance:
        return QStringLiteral("Radiance");
    default:
        return QString::fromUtf8(info.name);
    }
}

} // namespace

QString TemporalPlotModel::AxisLabel(int unit, bool conflict) {
    // A unit outside the table gives an empty label, without the conflict mark even when conflict
    // is set.
    if (!InTable(unit))
        return QString();
    const tyx::StandardUnitInfo info = tyx::GetStandardUnitInfo(StandardUnit(unit));
    QString label = Quantity(info);
    const QString symbol = QString::fromUtf8(info.displaySymbol);
    if (!symbol.isEmpty())
        label += QStringLiteral(" [ ") + symbol + QStringLiteral(" ]");
    // The star goes behind the symbol: a Kelvin axis with conflicting series and a symbol X reads
    // "Temperature [ X ] *".
    if (conflict)
        label += QStringLiteral(" *");
    return label;
}

QString TemporalPlotModel::leftNumberFormat() const {
    return InTable(int(m_leftUnit)) ? QString::fromUtf8(tyx::GetStandardUnitInfo(m_leftUnit).format)
                                    : QString();
}

QString TemporalPlotModel::rightNumberFormat() const {
    return InTable(int(m_rightUnit)) ? QString::fromUtf8(tyx::GetStandardUnitInfo(m_rightUnit).format)
                                     : QString();
}

// Works both axes out afresh from the whole list, so it serves after adding, removing, moving a
// series or changing a unit. Left series in Celsius, Kelvin and Celsius give a left axis in
// Celsius with a conflict; an axis without series ends as Error without one.
void TemporalPlotModel::unitChangedDocument() {
    struct SAxis {
        StandardUnit unit = StandardUnit::Error;
        bool conflict = false;
    };
    SAxis axes[2];
    for (const TemporalPlotItemModel* series : plots()) {
        SAxis& axis = axes[series->axis() != TemporalPlotItemModel::AXIS_LEFT ? 1 : 0];
        const StandardUnit unit = series->unit();
        // A series whose unit is Error leaves the axis open for the next one.
        if (axis.unit == StandardUnit::Error)
            axis.unit = unit;
        else if (unit != axis.unit)
            axis.conflict = true;
    }
    // The comparisons come before the members are overwritten, and the signals after all four are
    // stored, so a slot that reads either axis sees the finished state.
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

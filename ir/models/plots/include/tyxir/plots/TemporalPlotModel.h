#pragma once
// TemporalPlotModel, one temporal plot window over series of documents and functions. This holds
// what its series rely on: the dirty notice and the units of the two y axes, derived from the
// series it parents in the order they were made. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/mfl/StandardUnit.h"

#include <QObject>

class TYXIR_EXPORT TemporalPlotModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int leftUnit READ leftUnit NOTIFY leftUnitChanged)
    Q_PROPERTY(bool leftUnitConflict READ leftUnitConflict NOTIFY leftUnitConflictChanged)
    Q_PROPERTY(int rightUnit READ rightUnit NOTIFY rightUnitChanged)
    Q_PROPERTY(bool rightUnitConflict READ rightUnitConflict NOTIFY rightUnitConflictChanged)

public:
    explicit TemporalPlotModel(QObject* parent = nullptr);
    ~TemporalPlotModel() override;

    int leftUnit() const { return int(m_leftUnit); }
    bool leftUnitConflict() const { return m_leftConflict; }
    int rightUnit() const { return int(m_rightUnit); }
    bool rightUnitConflict() const { return m_rightConflict; }

public slots:
    // Recomputes the units of both y axes: a series on any axis but 0 counts as on the right; the
    // first series of an axis whose unit is not Error sets it, a different one marks a conflict.
    void unitChangedDocument();

signals:
    void dirtyChanged();
    void leftUnitChanged();
    void rightUnitChanged();
    void leftUnitConflictChanged();
    void rightUnitConflictChanged();

private:
    tyx::StandardUnit m_leftUnit = tyx::StandardUnit::Error;
    tyx::StandardUnit m_rightUnit = tyx::StandardUnit::Error;
    bool m_leftConflict = false;
    bool m_rightConflict = false;
};

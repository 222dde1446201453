#pragma once
// FilterWheelItemModel, one slot of a camera's filter wheel: the name of the filter in the slot,
// the filter's id (its index in the camera's list of filter names) and the slot's position on
// the wheel, from 0, or -1 where the owner does not track slots. QML may change the filter id;
// the owning model reads the items back when it applies a new assignment to the camera.
#include <QObject>
#include <QString>

class FilterWheelItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filterName READ filterName CONSTANT)
    Q_PROPERTY(int filterID READ filterID WRITE setFilterID NOTIFY filterIDChanged)
    Q_PROPERTY(int slotID READ slotID CONSTANT)

public:
    FilterWheelItemModel(QString filterName, int filterID, int slotID, QObject* parent);
    ~FilterWheelItemModel() override;

    QString filterName() const { return m_filterName; }
    int filterID() const { return m_filterID; }
    int slotID() const { return m_slotID; }
    // Stores and signals a different id; the same id changes nothing.
    void setFilterID(int id);

signals:
    void filterIDChanged();

private:
    const QString m_filterName;
    int m_filterID;
    const int m_slotID;
};

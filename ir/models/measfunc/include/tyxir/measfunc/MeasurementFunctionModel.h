#pragma once
// MeasurementFunctionModel, one measurement function as its users outside the function list see
// it: a name, a boolean value, a signal at every recomputation of the value and one when the
// function list removes it. The function list sets the value and announces the removal.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class TYXIR_EXPORT MeasurementFunctionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool boolValue READ boolValue NOTIFY valueChanged)

public:
    explicit MeasurementFunctionModel(QObject* parent = nullptr);
    ~MeasurementFunctionModel() override;

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool boolValue() const { return m_value; }
    // A recomputed value: stored, and announced whether or not it changed.
    void setBoolValue(bool value);
    // Announces the removal with the function itself, before the list lets it go.
    void announceRemoval();

signals:
    void nameChanged();
    void valueChanged();
    void removed(MeasurementFunctionModel* function);

private:
    QString m_name;
    bool m_value = false;
};

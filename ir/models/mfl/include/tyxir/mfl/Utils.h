#pragma once
// The QML singleton through which the user interface lists, names and translates the units.
#include "tyxir/Export.h"
#include "tyxir/mfl/StandardUnit.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT Utils : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList standardUnitNames READ standardUnitNames CONSTANT)
    Q_PROPERTY(QStringList standardUnitTranslatedNames READ standardUnitTranslatedNames CONSTANT)

public:
    // The one object of the process, made on the first call.
    static Utils* instance();

    QStringList standardUnitNames() const { return m_standardUnitNames; }
    QStringList standardUnitTranslatedNames() const { return m_standardUnitTranslatedNames; }

    Q_INVOKABLE QString standardUnitToSymbol(tyx::StandardUnit unit) const;
    Q_INVOKABLE QString translateFromContext(QString text) const;

private:
    Utils();

    QString m_unitNames[tyx::kStandardUnitCount];
    // Index i of both lists belongs to the unit of value i; Error is left out.
    QStringList m_standardUnitNames;
    QStringList m_standardUnitTranslatedNames;
};

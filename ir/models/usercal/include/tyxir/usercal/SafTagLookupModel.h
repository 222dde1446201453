#pragma once
// SafTagLookupModel, one SAF tag definition as the calibration editor's tag dialogs show it:
// name with its "%...%" parameters, description, units and data-type texts, text values and
// whether the user may set it. Filled once from a copy of the definition. GUI thread only.
#include "tyxir/Export.h"

#include "tyx/TagFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT SafTagLookupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool settable READ settable CONSTANT)
    Q_PROPERTY(uint units READ unitsCode CONSTANT)
    Q_PROPERTY(QString unitsString READ unitsString CONSTANT)
    Q_PROPERTY(QString dataTypeString READ dataTypeString CONSTANT)
    Q_PROPERTY(bool textValuesExist READ textValuesExist CONSTANT)
    Q_PROPERTY(bool textValueMustBeFromList READ textValueMustBeFromList CONSTANT)
    Q_PROPERTY(QStringList textValues READ textValues CONSTANT)
    Q_PROPERTY(QStringList paramsStringList READ paramsStringList CONSTANT)
    Q_PROPERTY(QStringList nonSubFrameParamsStringList READ nonSubFrameParamsStringList CONSTANT)
    Q_PROPERTY(bool hasParams READ hasParams CONSTANT)
    Q_PROPERTY(bool hasNonSubFrameParams READ hasNonSubFrameParams CONSTANT)
    Q_PROPERTY(bool hasSubFrameParam READ hasSubFrameParam CONSTANT)

public:
    // The parameter that marks a definition applying to one preset (case-sensitive).
    static const QString kSubFrame;

    SafTagLookupModel(QObject* parent, tyx::CTagEntry entry);

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    bool settable() const { return m_settable; }
    tyx::CTagEntry::UNITS units() const { return m_units; }
    uint unitsCode() const { return uint(m_units); }
    // Empty for a code beyond the unit texts.
    QString unitsString() const;
    QString dataTypeString() const { return m_dataTypeString; }
    bool textValuesExist() const { return m_textValuesExist; }
    bool textValueMustBeFromList() const { return m_textValueMustBeFromList; }
    QStringList textValues() const { return m_textValues; }
    QStringList paramsStringList() const { return m_paramsStringList; }
    // The parameters without their first "Sub-Frame" (a second one would stay).
    QStringList nonSubFrameParamsStringList() const;
    bool hasParams() const { return !m_paramsStringList.isEmpty(); }
    bool hasNonSubFrameParams() const;
    bool hasSubFrameParam() const { return m_paramsStringList.contains(kSubFrame); }

private:
    QString m_name;
    QString m_description;
    bool m_settable = true;
    tyx::CTagEntry::UNITS m_units = tyx::CTagEntry::UnitsNone;
    QStringList m_unitStrings;
    QStringList m_dataTypeStrings;
    QString m_dataTypeString;
    QStringList m_paramsStringList;
    bool m_textValuesExist = false;
    bool m_textValueMustBeFromList = false;
    QStringList m_textValues;
};

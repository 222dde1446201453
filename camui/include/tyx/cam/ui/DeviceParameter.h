#pragma once
// DeviceParameter: one entry of a device's parameter list as QML sees it, edited in a context of
// a given edit level. The entry is writable there when its own level is at most the context's.
#include "tyx/cam/Parameters.h"
#include "tyx/cam/ui/Export.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXCAMUI_EXPORT DeviceParameter : public QObject {
    Q_OBJECT
    Q_PROPERTY(unsigned index READ index CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool hasAllowedValues READ hasAllowedValues CONSTANT)
    Q_PROPERTY(int valueIndex READ valueIndex WRITE setValueIndex NOTIFY valueIndexChanged)
    Q_PROPERTY(QStringList allowedValues READ allowedValues CONSTANT)
    Q_PROPERTY(bool isWritable READ isWritable NOTIFY editLevelChanged)
    Q_PROPERTY(EEDIT_LEVEL editLevel READ editLevel WRITE setEditLevel NOTIFY editLevelChanged)

public:
    // The framework's edit levels, value for value.
    enum EEDIT_LEVEL {
        EDIT_ALWAYS = tyx::cam::CParameters::Always,
        EDIT_CUSTOM = tyx::cam::CParameters::Custom,
        EDIT_CUSTOM_SELECT = tyx::cam::CParameters::CustomSelect,
        EDIT_INTERNAL = tyx::cam::CParameters::Internal,
        EDIT_NEVER = tyx::cam::CParameters::Never,
    };
    Q_ENUM(EEDIT_LEVEL)

    // params owns the entry and outlives the wrapper. The allowed values (an enumeration's names)
    // are read here, once.
    DeviceParameter(tyx::cam::CParameters& params, unsigned index, tyx::cam::CParameters::EEditLevel level);
    ~DeviceParameter() override;

    unsigned index() const;
    QString name() const;
    QString displayName() const;
    QString description() const;
    // The value as text. A new text is stored converted to the entry's own type.
    QString value() const;
    void setValue(const QString& text);
    bool hasAllowedValues() const;
    // Position of the value in allowedValues, -1 when absent; writes out of range do nothing.
    int valueIndex() const;
    void setValueIndex(int index);
    QStringList allowedValues() const;
    bool isWritable() const;
    EEDIT_LEVEL editLevel() const;
    void setEditLevel(EEDIT_LEVEL level);

signals:
    void valueChanged();
    void valueIndexChanged();
    void editLevelChanged();

private:
    const tyx::cam::CParameters::CEntry& entry() const;

    tyx::cam::CParameters& m_params;
    unsigned m_index;
    EEDIT_LEVEL m_editLevel;
    QStringList m_allowedValues;
};

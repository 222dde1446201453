#pragma once
// DeviceInfo: one device description (tyx::cam::SDeviceInfo) as QML sees it, with a parameter
// wrapper per entry of its parameter list, shown in a context of a given edit level. At level
// EDIT_CUSTOM_SELECT it stands for a device of its interface that the user enters by hand.
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/ui/DeviceParameter.h"
#include "tyx/cam/ui/Export.h"
#include "tyx/cam/ui/InterfaceModel.h"
#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>

class TYXCAMUI_EXPORT DeviceInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString interfaceName READ interfaceName CONSTANT)
    Q_PROPERTY(QString deviceName READ deviceName CONSTANT)
    Q_PROPERTY(QString baseType READ baseType CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool iconExists READ iconExists CONSTANT)
    Q_PROPERTY(ObjectListModel* parameters READ parameters CONSTANT)
    Q_PROPERTY(bool isFound READ isFound CONSTANT)
    Q_PROPERTY(InterfaceModel* interface READ interface CONSTANT)
    Q_PROPERTY(
        DeviceParameter::EEDIT_LEVEL editLevel READ editLevel WRITE setEditLevel NOTIFY editLevelChanged)
    Q_PROPERTY(bool canConnect READ canConnect CONSTANT)
    Q_PROPERTY(QString errorSummary READ errorSummary CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage CONSTANT)

public:
    // Shows a copy of info, owned by the wrapper.
    DeviceInfo(const tyx::cam::SDeviceInfo& info, tyx::cam::CParameters::EEditLevel level);
    // Shows info itself (the integer only selects this form): edits change it in place, and it
    // must outlive the wrapper.
    DeviceInfo(int, tyx::cam::SDeviceInfo& info, tyx::cam::CParameters::EEditLevel level);
    ~DeviceInfo() override;

    const tyx::cam::SDeviceInfo& info() const;
    tyx::cam::SDeviceInfo& info();

    QString interfaceName() const;
    // "Custom" at EDIT_CUSTOM_SELECT.
    QString deviceName() const;
    // BaseType, or InterfaceName when BaseType is empty.
    QString baseType() const;
    QString icon() const;
    bool iconExists() const;
    ObjectListModel* parameters() const;
    bool isFound() const;
    // The interface of the device, looked up by name until the registry knows it; null until then.
    InterfaceModel* interface();
    DeviceParameter::EEDIT_LEVEL editLevel() const;
    // Sets the level of the wrapper, then of every parameter wrapper whose level differs.
    void setEditLevel(DeviceParameter::EEDIT_LEVEL level);
    bool canConnect() const;
    QString errorSummary() const;
    QString errorMessage() const;

    // A copying wrapper over a copy of the shown description, without parent.
    Q_INVOKABLE DeviceInfo* clone() const;

signals:
    void editLevelChanged();

private:
    void MakeParameters();

    tyx::cam::SDeviceInfo m_own; // the copy of the copying form
    tyx::cam::SDeviceInfo* m_info;
    DeviceParameter::EEDIT_LEVEL m_editLevel;
    ObjectListModel* m_parameters;
    InterfaceModel* m_interface = nullptr; // child of the wrapper once found
};

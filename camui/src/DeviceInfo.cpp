// DeviceInfo: the fields, parameter wrappers, edit level and interface of one device description.
#include "tyx/cam/ui/DeviceInfo.h"

#include "Icons.h"
#include "Text.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/ui/InterfaceModel.h"
#include "tyxui/ObjectListModel.h"

#include <QQmlEngine>

using tyx::cam::ui::ToQString;

DeviceInfo::DeviceInfo(const tyx::cam::SDeviceInfo& info, tyx::cam::CParameters::EEditLevel level)
    : m_own(info), m_info(&m_own), m_editLevel(static_cast<DeviceParameter::EEDIT_LEVEL>(level)),
      m_parameters(new ObjectListModel(true)) {
    MakeParameters();
}

DeviceInfo::DeviceInfo(int, tyx::cam::SDeviceInfo& info, tyx::cam::CParameters::EEditLevel level)
    : m_info(&info), m_editLevel(static_cast<DeviceParameter::EEDIT_LEVEL>(level)),
      m_parameters(new ObjectListModel(true)) {
    MakeParameters();
}

DeviceInfo::~DeviceInfo() {
    // The wrappers refer to the parameter list, which may go with this object: delete them now
    // rather than at the owning list's deferred disposal.
    const QList<QObject*> wrappers = m_parameters->objects();
    m_parameters->detachAll();
    qDeleteAll(wrappers);
    delete m_parameters;
}

void DeviceInfo::MakeParameters() {
    QQmlEngine::setObjectOwnership(m_parameters, QQmlEngine::CppOwnership);
    tyx::cam::CParameters& params = m_info->params;
    for (std::uint32_t i = 0; i < params.count(); ++i)
        m_parameters->append(
            new DeviceParameter(params, i, static_cast<tyx::cam::CParameters::EEditLevel>(m_editLevel)));
}

const tyx::cam::SDeviceInfo& DeviceInfo::info() const {
    return *m_info;
}

tyx::cam::SDeviceInfo& DeviceInfo::info() {
    return *m_info;
}

QString DeviceInfo::interfaceName() const {
    return ToQString(m_info->interfaceName);
}

QString DeviceInfo::deviceName() const {
    return m_editLevel == DeviceParameter::EDIT_CUSTOM_SELECT ? QStringLiteral("Custom")
                                                              : ToQString(m_info->deviceName);
}

QString DeviceInfo::baseType() const {
    return ToQString(m_info->baseType.empty() ? m_info->interfaceName : m_info->baseType);
}

QString DeviceInfo::icon() const {
    return tyx::cam::ui::IconUrl(m_info->icon);
}

bool DeviceInfo::iconExists() const {
    return tyx::cam::ui::IconExists(m_info->icon);
}

ObjectListModel* DeviceInfo::parameters() const {
    return m_parameters;
}

bool DeviceInfo::isFound() const {
    return m_editLevel != DeviceParameter::EDIT_CUSTOM_SELECT;
}

InterfaceModel* DeviceInfo::interface() {
    if (!m_interface) {
        tyx::TSharedPtr<tyx::cam::IInterface> iface =
            tyx::cam::interfaces()->getByName(m_info->interfaceName);
        if (iface)
            m_interface = new InterfaceModel(iface, this);
    }
    return m_interface;
}

DeviceParameter::EEDIT_LEVEL DeviceInfo::editLevel() const {
    return m_editLevel;
}

void DeviceInfo::setEditLevel(DeviceParameter::EEDIT_LEVEL level) {
    if (level == m_editLevel)
        return;
    m_editLevel = level;
    emit editLevelChanged();
    for (DeviceParameter* parameter : m_parameters->toList<DeviceParameter>())
        parameter->setEditLevel(level);
}

bool DeviceInfo::canConnect() const {
    return m_info->canConnect;
}

QString DeviceInfo::errorSummary() const {
    return ToQString(m_info->errorSummary);
}

QString DeviceInfo::errorMessage() const {
    return ToQString(m_info->errorMessage);
}

DeviceInfo* DeviceInfo::clone() const {
    return new DeviceInfo(*m_info, static_cast<tyx::cam::CParameters::EEditLevel>(m_editLevel));
}

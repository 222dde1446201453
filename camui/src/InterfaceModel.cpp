// InterfaceModel: the fields of one interface.
#include "tyx/cam/ui/InterfaceModel.h"

#include "Icons.h"
#include "Text.h"
#include "tyx/cam/Interface.h"

using tyx::cam::ui::ToQString;

InterfaceModel::InterfaceModel(tyx::TSharedPtr<tyx::cam::IInterface> iface, QObject* parent)
    : QObject(parent), m_interface(std::move(iface)) {}

InterfaceModel::~InterfaceModel() = default;

QString InterfaceModel::icon() const {
    return tyx::cam::ui::IconUrl(m_interface->icon);
}

bool InterfaceModel::iconExists() const {
    return tyx::cam::ui::IconExists(m_interface->icon);
}

QString InterfaceModel::name() const {
    return ToQString(m_interface->name);
}

QString InterfaceModel::displayName() const {
    return ToQString(m_interface->displayName);
}

QString InterfaceModel::description() const {
    return ToQString(m_interface->description);
}

QString InterfaceModel::baseType() const {
    return ToQString(m_interface->baseType);
}

bool InterfaceModel::comm() const {
    return m_interface->comm;
}

bool InterfaceModel::video() const {
    return m_interface->video;
}

bool InterfaceModel::isEmulator() const {
    return m_interface->isEmulator;
}

#pragma once
// InterfaceModel: one registered interface (transport) of the camera framework as QML sees it.
// Every property is constant.
#include "tyx/SharedPtr.h"
#include "tyx/cam/ui/Export.h"

#include <QObject>
#include <QString>

namespace tyx::cam {
class IInterface;
}

class TYXCAMUI_EXPORT InterfaceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool iconExists READ iconExists CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString baseType READ baseType CONSTANT)
    Q_PROPERTY(bool comm READ comm CONSTANT)
    Q_PROPERTY(bool video READ video CONSTANT)
    Q_PROPERTY(bool isEmulator READ isEmulator CONSTANT)

public:
    // iface is shared with the interface registry; it must not be empty.
    InterfaceModel(tyx::TSharedPtr<tyx::cam::IInterface> iface, QObject* parent);
    ~InterfaceModel() override;

    QString icon() const;
    bool iconExists() const;
    QString name() const;
    QString displayName() const;
    QString description() const;
    QString baseType() const;
    bool comm() const;
    bool video() const;
    bool isEmulator() const;

private:
    tyx::TSharedPtr<tyx::cam::IInterface> m_interface;
};

#pragma once
// tyx::cam::ui::CameraModel: one camera kind of the camera registry as QML sees it, or, over an
// empty pointer, the custom kind, which stands for no registered kind and accepts every base
// device type. Every property is constant.
#include "tyx/SharedPtr.h"
#include "tyx/cam/ui/Export.h"

#include <QObject>
#include <QString>

namespace tyx::cam {
class ICamera;
}

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT CameraModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool iconExists READ iconExists CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool isCustom READ isCustom CONSTANT)

public:
    CameraModel(tyx::TSharedPtr<tyx::cam::ICamera> camera, QObject* parent);
    ~CameraModel() override;

    QString icon() const;
    bool iconExists() const;
    QString name() const;
    QString displayName() const;
    QString description() const;
    bool isCustom() const;
    // One of the kind's supported base device types (exactly); always true for the custom kind.
    Q_INVOKABLE bool isSupportedBaseDeviceType(const QString& baseType) const;

private:
    tyx::TSharedPtr<tyx::cam::ICamera> m_camera;
};

} // namespace tyx::cam::ui

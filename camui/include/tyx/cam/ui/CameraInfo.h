#pragma once
// tyx::cam::ui::CameraInfo: one camera description (tyx::cam::SCameraInfo) as QML sees it. It
// keeps its own copy of the description; its comm and video wrappers edit that copy in place at
// level EDIT_CUSTOM, and whoever connects reads the result back through info(). Setters store and
// signal only a value that differs from the stored one.
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/ui/CameraModel.h"
#include "tyx/cam/ui/DeviceInfo.h"
#include "tyx/cam/ui/Export.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tyx::cam::ui {

class TYXCAMUI_EXPORT CameraInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString model READ model CONSTANT)
    Q_PROPERTY(QString serial READ serial CONSTANT)
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY identityChanged)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool iconExists READ iconExists CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString baseModel READ baseModel CONSTANT)
    Q_PROPERTY(QString userFriendlyInterfaceName READ userFriendlyInterfaceName NOTIFY
                   userFriendlyInterfaceNameChanged)
    Q_PROPERTY(DeviceInfo* comm READ comm CONSTANT)
    Q_PROPERTY(DeviceInfo* video READ video CONSTANT)
    Q_PROPERTY(tyx::cam::ui::CameraModel* camera READ camera CONSTANT)
    // The sizes and crops are ints for QML, which has no 16-bit type; their setters refuse what 16
    // bits cannot hold.
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int cropLeft READ cropLeft WRITE setCropLeft NOTIFY cropLeftChanged)
    Q_PROPERTY(int cropTop READ cropTop WRITE setCropTop NOTIFY cropTopChanged)
    Q_PROPERTY(int cropRight READ cropRight WRITE setCropRight NOTIFY cropRightChanged)
    Q_PROPERTY(int cropBottom READ cropBottom WRITE setCropBottom NOTIFY cropBottomChanged)
    Q_PROPERTY(int adBits READ adBits WRITE setAdBits NOTIFY adBitsChanged)
    Q_PROPERTY(int adBitShift READ adBitShift WRITE setAdBitShift NOTIFY adBitShiftChanged)
    Q_PROPERTY(QString pixelTypeName READ pixelTypeName NOTIFY pixelTypeChanged)
    Q_PROPERTY(QStringList pixelTypeNames READ pixelTypeNames CONSTANT)
    Q_PROPERTY(int pixelTypeIndex READ pixelTypeIndex WRITE setPixelTypeIndex NOTIFY pixelTypeChanged)
    Q_PROPERTY(QString controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int controllerIndex READ controllerIndex WRITE setControllerIndex NOTIFY controllerChanged)
    Q_PROPERTY(QStringList controllerNames READ controllerNames CONSTANT)
    Q_PROPERTY(bool canConnect READ canConnect CONSTANT)
    Q_PROPERTY(QString errorSummary READ errorSummary CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage CONSTANT)

public:
    CameraInfo(const tyx::cam::SCameraInfo& info, QObject* parent);
    ~CameraInfo() override;

    const tyx::cam::SCameraInfo& info() const { return m_info; }
    tyx::cam::SCameraInfo& info() { return m_info; }

    QString model() const;
    QString serial() const;
    QString identity() const;
    void setIdentity(const QString& identity);
    QString icon() const;
    bool iconExists() const;
    QString name() const;
    QString displayName() const;
    QString baseModel() const;
    QString userFriendlyInterfaceName() const;
    DeviceInfo* comm();
    DeviceInfo* video();
    // The camera kind named by Name, made on the first read; the custom kind when no kind of that
    // name is registered.
    CameraModel* camera();
    quint16 width() const;
    void setWidth(int width);
    quint16 height() const;
    void setHeight(int height);
    // The crops are the 32-bit fields of Offset (left, top, right, bottom): compared and stored in
    // full, read as their low 16 bits.
    quint16 cropLeft() const;
    void setCropLeft(int crop);
    quint16 cropTop() const;
    void setCropTop(int crop);
    quint16 cropRight() const;
    void setCropRight(int crop);
    quint16 cropBottom() const;
    void setCropBottom(int crop);
    // Setting the A/D bits n also sets ADBitsMask to the low n bits of a 16-bit sample: 0 for
    // n below 1, 0xFFFF for n above 16.
    int adBits() const;
    void setAdBits(int bits);
    int adBitShift() const;
    void setAdBitShift(int shift);
    QString pixelTypeName() const;
    QStringList pixelTypeNames() const;
    // Position of the pixel type's name in pixelTypeNames, -1 when absent. A new index in range
    // sets PixelType, DataType and Filter (the data-reduction library's filter of the type).
    int pixelTypeIndex() const;
    void setPixelTypeIndex(int index);
    QString controller() const;
    // Any name, registered or not.
    void setController(const QString& controller);
    // Position of Controller in controllerNames (the controller registry's), -1 when absent.
    int controllerIndex() const;
    void setControllerIndex(int index);
    QStringList controllerNames() const;
    bool canConnect() const;
    QString errorSummary() const;
    QString errorMessage() const;

    // Saves the description as XML to the local file of a "file" URL; false for any other text
    // and when the file cannot be written.
    Q_INVOKABLE bool save(const QString& fname) const;
    // A new object over a copy of the description with every edit so far.
    Q_INVOKABLE tyx::cam::ui::CameraInfo* clone(QObject* parent) const;
    Q_INVOKABLE tyx::cam::ui::CameraInfo* clone() const;

    // The transport name shown to users for a base type ("GigE", "USB", "Emulator", ...).
    static QString UserFriendlyInterfaceName(const QString& baseType);

signals:
    void identityChanged();
    void userFriendlyInterfaceNameChanged();
    void widthChanged();
    void heightChanged();
    void cropLeftChanged();
    void cropTopChanged();
    void cropRightChanged();
    void cropBottomChanged();
    void adBitsChanged();
    void adBitShiftChanged();
    void pixelTypeChanged();
    void controllerChanged();

private:
    tyx::cam::SCameraInfo m_info;
    DeviceInfo m_comm;
    DeviceInfo m_video;
    QString m_userFriendlyInterfaceName;
    CameraModel* m_camera = nullptr; // child, made on the first read
};

} // namespace tyx::cam::ui

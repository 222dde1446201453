// CameraInfo: the fields of a camera description, its device wrappers, its camera kind and the
// derived values (interface name, A/D mask, pixel type, controller), saving and cloning.
#include "tyx/cam/ui/CameraInfo.h"

#include "Icons.h"
#include "Text.h"
#include "tyx/Pixel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/ui/CameraModel.h"
#include "tyx/reduce/Filter.h"

#include <QDebug>
#include <QQmlEngine>
#include <QUrl>

namespace tyx::cam::ui {
namespace {

QStringList ToStringList(const TArray<CString>& names) {
    QStringList list;
    for (const CString& name : names)
        list.append(ToQString(name));
    return list;
}

// Stores a 16-bit size or crop from QML's int: a value outside 0 to 65535 is refused with a
// message and changes nothing.
template <class T>
void Update16(CameraInfo* self, T& field, int value, const char* what, void (CameraInfo::*signal)()) {
    if (value < 0 || value > 0xFFFF) {
        qWarning().noquote() << QStringLiteral("Camera: %1 %2 refused; it lies from 0 to 65535.")
                                    .arg(QLatin1String(what))
                                    .arg(value);
        return;
    }
    if (field == static_cast<T>(value))
        return;
    field = static_cast<T>(value);
    emit(self->*signal)();
}

// Stores value into field and emits signal when they differ.
template <class T, class U>
void Update(CameraInfo* self, T& field, const U& value, void (CameraInfo::*signal)()) {
    if (field == static_cast<T>(value))
        return;
    field = static_cast<T>(value);
    emit(self->*signal)();
}

enum class EMatch { EqualsNoCase, Contains, EndsWith, Equals };

struct SInterfaceNameRule {
    EMatch match;
    const char* pattern;
    const char* shown;
};

// The first rule that holds names the transport; a base type that meets none is shown as it is.
const SInterfaceNameRule kInterfaceNameRules[] = {
    {EMatch::EqualsNoCase, "PureGEV", "GigE"},
    {EMatch::EqualsNoCase, "GEV", "GigE"},
    {EMatch::EqualsNoCase, "GigE-Vision", "GigE"},
    {EMatch::EqualsNoCase, "QvdGenTL", "GigE"},
    {EMatch::Contains, "USB", "USB"},
    {EMatch::EndsWith, "Emu", "Emulator"},
    {EMatch::Equals, "VURKRNDIS", "ResTree"},
    {EMatch::Equals, "VURKRTSP", "RTSP"},
};

bool Holds(const SInterfaceNameRule& rule, const QString& baseType) {
    const QString pattern = QString::fromLatin1(rule.pattern);
    switch (rule.match) {
    case EMatch::EqualsNoCase:
        return baseType.compare(pattern, Qt::CaseInsensitive) == 0;
    case EMatch::Contains:
        return baseType.contains(pattern, Qt::CaseSensitive);
    case EMatch::EndsWith:
        return baseType.endsWith(pattern, Qt::CaseSensitive);
    case EMatch::Equals:
        return baseType == pattern;
    }
    return false;
}

std::int32_t ADBitsMask(int bits) {
    if (bits < 1)
        return 0;
    if (bits > 16)
        return 0xFFFF;
    return 0xFFFF >> (16 - bits);
}

} // namespace

CameraInfo::CameraInfo(const SCameraInfo& info, QObject* parent)
    : QObject(parent), m_info(info), m_comm(0, m_info.comm, CParameters::Custom),
      m_video(0, m_info.video, CParameters::Custom),
      m_userFriendlyInterfaceName(UserFriendlyInterfaceName(m_comm.baseType())) {
    // Members, not children: QML must never collect them.
    QQmlEngine::setObjectOwnership(&m_comm, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_video, QQmlEngine::CppOwnership);
}

CameraInfo::~CameraInfo() = default;

QString CameraInfo::UserFriendlyInterfaceName(const QString& baseType) {
    for (const SInterfaceNameRule& rule : kInterfaceNameRules) {
        if (Holds(rule, baseType))
            return QString::fromLatin1(rule.shown);
    }
    return baseType;
}

QString CameraInfo::model() const {
    return ToQString(m_info.model);
}

QString CameraInfo::serial() const {
    return ToQString(m_info.serial);
}

QString CameraInfo::identity() const {
    return ToQString(m_info.identity);
}

void CameraInfo::setIdentity(const QString& identity) {
    if (identity == this->identity())
        return;
    m_info.identity = ToCString(identity);
    emit identityChanged();
}

QString CameraInfo::icon() const {
    return IconUrl(m_info.icon);
}

bool CameraInfo::iconExists() const {
    return IconExists(m_info.icon);
}

QString CameraInfo::name() const {
    return ToQString(m_info.name);
}

QString CameraInfo::displayName() const {
    return ToQString(m_info.displayName);
}

QString CameraInfo::baseModel() const {
    return ToQString(m_info.baseModel);
}

QString CameraInfo::userFriendlyInterfaceName() const {
    return m_userFriendlyInterfaceName;
}

DeviceInfo* CameraInfo::comm() {
    return &m_comm;
}

DeviceInfo* CameraInfo::video() {
    return &m_video;
}

CameraModel* CameraInfo::camera() {
    if (!m_camera)
        m_camera = new CameraModel(cameras()->getByName(m_info.name), this);
    return m_camera;
}

quint16 CameraInfo::width() const {
    return m_info.width;
}

void CameraInfo::setWidth(int width) {
    Update16(this, m_info.width, width, "width", &CameraInfo::widthChanged);
}

quint16 CameraInfo::height() const {
    return m_info.height;
}

void CameraInfo::setHeight(int height) {
    Update16(this, m_info.height, height, "height", &CameraInfo::heightChanged);
}

quint16 CameraInfo::cropLeft() const {
    return static_cast<quint16>(m_info.offset.left & 0xFFFF);
}

void CameraInfo::setCropLeft(int crop) {
    Update16(this, m_info.offset.left, crop, "cropLeft", &CameraInfo::cropLeftChanged);
}

quint16 CameraInfo::cropTop() const {
    return static_cast<quint16>(m_info.offset.top & 0xFFFF);
}

void CameraInfo::setCropTop(int crop) {
    Update16(this, m_info.offset.top, crop, "cropTop", &CameraInfo::cropTopChanged);
}

quint16 CameraInfo::cropRight() const {
    return static_cast<quint16>(m_info.offset.right & 0xFFFF);
}

void CameraInfo::setCropRight(int crop) {
    Update16(this, m_info.offset.right, crop, "cropRight", &CameraInfo::cropRightChanged);
}

quint16 CameraInfo::cropBottom() const {
    return static_cast<quint16>(m_info.offset.bottom & 0xFFFF);
}

void CameraInfo::setCropBottom(int crop) {
    Update16(this, m_info.offset.bottom, crop, "cropBottom", &CameraInfo::cropBottomChanged);
}

int CameraInfo::adBits() const {
    return m_info.adBits;
}

void CameraInfo::setAdBits(int bits) {
    if (bits == m_info.adBits)
        return;
    m_info.adBits = bits;
    m_info.adBitsMask = ADBitsMask(bits);
    emit adBitsChanged();
}

int CameraInfo::adBitShift() const {
    return m_info.adBitsShift;
}

void CameraInfo::setAdBitShift(int shift) {
    Update(this, m_info.adBitsShift, shift, &CameraInfo::adBitShiftChanged);
}

QString CameraInfo::pixelTypeName() const {
    return ToQString(PixelTypeToString(m_info.pixelType));
}

QStringList CameraInfo::pixelTypeNames() const {
    TArray<CString> names;
    GetPixelTypeNames(names);
    return ToStringList(names);
}

int CameraInfo::pixelTypeIndex() const {
    return static_cast<int>(pixelTypeNames().indexOf(pixelTypeName()));
}

void CameraInfo::setPixelTypeIndex(int index) {
    const QStringList names = pixelTypeNames();
    if (index < 0 || index >= names.size() || index == pixelTypeIndex())
        return;
    m_info.pixelType = ParsePixelType(ToCString(names.at(index)));
    m_info.dataType = PixelTypeToDataType(m_info.pixelType);
    m_info.filter = reduce::filterFactory().GetFilterName(m_info.pixelType);
    emit pixelTypeChanged();
}

QString CameraInfo::controller() const {
    return ToQString(m_info.controller);
}

void CameraInfo::setController(const QString& controller) {
    if (controller == this->controller())
        return;
    m_info.controller = ToCString(controller);
    emit controllerChanged();
}

int CameraInfo::controllerIndex() const {
    return static_cast<int>(controllerNames().indexOf(controller()));
}

void CameraInfo::setControllerIndex(int index) {
    const QStringList names = controllerNames();
    if (index < 0 || index >= names.size() || index == controllerIndex())
        return;
    setController(names.at(index));
}

QStringList CameraInfo::controllerNames() const {
    TArray<CString> names;
    controllerFactory()->GetNames(names);
    return ToStringList(names);
}

bool CameraInfo::canConnect() const {
    return m_info.canConnect;
}

QString CameraInfo::errorSummary() const {
    return ToQString(m_info.errorSummary);
}

QString CameraInfo::errorMessage() const {
    return ToQString(m_info.errorMessage);
}

bool CameraInfo::save(const QString& fname) const {
    const QString path = QUrl(fname).toLocalFile();
    return !path.isEmpty() && m_info.Save(ToCString(path));
}

CameraInfo* CameraInfo::clone(QObject* parent) const {
    return new CameraInfo(m_info, parent);
}

CameraInfo* CameraInfo::clone() const {
    return clone(nullptr);
}

} // namespace tyx::cam::ui

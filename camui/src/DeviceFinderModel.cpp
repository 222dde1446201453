// DeviceFinderModel: device discovery on the global thread pool, the entries of the supported
// interfaces and the devices found (DeviceEntries), and the parameter defaults.
#include "tyx/cam/ui/DeviceFinderModel.h"

#include "DeviceEntries.h"
#include "Text.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using tyx::CString;
using tyx::CVariant;
using tyx::TArray;
using tyx::cam::CParameters;
using tyx::cam::ui::ToCString;
using tyx::cam::ui::ToQString;

namespace {

const char kControlParameter[] = "Control";
const char kBaudRateParameter[] = "BaudRate";

template <class T> bool Store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

DeviceFinderModel::DeviceFinderModel(QObject* parent)
    : QObject(parent), m_devices(std::make_unique<ObjectListModel>(true)) {
    QObject::connect(&m_watcher, &QFutureWatcher<Devices>::finished, this, &DeviceFinderModel::doneScanning);
}

DeviceFinderModel::~DeviceFinderModel() {
    m_watcher.disconnect(this);
    if (m_future.isValid())
        m_future.waitForFinished();
}

void DeviceFinderModel::setEnableEmulators(bool on) {
    if (m_enableEmulators.exchange(on) != on)
        emit enableEmulatorsChanged();
}

void DeviceFinderModel::setSupportedDevices(const QStringList& names) {
    if (Store(m_supportedDevices, names))
        emit supportedDevicesChanged();
}

void DeviceFinderModel::setDefaultControl(const QString& control) {
    if (Store(m_defaultControl, control))
        emit defaultControlChanged();
}

void DeviceFinderModel::setDefaultBaudRate(int rate) {
    if (Store(m_defaultBaudRate, rate))
        emit defaultBaudRateChanged();
}

void DeviceFinderModel::scan() {
    if (m_scanning)
        return;
    m_devices->removeAll();
    m_scanning = true;
    emit scanningChanged();
    TArray<CString> names;
    for (const QString& name : m_supportedDevices)
        names.push_back(ToCString(name));
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this, names]() {
        tyx::cam::CInterfaces* registry = tyx::cam::interfaces();
        registry->setEnableEmulators(m_enableEmulators);
        Devices found;
        if (names.empty())
            registry->FindDevices(found, tyx::cam::kindComm);
        else
            registry->FindDevices(found, names, tyx::cam::kindComm);
        return found;
    });
    m_watcher.setFuture(m_future);
}

bool DeviceFinderModel::ComesBefore(const DeviceInfo& a, const DeviceInfo& b) {
    const QString interfaceA = a.interfaceName();
    const QString interfaceB = b.interfaceName();
    if (interfaceA != interfaceB)
        return interfaceA < interfaceB;
    const bool customA = a.editLevel() == DeviceParameter::EDIT_CUSTOM_SELECT;
    const bool customB = b.editLevel() == DeviceParameter::EDIT_CUSTOM_SELECT;
    if (customA != customB)
        return customA;
    return ToQString(a.info().deviceName) < ToQString(b.info().deviceName);
}

void DeviceFinderModel::ApplyDefaults(DeviceInfo& device) const {
    CParameters& params = device.info().params;
    if (!m_defaultControl.isEmpty() && params.Exists(kControlParameter))
        params[kControlParameter].setValue(CVariant(ToCString(m_defaultControl)));
    if (m_defaultBaudRate > 0 && params.Exists(kBaudRateParameter)) {
        CParameters::CEntry& rate = params[kBaudRateParameter];
        if (rate.value().IsEnumValueValid(m_defaultBaudRate))
            rate.setValue(CVariant(m_defaultBaudRate));
    }
}

void DeviceFinderModel::doneScanning() {
    const QList<DeviceInfo*> list = tyx::cam::ui::DeviceEntries(
        m_future.result(), m_enableEmulators, [this](const tyx::cam::IInterface& transport) {
            return m_supportedDevices.contains(ToQString(transport.name));
        });
    m_devices->removeAll();
    for (DeviceInfo* device : list) {
        ApplyDefaults(*device);
        m_devices->append(device);
    }
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

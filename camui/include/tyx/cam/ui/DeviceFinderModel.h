#pragma once
// DeviceFinderModel: a device search for QML, for cameras described by hand. scan() runs the
// interface registry's blocking discovery (interfaces with a command device) on Qt's global
// thread pool; when it ends the model lists, sorted, a "Custom" entry (level EDIT_CUSTOM_SELECT)
// for every supported interface and every device found (level EDIT_CUSTOM), with the "Control"
// and "BaudRate" parameters preset to the defaults QML chose.
//
// Order: by interface name (case-sensitive, UTF-16 code units), the "Custom" entry first within
// an interface, then by device name.
#include "tyx/Array.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/ui/DeviceInfo.h"
#include "tyx/cam/ui/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class TYXCAMUI_EXPORT DeviceFinderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* devices READ devices CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(
        bool enableEmulators READ enableEmulators WRITE setEnableEmulators NOTIFY enableEmulatorsChanged)
    Q_PROPERTY(QStringList supportedDevices READ supportedDevices WRITE setSupportedDevices NOTIFY
                   supportedDevicesChanged)
    Q_PROPERTY(
        QString defaultControl READ defaultControl WRITE setDefaultControl NOTIFY defaultControlChanged)
    Q_PROPERTY(
        int defaultBaudRate READ defaultBaudRate WRITE setDefaultBaudRate NOTIFY defaultBaudRateChanged)

public:
    using Devices = tyx::TArray<tyx::cam::SDeviceInfo>;

    explicit DeviceFinderModel(QObject* parent = nullptr);
    // The discovery cannot be cancelled: a search still running is waited for, since the task
    // reads this model's emulator switch.
    ~DeviceFinderModel() override;

    ObjectListModel* devices() const { return m_devices.get(); }
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    bool enableEmulators() const { return m_enableEmulators; }
    void setEnableEmulators(bool on);
    QStringList supportedDevices() const { return m_supportedDevices; }
    void setSupportedDevices(const QStringList& names);
    QString defaultControl() const { return m_defaultControl; }
    void setDefaultControl(const QString& control);
    int defaultBaudRate() const { return m_defaultBaudRate; }
    void setDefaultBaudRate(int rate);

    // Starts a search unless one is running.
    Q_INVOKABLE void scan();

    // Whether a comes before b in the list.
    static bool ComesBefore(const DeviceInfo& a, const DeviceInfo& b);

signals:
    void scanningChanged();
    void scannedChanged();
    void enableEmulatorsChanged();
    void supportedDevicesChanged();
    void defaultControlChanged();
    void defaultBaudRateChanged();

private slots:
    void doneScanning();

private:
    // The "Control" and "BaudRate" defaults, written into the device's own description.
    void ApplyDefaults(DeviceInfo& device) const;

    QFuture<Devices> m_future;
    QFutureWatcher<Devices> m_watcher;
    std::unique_ptr<ObjectListModel> m_devices;
    bool m_scanning = false;
    bool m_scanned = false;
    std::atomic<bool> m_enableEmulators{false}; // read by the search task
    QStringList m_supportedDevices;
    QString m_defaultControl;
    int m_defaultBaudRate = -1;
};

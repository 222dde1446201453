#pragma once
// SerialRemoteStartModel, the serial remote trigger: a switch or contact wired to a serial port
// starts and stops recordings through the port's modem-control lines. Opening the port raises DTR
// and RTS; a worker then polls CTS every 10 ms on the GUI thread, and each change of CTS between
// two polls emits trigger(true) (rising) or trigger(false) (falling). The first poll after an open
// only records the line, so a CTS already high gives nothing until it falls. No data is sent or
// read and no line settings are touched.
//
// There is one per process, owned by the root model; every record settings model listens to
// trigger(bool). The model knows nothing of documents or recorders, and stores neither the port
// nor the enabled state anywhere.
//
// ready is true while the model is enabled and the last open succeeded and the port is still
// there: when the line can no longer be read because the device is gone (an unplugged adapter),
// the port is closed and ready falls; enabled stays as it is.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ISerialModemLines;
class SerialRemoteStartModelWorker;

class TYXIR_EXPORT SerialRemoteStartModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList availablePorts READ availablePorts NOTIFY availablePortsChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(int portIndex READ portIndex WRITE setPortIndex NOTIFY portIndexChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    // The ports of EnumSerialPorts(), watched through the operating system's calls.
    explicit SerialRemoteStartModel(QObject* parent = nullptr);
    // The given ports, watched through lines (which must outlive the model).
    SerialRemoteStartModel(const QStringList& ports, ISerialModemLines& lines, QObject* parent = nullptr);
    ~SerialRemoteStartModel() override;

    QStringList availablePorts() const;
    QString port() const;
    // Opens the new port at once when enabled; a disabled model only stores the path.
    void setPort(const QString& path);
    // The index of port in availablePorts, -1 when it is not there.
    int portIndex() const;
    // Ignores an index out of range and the index already chosen.
    void setPortIndex(int index);
    bool enabled() const;
    void setEnabled(bool on);
    bool ready() const;

    // Emits trigger(state) as a change of the line would, enabled or not.
    Q_INVOKABLE void simulateTrigger(bool state);

signals:
    // The port list is read once, at construction, so this never fires.
    void availablePortsChanged();
    void portChanged();
    void portIndexChanged();
    void enabledChanged();
    void readyChanged();
    void trigger(bool state);

private slots:
    void triggerWorker(bool state);
    void portLost();

private:
    void SetReady(bool ready);

    QStringList m_availablePorts;
    QString m_port;
    SerialRemoteStartModelWorker* m_worker = nullptr;
    bool m_enabled = false;
    bool m_ready = false;
};

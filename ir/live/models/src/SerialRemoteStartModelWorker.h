#pragma once
// The half of the serial remote trigger that owns the open port and polls its modem lines; a
// child of its SerialRemoteStartModel, on the GUI thread.
#include <QObject>
#include <QString>
#include <QTimer>

class ISerialModemLines;

class SerialRemoteStartModelWorker : public QObject {
    Q_OBJECT

public:
    SerialRemoteStartModelWorker(ISerialModemLines& lines, QObject* parent);
    ~SerialRemoteStartModelWorker() override;

    // Closes what is open, opens path and raises DTR and RTS, then starts polling. False when the
    // open fails (nothing stays open) or raising the lines fails (the port stays open and is not
    // polled until the next open or close).
    bool open(const QString& path);
    void close();

signals:
    void trigger(bool state);
    // The port was closed because its device is gone.
    void lost();

private slots:
    void timeout();

private:
    ISerialModemLines& m_lines;
    int m_descriptor = -1;
    int m_lastLines = -1; // the bits of the previous poll; -1 before the first poll after an open
    QTimer m_timer;
};

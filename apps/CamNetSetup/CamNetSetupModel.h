#pragma once
// CamNetSetupModel, the IP settings tool's model (QML type "CamNetSetupModel" of the module
// "Vurkware" 1.0): the GigE Vision cameras of the Kdw and Zandor kinds that a scan found, one
// settings entry each, the selected camera's settings as properties, and apply, which writes the
// selected entry's boot mode, persistent address, mask and gateway to its camera.
//
// Scan and apply each run on Qt's global thread pool over the camera framework alone; their
// results come back to the model's thread through future watchers. Each refuses to start while a
// job of its own kind runs; the window keeps the two apart. "Without selection" means a
// selection that is negative or not below the number of entries.
#include "tyx/cam/CameraInfo.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tyx::cam::gic {
class IGenICam;
}

class CamNetSetupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList cameras READ cameras NOTIFY camerasChanged)
    Q_PROPERTY(int selectedCamera READ selectedCamera WRITE setSelectedCamera NOTIFY selectedCameraChanged)
    Q_PROPERTY(QString currentIP READ currentIP NOTIFY currentIPChanged)
    Q_PROPERTY(bool dhcpEnabled READ dhcpEnabled WRITE setDhcpEnabled NOTIFY dhcpEnabledChanged)
    Q_PROPERTY(QString ipAddress READ ipAddress WRITE setIpAddress NOTIFY ipAddressChanged)
    Q_PROPERTY(QString subnetMask READ subnetMask WRITE setSubnetMask NOTIFY subnetMaskChanged)
    Q_PROPERTY(
        QString defaultGateway READ defaultGateway WRITE setDefaultGateway NOTIFY defaultGatewayChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool applying READ applying NOTIFY applyingChanged)
    Q_PROPERTY(QString recommendedSubnetMask READ recommendedSubnetMask NOTIFY ipAddressChanged)
    Q_PROPERTY(bool settingsValid READ settingsValid NOTIFY settingsValidChanged)

public:
    // One camera found. Addresses are dotted IPv4 text.
    struct SIpSettings {
        tyx::cam::SCameraInfo camera; // as the camera registry described it
        QString currentIP;            // the address the camera uses now
        bool dhcpEnabled = false;     // the camera boots into an address from DHCP
        QString ipAddress;            // persistent address
        QString subnetMask;           // persistent subnet mask
        QString defaultGateway;       // persistent default gateway
    };

    explicit CamNetSetupModel(QObject* parent = nullptr);
    ~CamNetSetupModel() override;

    QStringList cameras() const;
    int selectedCamera() const;
    void setSelectedCamera(int index);
    QString currentIP() const;
    bool dhcpEnabled() const;
    void setDhcpEnabled(bool on);
    QString ipAddress() const;
    void setIpAddress(const QString& text);
    QString subnetMask() const;
    void setSubnetMask(const QString& text);
    QString defaultGateway() const;
    void setDefaultGateway(const QString& text);
    bool scanning() const;
    bool applying() const;
    // The class-default mask of the selected entry's address; empty without selection.
    QString recommendedSubnetMask() const;
    // The three addresses parse, and with DHCP off neither address nor mask is 0.0.0.0.
    bool settingsValid() const;

    // Replaces the list with what a scan found and selects the first camera: the step that ends
    // every scan, on the model's thread.
    void takeScanResult(const QList<SIpSettings>& settings);

    // The pool threads' work, usable on its own: the cameras found on the GigE Vision transports
    // that the registry has, and the write of one entry to its camera (true when every value was
    // written). Neither touches a model.
    static QList<SIpSettings> DoScan();
    // The transports a scan searches, in the order it names them: of "PureGEV", "QvdGenTL" and
    // "GigE-Vision" those that the interface registry has.
    static QStringList ScanInterfaces();
    static bool DoApply(SIpSettings settings);

    // One camera's settings from its feature map: false when one of the six features is missing,
    // of another kind, cannot be read or holds no 32-bit address. settings.camera is left as it is.
    static bool ReadSettings(tyx::cam::gic::IGenICam& map, SIpSettings& settings);
    // Writes address, mask and gateway first and the two boot-mode flags last, so that a write
    // that fails leaves the camera booting as before; false when a feature is missing, an address
    // does not parse or a write raises.
    static bool WriteSettings(tyx::cam::gic::IGenICam& map, const SIpSettings& settings);

    Q_INVOKABLE void scan();
    Q_INVOKABLE void apply();

public slots:
    void doneScanning();
    void doneApplying();

signals:
    void camerasChanged();
    void selectedCameraChanged();
    void currentIPChanged();
    void dhcpEnabledChanged();
    void ipAddressChanged();
    void subnetMaskChanged();
    void defaultGatewayChanged();
    void scanningChanged();
    void applyingChanged();
    void settingsValidChanged();
    void applyFailed();

private:
    bool hasSelection() const;
    // The selection's six change signals after selectedCameraChanged, in their fixed order.
    void emitSelectionSignals();

    QList<SIpSettings> m_settings;
    QStringList m_cameraNames;
    int m_selectedCamera = -1;
    bool m_scanning = false;
    bool m_applying = false;
    QFutureWatcher<QList<SIpSettings>> m_scanWatcher;
    QFutureWatcher<bool> m_applyWatcher;
};

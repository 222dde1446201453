#pragma once
// VexlCameraModel, the QML face of a connected Vexl camera (tyx::cam::CVexlController): its
// measurement ranges (the factory calibrations), frame rates, synchronisation mode and automatic
// correction, read from the controller when asked and written to it by the setters. Every
// operation that names a preset names preset 0. The controller's notices become change signals
// on the model's own thread; notices still under way when the model goes are dropped.
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/ui/ControllerModel.h"
#include "tyx/cam/vexl/VexlController.h"

#include <QList>
#include <QStringList>

#include <atomic>

class VexlCameraModel : public ControllerModel {
    Q_OBJECT
    Q_PROPERTY(QStringList ranges READ ranges NOTIFY connectedChanged)
    Q_PROPERTY(int rangeIndex READ rangeIndex WRITE setRangeIndex NOTIFY rangeIndexChanged)
    Q_PROPERTY(QList<double> frameRates READ frameRates NOTIFY connectedChanged)
    Q_PROPERTY(int frameRateIndex READ frameRateIndex WRITE setFrameRateIndex NOTIFY frameRateIndexChanged)
    Q_PROPERTY(QStringList syncModes READ syncModes CONSTANT)
    Q_PROPERTY(int syncModeIndex READ syncModeIndex WRITE setSyncModeIndex NOTIFY syncModeIndexChanged)
    Q_PROPERTY(bool autoNuc READ autoNuc WRITE setAutoNuc NOTIFY autoNucChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    // Holds one more reference on the controller and subscribes to its notices.
    VexlCameraModel(tyx::TSharedPtr<tyx::cam::CVexlController> controller, QObject* parent);
    ~VexlCameraModel() override;

    const tyx::TSharedPtr<tyx::cam::CVexlController>& controller() const { return m_controller; }

    QStringList ranges() const;
    int rangeIndex() const;
    void setRangeIndex(int index);
    QList<double> frameRates() const;
    int frameRateIndex() const;
    void setFrameRateIndex(int index);
    // The four sync-mode texts, in the order of the controller's values 0 to 3.
    QStringList syncModes() const;
    int syncModeIndex() const;
    void setSyncModeIndex(int index);
    bool autoNuc() const;
    void setAutoNuc(bool enabled);
    bool connected() const;

    Q_INVOKABLE void updateCorrection();

    // Preset 0 has a correction, always.
    uchar hasNucMask() const override;

public slots:
    // Subscribed to the controller: may run on any thread; hands the notice to the model's thread.
    void OnValueChangedController(tyx::CString name);

signals:
    void rangeIndexChanged();
    void frameRateIndexChanged();
    void syncModeIndexChanged();
    void autoNucChanged();
    void connectedChanged();

private:
    void HandleNotice(const tyx::CString& name);
    void EmitValues();

    tyx::TSharedPtr<tyx::cam::CVexlController> m_controller;
    tyx::delegate<void(tyx::CString)> m_subscription;
    // Set first thing in the destructor: notices from then on are dropped.
    std::atomic<bool> m_closing{false};
};

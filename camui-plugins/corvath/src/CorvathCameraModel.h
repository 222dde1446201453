#pragma once
// CorvathCameraModel, the QML face of a connected camera of the Corvath platform. Every property
// reads the controller when asked and every setter writes it; the controller's value-change
// notices become the model's change signals. The model belongs to the thread that made it (the
// host's GUI thread); notices raised on other threads are handed to that thread before any signal
// is emitted, and notices still under way when the model goes are dropped.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/corvath/ICorvathController.h"
#include "tyx/cam/ui/ControllerModel.h"

#include <QRect>
#include <QStringList>
#include <QTimer>

#include <atomic>

class CorvathCameraPresetModel;

class CorvathCameraModel : public ControllerModel {
    Q_OBJECT
    Q_PROPERTY(QStringList windowSizeStrings READ windowSizeStrings NOTIFY windowSizeStringsChanged)
    Q_PROPERTY(
        int windowSizeIndex READ windowSizeIndex WRITE setWindowSizeIndex NOTIFY windowSizeIndexChanged)
    Q_PROPERTY(bool isFactoryCalibrated READ isFactoryCalibrated NOTIFY isFactoryCalibratedChanged)
    Q_PROPERTY(QStringList factoryCalibrationStrings READ factoryCalibrationStrings NOTIFY
                   factoryCalibrationsChanged)
    Q_PROPERTY(QRect window READ window NOTIFY windowChanged)
    Q_PROPERTY(ESEQUENCING_MODE sequencingMode READ sequencingMode WRITE setSequencingMode NOTIFY
                   sequencingModeChanged)
    Q_PROPERTY(int activePreset READ activePreset WRITE setActivePreset NOTIFY activePresetChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(QStringList noiseReductionStrings READ noiseReductionStrings NOTIFY connectedChanged)
    Q_PROPERTY(bool noiseReductionSupported READ noiseReductionSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool showGraphicsSupported READ showGraphicsSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool focusNearFarSupported READ focusNearFarSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool focusPlusMinusSupported READ focusPlusMinusSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool focusAutoSupported READ focusAutoSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool showGraphics READ showGraphics WRITE setShowGraphics NOTIFY showGraphicsChanged)
    Q_PROPERTY(int noiseReductionIndex READ noiseReductionIndex WRITE setNoiseReductionIndex NOTIFY
                   noiseReductionIndexChanged)
    Q_PROPERTY(QStringList dataModeStrings READ dataModeStrings NOTIFY connectedChanged)
    Q_PROPERTY(int dataModeIndex READ dataModeIndex WRITE setDataModeIndex NOTIFY dataModeIndexChanged)
    Q_PROPERTY(bool autoNuc READ autoNuc WRITE setAutoNuc NOTIFY autoNucChanged)
    Q_PROPERTY(bool canWindow READ canWindow NOTIFY connectedChanged)
    Q_PROPERTY(int numInputs READ numInputs NOTIFY connectedChanged)
    Q_PROPERTY(int numOutputs READ numOutputs NOTIFY connectedChanged)
    Q_PROPERTY(bool canSetFrameRate READ canSetFrameRate NOTIFY connectedChanged)
    Q_PROPERTY(bool canSetCustomFrameRate READ canSetCustomFrameRate NOTIFY connectedChanged)
    Q_PROPERTY(bool macroModeSupported READ macroModeSupported NOTIFY connectedChanged)
    Q_PROPERTY(bool macroModeEditable READ macroModeEditable NOTIFY dataModeIndexChanged)
    Q_PROPERTY(
        bool macroModeEnabled READ macroModeEnabled WRITE setMacroModeEnabled NOTIFY macroModeEnabledChanged)
    Q_PROPERTY(bool vbqAlignmentSupported READ vbqAlignmentSupported NOTIFY connectedChanged)
    Q_PROPERTY(double vbqAlignment READ vbqAlignment WRITE setVbqAlignment NOTIFY vbqAlignmentChanged)
    Q_PROPERTY(bool dualFovSupported READ dualFovSupported NOTIFY connectedChanged)
    Q_PROPERTY(EFOV fovState READ fovState WRITE setFovState NOTIFY fovStateChanged)

public:
    // The numbers are those of the controller interface's enumerations and pass unchanged.
    enum ESEQUENCING_MODE { SINGLE_PRESET = 0, SUPERFRAMING = 1, PRESET_SEQUENCING = 2 };
    Q_ENUM(ESEQUENCING_MODE)
    enum ENOISE_REDUCTION { NR_OFF = 0, NR_ON = 1, NR_HIGH = 2 };
    Q_ENUM(ENOISE_REDUCTION)
    enum EDATA_MODE { DM_IR = 0, DM_SCALED_IR = 1, DM_VISIBLE = 2, DM_SCREEN = 3, DM_GENERIC = 4 };
    Q_ENUM(EDATA_MODE)
    enum EFOV { FOV_WIDE = 0, FOV_TELE = 1 };
    Q_ENUM(EFOV)

    // The period of the dual field-of-view check.
    static constexpr int kLensCheckMs = 5000;

    // Holds one more reference on the controller and subscribes to its notices; runs OnConnected
    // when the controller is already connected.
    CorvathCameraModel(tyx::TSharedPtr<tyx::cam::ICorvathController> controller, QObject* parent);
    ~CorvathCameraModel() override;

    const tyx::TSharedPtr<tyx::cam::ICorvathController>& controller() const { return m_controller; }
    const QTimer& lensTimer() const { return m_timer; }

    QStringList windowSizeStrings() const;
    int windowSizeIndex() const;
    void setWindowSizeIndex(int index);
    bool isFactoryCalibrated() const;
    QStringList factoryCalibrationStrings() const;
    QRect window() const;
    ESEQUENCING_MODE sequencingMode() const;
    void setSequencingMode(ESEQUENCING_MODE mode);
    int activePreset() const;
    void setActivePreset(int preset);
    bool connected() const;
    QStringList noiseReductionStrings() const { return m_noiseReductionStrings; }
    bool noiseReductionSupported() const;
    bool showGraphicsSupported() const;
    bool focusNearFarSupported() const;
    bool focusPlusMinusSupported() const;
    bool focusAutoSupported() const;
    bool showGraphics() const;
    void setShowGraphics(bool shown);
    int noiseReductionIndex() const;
    void setNoiseReductionIndex(int index);
    QStringList dataModeStrings() const { return m_dataModeStrings; }
    int dataModeIndex() const;
    void setDataModeIndex(int index);
    bool autoNuc() const;
    void setAutoNuc(bool enabled);
    bool canWindow() const;
    int numInputs() const;
    int numOutputs() const;
    bool canSetFrameRate() const;
    bool canSetCustomFrameRate() const;
    bool macroModeSupported() const;
    bool macroModeEditable() const;
    bool macroModeEnabled() const;
    void setMacroModeEnabled(bool enabled);
    bool vbqAlignmentSupported() const;
    double vbqAlignment() const;
    void setVbqAlignment(double distance);
    bool dualFovSupported() const;
    EFOV fovState() const;
    void setFovState(EFOV state);

    Q_INVOKABLE void updateCorrection();
    Q_INVOKABLE void focusFar();
    Q_INVOKABLE void focusPlus();
    Q_INVOKABLE void focusMinus();
    Q_INVOKABLE void focusNear();
    Q_INVOKABLE void focusStop();
    Q_INVOKABLE void focusAuto();
    // The texts of the actions input num offers; the index of its current action among them (-1
    // when either read fails or the action is not offered); sets the action at index of that list.
    Q_INVOKABLE QStringList inputOptions(int num) const;
    Q_INVOKABLE int inputOptionIndex(int num) const;
    Q_INVOKABLE void setInputOptionIndex(int num, int index);
    Q_INVOKABLE QStringList outputOptions(int num) const;
    Q_INVOKABLE int outputOptionIndex(int num) const;
    Q_INVOKABLE void setOutputOptionIndex(int num, int index);
    // The model of preset 0; null for every other index.
    Q_INVOKABLE CorvathCameraPresetModel* ps(int index) const;
    Q_INVOKABLE QString safeConvertFloatToLocaleString(double num, uint precision) const;

    // Preset 0 has a correction, always.
    uchar hasNucMask() const override;

    // The display texts; empty for a value outside their tables.
    static QString NoiseReductionText(int value);
    static QString DataModeText(int value);
    static QString InputActionText(int value);
    static QString OutputSelectionText(int value);

public slots:
    // Emits every change signal, then rebuilds the noise-reduction and data-mode lists.
    void OnConnected();
    // Subscribed to the controller: may run on any thread; hands the notice to the model's thread.
    void OnValueChangedController(tyx::CString name);
    // Every kLensCheckMs: a lens switched at the camera changes the calibrations and the state.
    void OnTimeoutTimer();

signals:
    void windowSizeStringsChanged();
    void windowSizeIndexChanged();
    void isFactoryCalibratedChanged();
    void factoryCalibrationsChanged();
    void windowChanged();
    void sequencingModeChanged();
    void activePresetChanged();
    void connectedChanged();
    void showGraphicsChanged();
    void noiseReductionIndexChanged();
    void dataModeIndexChanged();
    void autoNucChanged();
    void macroModeEnabledChanged();
    void vbqAlignmentChanged();
    void fovStateChanged();
    void modelChanged();
    void serialChanged();

private:
    // The notice on the model's thread: the signal its name stands for.
    void HandleNotice(const tyx::CString& name);
    // A capability or flag the controller answers through a bool out-argument; false on failure.
    bool Flag(bool (tyx::cam::ICorvathController::*read)(bool&)) const;

    tyx::TSharedPtr<tyx::cam::ICorvathController> m_controller;
    // The subscription, kept to take it back.
    tyx::delegate<void(tyx::CString)> m_subscription;
    // Set first thing in the destructor: notices from then on are dropped.
    std::atomic<bool> m_closing{false};
    tyx::TArray<tyx::cam::ICorvathController::ENoiseReduction> m_noiseReductions;
    QStringList m_noiseReductionStrings;
    tyx::TArray<tyx::cam::IController::EDataMode> m_dataModes;
    QStringList m_dataModeStrings;
    CorvathCameraPresetModel* m_presetModel = nullptr;
    QTimer m_timer;
};

#pragma once
// SetupGeneralModel: the Setup tab's general panel: the sensor window (standard sizes and a custom
// window), the preset sequencing mode, the active preset, the presets sent over GigE and shown on
// the video output, the superframe rate and the factory calibrations. It owns, through the camera
// model, the four preset models (ps(0) to ps(3)).
//
// A settings model (SettingsModel) with two differences: it starts shown, and its reads leave
// `hasRefreshed` up once it is up, so the panel stays usable while it reads again. A read runs on
// the pool with a controller reference taken on the GUI thread and reads the four presets too;
// its record is applied whole, every value with its signal. Setters call the controller (the
// GigE preset: the SDK) on the GUI thread and keep what they asked for, whatever the camera
// answers; the next read shows what the camera holds.
#include "KdwCameraPresetModel.h"
#include "SettingsModel.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>

class SetupGeneralModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(ESEQUENCING_MODE sequencingMode READ sequencingMode WRITE setSequencingMode NOTIFY
                   sequencingModeChanged)
    Q_PROPERTY(int sequencingModeIndex READ sequencingModeIndex WRITE setSequencingModeIndex NOTIFY
                   sequencingModeChanged)
    Q_PROPERTY(
        QStringList sequencingModeStrings READ sequencingModeStrings NOTIFY sequencingModeStringsChanged)
    Q_PROPERTY(int activePreset READ activePreset WRITE setActivePreset NOTIFY activePresetChanged)
    Q_PROPERTY(int numPresets READ numPresets NOTIFY numPresetsChanged)
    Q_PROPERTY(int gigEPreset READ gigEPreset WRITE setGigEPreset NOTIFY gigEPresetChanged)
    Q_PROPERTY(int videoPreset READ videoPreset WRITE setVideoPreset NOTIFY videoPresetChanged)
    Q_PROPERTY(QStringList windowSizeStrings READ windowSizeStrings NOTIFY windowSizeStringsChanged)
    Q_PROPERTY(
        int windowSizeIndex READ windowSizeIndex WRITE setWindowSizeIndex NOTIFY windowSizeIndexChanged)
    Q_PROPERTY(bool isFactoryCalibrated READ isFactoryCalibrated NOTIFY isFactoryCalibratedChanged)
    Q_PROPERTY(QStringList factoryCalibrationStrings READ factoryCalibrationStrings NOTIFY
                   factoryCalibrationStringsChanged)
    Q_PROPERTY(QRect window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QSize windowMaxSize READ windowMaxSize NOTIFY windowMaxSizeChanged)
    Q_PROPERTY(QSize windowMinSize READ windowMinSize NOTIFY windowMinSizeChanged)
    Q_PROPERTY(QPoint windowIncrement READ windowIncrement NOTIFY windowIncrementChanged)
    Q_PROPERTY(bool canWindowCustom READ canWindowCustom NOTIFY canWindowCustomChanged)
    Q_PROPERTY(bool canWindowCustomOffset READ canWindowCustomOffset NOTIFY canWindowCustomOffsetChanged)
    Q_PROPERTY(bool selectedWindowSizeIsCustom READ selectedWindowSizeIsCustom NOTIFY
                   selectedWindowSizeIsCustomChanged)
    Q_PROPERTY(bool isLowCost READ isLowCost NOTIFY isLowCostChanged)
    Q_PROPERTY(double superframeRate READ superframeRate WRITE setSuperframeRate NOTIFY superframeRateChanged)
    Q_PROPERTY(QList<qreal> superframeRates READ superframeRates NOTIFY superframeRatesChanged)
    Q_PROPERTY(int superframeRateIndex READ superframeRateIndex WRITE setSuperframeRateIndex NOTIFY
                   superframeRateIndexChanged)

public:
    // The controller's sequencing modes (IController::ESequencingMode), value for value.
    enum ESEQUENCING_MODE { SINGLE_PRESET = 0, SUPERFRAMING = 1, PRESET_SEQUENCING = 2 };
    Q_ENUM(ESEQUENCING_MODE)

    // The presets a camera may have.
    static constexpr int kPresets = 4;

    // The panel's values as a read finds them, with the substitutes of failed calls (empty
    // lists, index -1, false, the null rectangle, 4 presets, GigE preset 4, active and video
    // preset 0).
    struct SetupGeneralValues {
        QStringList windowSizeStrings;
        QStringList factoryCalibrationStrings;
        QStringList sequencingModeStrings;
        int windowSizeIndex = -1;
        int sequencingModeIndex = -1;
        int superframeRateIndex = -1;
        bool canWindowCustom = false;
        bool canWindowCustomOffset = false;
        bool isLowCost = false;
        bool isFactoryCalibrated = false;
        QRect window;
        std::uint8_t numPresets = kPresets;
        std::uint8_t activePreset = 0;
        std::uint8_t gigEPreset = 4;
        std::uint8_t videoPreset = 0;
        QSize windowMinSize{0, 0};
        QSize windowMaxSize{0, 0};
        QPoint windowIncrement{0, 0};
        ESEQUENCING_MODE sequencingMode = SINGLE_PRESET;
        QList<ESEQUENCING_MODE> sequencingModes;
        double superframeRate = 0.0;
        QList<qreal> superframeRates;
    };
    // What a read found: the panel's values and the four presets' records.
    struct SetupGeneralResult : SetupGeneralValues {
        std::array<KdwCameraPresetModel::PresetFullRefreshResult, kPresets> presets;
    };

    // parent is the camera model, which also becomes the parent of the four preset models.
    explicit SetupGeneralModel(QObject* parent);
    ~SetupGeneralModel() override;

    // Dropped while a read runs; otherwise reads everything, the four presets included.
    void refresh() override;
    // The preset model of preset 0 to 3; null for any other index.
    Q_INVOKABLE KdwCameraPresetModel* ps(int index) const;
    // The partial read of the four preset models, in preset order.
    void partialRefreshAllPresets();

    ESEQUENCING_MODE sequencingMode() const { return m_values.sequencingMode; }
    int sequencingModeIndex() const { return m_values.sequencingModeIndex; }
    QStringList sequencingModeStrings() const { return m_values.sequencingModeStrings; }
    int activePreset() const { return m_values.activePreset; }
    int numPresets() const { return m_values.numPresets; }
    int gigEPreset() const { return m_values.gigEPreset; }
    int videoPreset() const { return m_values.videoPreset; }
    QStringList windowSizeStrings() const { return m_values.windowSizeStrings; }
    int windowSizeIndex() const { return m_values.windowSizeIndex; }
    bool isFactoryCalibrated() const { return m_values.isFactoryCalibrated; }
    QStringList factoryCalibrationStrings() const { return m_values.factoryCalibrationStrings; }
    QRect window() const { return m_values.window; }
    QSize windowMaxSize() const { return m_values.windowMaxSize; }
    QSize windowMinSize() const { return m_values.windowMinSize; }
    QPoint windowIncrement() const { return m_values.windowIncrement; }
    bool canWindowCustom() const { return m_values.canWindowCustom; }
    bool canWindowCustomOffset() const { return m_values.canWindowCustomOffset; }
    bool selectedWindowSizeIsCustom() const { return m_selectedWindowSizeIsCustom; }
    bool isLowCost() const { return m_values.isLowCost; }
    double superframeRate() const { return m_values.superframeRate; }
    QList<qreal> superframeRates() const { return m_values.superframeRates; }
    int superframeRateIndex() const { return m_values.superframeRateIndex; }

    // Tells the sync settings, whose trigger modes follow the sequencing mode.
    void setSequencingMode(ESEQUENCING_MODE mode);
    // An index outside the mode list changes nothing.
    void setSequencingModeIndex(int index);
    void setActivePreset(int preset);
    void setGigEPreset(int preset);
    void setVideoPreset(int preset);
    // Nothing while there are no window sizes; an index past the sizes is stored without asking
    // the controller. A standard size shows the window the camera then has; the custom entry keeps
    // the window. The presets' timing is read again.
    void setWindowSizeIndex(int index);
    // The window in sensor pixels, which makes the selection custom; the presets' timing is read
    // again.
    void setWindow(const QRect& window);
    // A rate of the list is selected by its index; any other is asked of the controller, which
    // snaps it.
    void setSuperframeRate(double hertz);
    // An index outside the rate list (-1 included) changes nothing.
    void setSuperframeRateIndex(int index);

    // The read, on any thread: it uses only the controller given. An empty controller gives the
    // substitutes.
    static SetupGeneralResult Read(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller);

signals:
    void windowSizeStringsChanged();
    void windowSizeIndexChanged();
    void factoryCalibrationStringsChanged();
    void isFactoryCalibratedChanged();
    void windowChanged();
    void selectedWindowSizeIsCustomChanged();
    void sequencingModeChanged();
    void activePresetChanged();
    void gigEPresetChanged();
    void videoPresetChanged();
    void superframeRateChanged();
    void superframeRatesChanged();
    void superframeRateIndexChanged();
    void sequencingModeStringsChanged();
    void numPresetsChanged();
    void windowMaxSizeChanged();
    void windowMinSizeChanged();
    void windowIncrementChanged();
    void canWindowCustomChanged();
    void canWindowCustomOffsetChanged();
    void isLowCostChanged();

private:
    void apply(const SetupGeneralResult& result);

    CPoolRead<SetupGeneralResult> m_read;
    // Children of the camera model.
    std::array<KdwCameraPresetModel*, kPresets> m_presets{};
    SetupGeneralValues m_values;
    bool m_selectedWindowSizeIsCustom = false;
};

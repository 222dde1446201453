#pragma once
// KdwCameraPresetModel: the settings of one preset (0 to 3) of the Setup tab's general panel: the
// active factory calibration, the integration time, the frame rate with its list of selectable
// rates, the subframe switch of superframing and the dwell count of preset sequencing.
//
// It talks to the camera only through the controller's per-preset operations, with a controller
// reference taken from its parent, the camera model, for every operation. Its two reads (the full
// one and the partial one an integration-time change starts) run on Qt's global pool through
// GetFullRefreshResult and GetPartialRefreshResult, which take the controller and the preset and
// touch no model; SetupGeneralModel runs the full reads of all four presets in its own read and
// hands each record to ApplyFullRefreshResult. Applying a record signals only real changes.
// Setters store the value first, then call the controller on the GUI thread, whatever it answers.
#include "PoolRead.h"

#include "tyx/cam/kdw/IKDWController.h"

#include <QList>
#include <QObject>

#include <cstdint>

class KdwCameraModel;

class KdwCameraPresetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeFactoryCalibrationIndex READ activeFactoryCalibrationIndex WRITE
                   setActiveFactoryCalibrationIndex NOTIFY activeFactoryCalibrationIndexChanged)
    Q_PROPERTY(bool factoryCalibrationLoaded READ factoryCalibrationLoaded NOTIFY
                   activeFactoryCalibrationIndexChanged)
    Q_PROPERTY(
        double integrationTime READ integrationTime WRITE setIntegrationTime NOTIFY integrationTimeChanged)
    Q_PROPERTY(double frameRate READ frameRate WRITE setFrameRate NOTIFY frameRateChanged)
    Q_PROPERTY(
        bool subframeEnabled READ subframeEnabled WRITE setSubframeEnabled NOTIFY subframeEnabledChanged)
    Q_PROPERTY(uint32_t dwellCount READ dwellCount WRITE setDwellCount NOTIFY dwellCountChanged)
    Q_PROPERTY(QList<qreal> frameRates READ frameRates NOTIFY frameRatesChanged)
    Q_PROPERTY(int frameRateIndex READ frameRateIndex WRITE setFrameRateIndex NOTIFY frameRateIndexChanged)

public:
    // What the full read of one preset found; a value whose call failed keeps its default.
    struct PresetFullRefreshResult {
        int frameRateIndex = -1;
        std::uint32_t dwellCount = 0;
        bool subframeEnabled = false;
        double integrationTime = 0.0; // milliseconds
        double frameRate = 0.0;       // Hz
        QList<qreal> frameRates;      // Hz, in the controller's order
        int activeFactoryCalibrationIndex = -1;
        bool factoryCalibrationLoaded = false;
    };
    // What the partial read (timing only) found.
    struct PresetPartialRefreshResult {
        int frameRateIndex = -1;
        double integrationTime = 0.0;
        double frameRate = 0.0;
        QList<qreal> frameRates;
    };

    // parent is the camera model, which owns the preset model (never the QML engine).
    KdwCameraPresetModel(QObject* parent, int preset);
    ~KdwCameraPresetModel() override;

    std::uint8_t preset() const { return m_preset; }
    int activeFactoryCalibrationIndex() const { return m_activeFactoryCalibrationIndex; }
    bool factoryCalibrationLoaded() const { return m_factoryCalibrationLoaded; }
    double integrationTime() const { return m_integrationTime; }
    double frameRate() const { return m_frameRate; }
    bool subframeEnabled() const { return m_subframeEnabled; }
    std::uint32_t dwellCount() const { return m_dwellCount; }
    QList<qreal> frameRates() const { return m_frameRates; }
    int frameRateIndex() const { return m_frameRateIndex; }

    // Index i of the general panel's factory-calibration list; its last entry ("No Factory
    // Calibration") goes to the controller unchanged and unloads the active calibration. Then the
    // camera model asks again which presets hold a NUC.
    void setActiveFactoryCalibrationIndex(int index);
    // Followed by a partial read, which shows the frame rate the controller fitted to the time.
    void setIntegrationTime(double milliseconds);
    // A rate of the list is selected by its index; any other is asked of the controller as it is.
    void setFrameRate(double hertz);
    void setSubframeEnabled(bool enabled);
    void setDwellCount(std::uint32_t count);
    // An index outside the rate list (-1 included) changes nothing.
    void setFrameRateIndex(int index);

    // The full read of this preset alone; dropped while the previous one runs.
    Q_INVOKABLE void refresh();
    // The read of the timing values alone; dropped while the previous one runs.
    void partialRefresh();

    // The reads, on any thread: they use only the controller and the preset given. An empty
    // controller leaves the record at its defaults.
    static void GetFullRefreshResult(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller,
                                     std::uint8_t preset, PresetFullRefreshResult& result);
    static void GetPartialRefreshResult(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller,
                                        std::uint8_t preset, PresetPartialRefreshResult& result);
    // Copy a record into the model on the GUI thread, each value with its signal only when it
    // changed.
    void ApplyFullRefreshResult(const PresetFullRefreshResult& result);
    void ApplyPartialRefreshResult(const PresetPartialRefreshResult& result);

signals:
    void activeFactoryCalibrationIndexChanged();
    void integrationTimeChanged();
    void frameRateChanged();
    void subframeEnabledChanged();
    void dwellCountChanged();
    void frameRatesChanged();
    void frameRateIndexChanged();

private:
    // The camera model: the first KdwCameraModel among the parents; null without one.
    KdwCameraModel* model() const;
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;
    // The values both records carry, applied in their order.
    void applyTiming(double integrationTime, double frameRate);
    void applyRates(const QList<qreal>& rates, int index);

    const std::uint8_t m_preset;
    CPoolRead<PresetFullRefreshResult> m_fullRead;
    CPoolRead<PresetPartialRefreshResult> m_partialRead;
    int m_activeFactoryCalibrationIndex = -1;
    int m_frameRateIndex = -1;
    bool m_factoryCalibrationLoaded = false;
    bool m_subframeEnabled = false;
    std::uint32_t m_dwellCount = 0;
    double m_integrationTime = 0.0;
    double m_frameRate = 0.0;
    QList<qreal> m_frameRates;
};

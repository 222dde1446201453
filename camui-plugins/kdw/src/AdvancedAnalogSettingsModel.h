#pragma once
// AdvancedAnalogSettingsModel: the detector's analog operating points as the Advanced tab's
// "Analog Settings" section shows them: the global analog offset voltage (volts), the detector
// bias (millivolts) and, on cameras that have it, the skimming voltage (volts) with its switch,
// each with the limits the camera reports.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle and a copy of
// the capability flag hasSkimming, taken on the GUI thread; a camera without skimming is asked
// neither its voltage nor its limits nor its switch. Each limits pair comes from one call and is
// kept whole when the call fails. The values are written at once and kept whatever the camera
// answers; the limits are not enforced here (the view's validators use them).
#include "SettingsModel.h"

#include "tyx/Array.h"

class AdvancedAnalogSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(float globalOffsetValue READ globalOffsetValue WRITE setGlobalOffsetValue NOTIFY
                   globalOffsetValueChanged)
    Q_PROPERTY(float globalOffsetLimitMin READ globalOffsetLimitMin NOTIFY globalOffsetLimitsChanged)
    Q_PROPERTY(float globalOffsetLimitMax READ globalOffsetLimitMax NOTIFY globalOffsetLimitsChanged)
    Q_PROPERTY(float detectorBiasValue READ detectorBiasValue WRITE setDetectorBiasValue NOTIFY
                   detectorBiasValueChanged)
    Q_PROPERTY(float detectorBiasLimitMin READ detectorBiasLimitMin NOTIFY detectorBiasLimitsChanged)
    Q_PROPERTY(float detectorBiasLimitMax READ detectorBiasLimitMax NOTIFY detectorBiasLimitsChanged)
    Q_PROPERTY(float skimmingValue READ skimmingValue WRITE setSkimmingValue NOTIFY skimmingValueChanged)
    Q_PROPERTY(float skimmingLimitMin READ skimmingLimitMin NOTIFY skimmingLimitsChanged)
    Q_PROPERTY(float skimmingLimitMax READ skimmingLimitMax NOTIFY skimmingLimitsChanged)
    Q_PROPERTY(
        bool skimmingEnabled READ skimmingEnabled WRITE setSkimmingEnabled NOTIFY skimmingEnabledChanged)

public:
    // What a read found; each value is present only when its call answered 0, a minimum and its
    // maximum together.
    struct AnalogSettingsResult {
        tyx::nullable<float> globalOffset;
        tyx::nullable<float> globalOffsetMin;
        tyx::nullable<float> globalOffsetMax;
        tyx::nullable<float> detectorBias;
        tyx::nullable<float> detectorBiasMin;
        tyx::nullable<float> detectorBiasMax;
        tyx::nullable<bool> skimmingEnabled;
        tyx::nullable<float> skimming;
        tyx::nullable<float> skimmingMin;
        tyx::nullable<float> skimmingMax;
    };

    explicit AdvancedAnalogSettingsModel(QObject* parent);
    ~AdvancedAnalogSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;

    float globalOffsetValue() const { return m_globalOffset; }
    float globalOffsetLimitMin() const { return m_globalOffsetMin; }
    float globalOffsetLimitMax() const { return m_globalOffsetMax; }
    float detectorBiasValue() const { return m_detectorBias; }
    float detectorBiasLimitMin() const { return m_detectorBiasMin; }
    float detectorBiasLimitMax() const { return m_detectorBiasMax; }
    float skimmingValue() const { return m_skimming; }
    float skimmingLimitMin() const { return m_skimmingMin; }
    float skimmingLimitMax() const { return m_skimmingMax; }
    bool skimmingEnabled() const { return m_skimmingEnabled; }

    // Written at once; kept and signalled whatever the SDK answers. An equal value sends nothing.
    void setGlobalOffsetValue(float volts);
    void setDetectorBiasValue(float millivolts);
    void setSkimmingValue(float volts);
    void setSkimmingEnabled(bool enabled);

    // The read, on any thread: it uses only the handle and the flag given.
    static AnalogSettingsResult Read(void* handle, bool hasSkimming);

signals:
    void globalOffsetValueChanged();
    void globalOffsetLimitsChanged();
    void detectorBiasValueChanged();
    void detectorBiasLimitsChanged();
    void skimmingValueChanged();
    void skimmingLimitsChanged();
    void skimmingEnabledChanged();

private:
    void apply(const AnalogSettingsResult& result);

    CPoolRead<AnalogSettingsResult> m_read;
    float m_globalOffset = 0.0f;
    float m_globalOffsetMin = 0.0f;
    float m_globalOffsetMax = 0.0f;
    float m_detectorBias = 0.0f;
    float m_detectorBiasMin = 0.0f;
    float m_detectorBiasMax = 0.0f;
    float m_skimming = 0.0f;
    float m_skimmingMin = 0.0f;
    float m_skimmingMax = 0.0f;
    bool m_skimmingEnabled = false;
};

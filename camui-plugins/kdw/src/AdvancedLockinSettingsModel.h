#pragma once
// AdvancedLockinSettingsModel: the lock-in amplifier of cameras that have one, as the Advanced
// tab's "Lockin Settings" section shows it: the input coupling (0 AC, 1 DC), the estimated input
// frequency (hertz), the digital (alpha) filter and the sample frequency (hertz), from which the
// texts of the filter choices are made: row 0 "Off", then for each filter code k from 1 to 7 the
// filter's frequency when the sample rate is known, else its fraction "1/2" to "1/128".
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle; the model asks
// no capability (the view shows the section only on cameras with a lock-in). The coupling is
// written at once and kept whatever the camera answers; the filter and the frequency are written
// at once and then read back, so the view shows what the camera took.
#include "SettingsModel.h"

#include "tyx/Array.h"

#include <QStringList>

#include <cstdint>

class AdvancedLockinSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedCouplingIndex READ selectedCouplingIndex WRITE setSelectedCouplingIndex NOTIFY
                   selectedCouplingIndexChanged)
    Q_PROPERTY(int selectedDigitalFilterIndex READ selectedDigitalFilterIndex WRITE
                   setSelectedDigitalFilterIndex NOTIFY selectedDigitalFilterIndexChanged)
    Q_PROPERTY(QStringList digitalFilterList READ digitalFilterList NOTIFY sampleRateChanged)
    Q_PROPERTY(float estInputFrequency READ estInputFrequency WRITE setEstInputFrequency NOTIFY
                   estInputFrequencyChanged)
    Q_PROPERTY(float sampleRate READ sampleRate NOTIFY sampleRateChanged)
    Q_PROPERTY(bool sampleRateIsSet READ sampleRateIsSet NOTIFY sampleRateChanged)

public:
    // What a read found; each value is present only when its call answered 0.
    struct LockinSettingsResult {
        tyx::nullable<std::uint8_t> coupling;
        tyx::nullable<std::uint8_t> alphaFilter;
        tyx::nullable<float> estInputFrequency;
        tyx::nullable<float> sampleFrequency;
    };

    // Frequencies closer than this to the held one (hertz) are not written.
    static constexpr float kFrequencyTolerance = 0.001f;

    explicit AdvancedLockinSettingsModel(QObject* parent);
    ~AdvancedLockinSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;

    int selectedCouplingIndex() const { return m_coupling; }
    int selectedDigitalFilterIndex() const { return m_filter; }
    QStringList digitalFilterList() const { return m_filterTexts; }
    float estInputFrequency() const { return m_estInputFrequency; }
    float sampleRate() const { return m_sampleRate; }
    bool sampleRateIsSet() const { return m_sampleRateIsSet; }

    // Written at once; kept whatever the SDK answers.
    void setSelectedCouplingIndex(int index);
    // Written at once; the property becomes the code the camera reports afterwards (0 when that
    // read fails).
    void setSelectedDigitalFilterIndex(int code);
    // Written at once unless within kFrequencyTolerance of the held value; the property becomes
    // what the camera reports afterwards (unchanged when that read fails).
    void setEstInputFrequency(float hertz);

    // The read, on any thread: it uses only the handle.
    static LockinSettingsResult Read(void* handle);

signals:
    void selectedCouplingIndexChanged();
    void selectedDigitalFilterIndexChanged();
    void estInputFrequencyChanged();
    void sampleRateChanged();

private:
    void apply(const LockinSettingsResult& result);
    void buildFilterTexts();

    CPoolRead<LockinSettingsResult> m_read;
    int m_coupling = 0;
    int m_filter = 0;
    float m_estInputFrequency = 0.0f;
    float m_sampleRate = 0.0f;
    bool m_sampleRateIsSet = false;
    QStringList m_filterTexts;
};

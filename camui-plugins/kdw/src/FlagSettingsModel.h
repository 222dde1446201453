#pragma once
// FlagSettingsModel: the camera's flag (the plate a motor moves in front of the sensor for
// corrections or stows outside the view) and the flag cooler: the flag's state, the cooler's
// switch, the flag's temperature (polled once a second while the panel is shown) and the desired
// temperature, applied on demand.
//
// A settings model (SettingsModel). The full read runs on the pool with the SDK handle and the
// capability flags hasFlag and hasFlagCooler taken on the GUI thread; a camera without a flag is
// not asked anything. The poll asks for the flag temperature only, and a tick is skipped while
// the previous poll still runs, so a slow camera never piles SDK calls on the global pool. The
// flag state and the cooler switch are written at once; the switch is kept only when the camera
// took it. The desired temperature is written by applyDesiredFlagTemperature alone, which tells
// through desiredSetWasValid whether the camera accepted it.
#include "SettingsModel.h"

#include "tyx/Array.h"

class FlagSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedFlagStateIndex READ selectedFlagStateIndex WRITE setSelectedFlagStateIndex NOTIFY
                   selectedFlagStateIndexChanged)
    Q_PROPERTY(bool coolerEnabled READ coolerEnabled WRITE setCoolerEnabled NOTIFY coolerEnabledChanged)
    Q_PROPERTY(float currentFlagTemperature READ currentFlagTemperature WRITE setCurrentFlagTemperature NOTIFY
                   currentFlagTemperatureChanged)
    Q_PROPERTY(float desiredFlagTemperature READ desiredFlagTemperature WRITE setDesiredFlagTemperature NOTIFY
                   desiredFlagTemperatureChanged)
    Q_PROPERTY(bool desiredSetWasValid READ desiredSetWasValid WRITE setDesiredSetWasValid NOTIFY
                   desiredSetWasValidChanged)

public:
    // What a full read found; an absent value is stored as 0 (false for the switch).
    struct FlagSettingsWatcherResult {
        tyx::nullable<int> selectedFlagStateIndex;
        tyx::nullable<bool> coolerEnabled;
        tyx::nullable<float> currentFlagTemperature; // °C
        tyx::nullable<float> desiredFlagTemperature; // °C
    };
    // What a poll found: the flag temperature in °C, valid when the SDK answered 0.
    struct TemperatureUpdateResult {
        float temperature = 0.0f;
        bool valid = false;
    };

    // The poll's period.
    static constexpr int kPollIntervalMs = 1000;

    explicit FlagSettingsModel(QObject* parent);
    ~FlagSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes desiredFlagTemperature; desiredSetWasValid tells whether the camera took it.
    Q_INVOKABLE void applyDesiredFlagTemperature();

    int selectedFlagStateIndex() const { return m_selectedFlagStateIndex; }
    bool coolerEnabled() const { return m_coolerEnabled; }
    float currentFlagTemperature() const { return m_currentFlagTemperature; }
    float desiredFlagTemperature() const { return m_desiredFlagTemperature; }
    bool desiredSetWasValid() const { return m_desiredSetWasValid; }

    // 0 stows the flag, 1 moves it into the view; written at once, kept whatever the SDK answers.
    void setSelectedFlagStateIndex(int index);
    // Written at once and kept only when the camera took it.
    void setCoolerEnabled(bool enabled);
    // These three store and signal; they send nothing to the camera.
    void setCurrentFlagTemperature(float celsius);
    void setDesiredFlagTemperature(float celsius);
    void setDesiredSetWasValid(bool valid);

    // Starts (the first poll one period later) or stops the temperature poll; the Setup tab model
    // stops it while the tab is hidden and starts it again when shown. Showing and hiding the panel
    // does the same.
    void setPolling(bool on);
    bool polling() const { return m_poll.running(); }

    // The full read, on any thread: it uses only the handle and the flags given.
    static FlagSettingsWatcherResult Read(void* handle, bool hasFlag, bool hasFlagCooler);
    // The poll, on any thread.
    static TemperatureUpdateResult Poll(void* handle);

signals:
    void selectedFlagStateIndexChanged();
    void coolerEnabledChanged();
    void currentFlagTemperatureChanged();
    void desiredFlagTemperatureChanged();
    void desiredSetWasValidChanged();

protected:
    void visibleSet(bool visible) override;

private:
    void apply(const FlagSettingsWatcherResult& result);

    CPoolRead<FlagSettingsWatcherResult> m_read;
    CPoll<TemperatureUpdateResult> m_poll;
    int m_selectedFlagStateIndex = 0;
    bool m_coolerEnabled = false;
    float m_currentFlagTemperature = 0.0f;
    float m_desiredFlagTemperature = 0.0f;
    bool m_desiredSetWasValid = true;
};

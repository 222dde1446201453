#pragma once
// MfgMiscSettingsModel: the manufacturing tab's miscellaneous settings: the DDE threshold of the
// video AGC and the FPA clock phase shift.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle; a value whose
// read fails keeps its value without a signal. The setters only hold the user's values;
// applySettings writes the threshold, then the phase shift, without reading back.
#include "SettingsModel.h"

#include <cstdint>

class MfgMiscSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int ddeThreshold READ ddeThreshold WRITE setDdeThreshold NOTIFY ddeThresholdChanged)
    Q_PROPERTY(int fpaClockPhaseShift READ fpaClockPhaseShift WRITE setFpaClockPhaseShift NOTIFY
                   fpaClockPhaseShiftChanged)

public:
    struct MfgMiscSettingsResult {
        tyx::nullable<std::uint16_t> ddeThreshold;
        tyx::nullable<std::uint32_t> clockPhaseShift;
    };

    explicit MfgMiscSettingsModel(QObject* parent);
    ~MfgMiscSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes the DDE threshold (cut to 16 bits), then the clock phase shift.
    Q_INVOKABLE void applySettings();

    // The read, on any thread: it uses only the handle.
    static MfgMiscSettingsResult Read(void* handle);

    int ddeThreshold() const { return m_ddeThreshold; }
    int fpaClockPhaseShift() const { return m_clockPhaseShift; }
    // Held until applySettings; nothing is sent.
    void setDdeThreshold(int threshold);
    void setFpaClockPhaseShift(int shift);

signals:
    void ddeThresholdChanged();
    void fpaClockPhaseShiftChanged();

private:
    void apply(const MfgMiscSettingsResult& result);

    CPoolRead<MfgMiscSettingsResult> m_read;
    int m_ddeThreshold = 0;
    int m_clockPhaseShift = 0;
};

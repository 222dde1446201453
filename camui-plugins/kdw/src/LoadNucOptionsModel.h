#pragma once
// LoadNucOptions, the choice of which of the settings recorded in a NUC file a NUC load applies
// besides the correction table, and LoadNucOptionsModel, which holds it for the views with a
// backup copy so that a dialog can be cancelled. The options live as long as the camera model and
// are stored nowhere.
#include <QObject>

// The fields in their order, with their initial values. loadSettings is the master switch: while
// it is false a load applies the table alone, whatever the other fields say.
#define TYX_KDW_LOAD_NUC_OPTIONS(X)                                                                          \
    X(loadSettings, LoadSettings, false)                                                                     \
    X(useIntTime, UseIntTime, true)                                                                          \
    X(useWindowSize, UseWindowSize, true)                                                                    \
    X(useInvertRevert, UseInvertRevert, true)                                                                \
    X(useFrameRate, UseFrameRate, false)                                                                     \
    X(useFilter, UseFilter, false)                                                                           \
    X(useFrameSyncMode, UseFrameSyncMode, false)                                                             \
    X(useDigitalGainOffset, UseDigitalGainOffset, true)                                                      \
    X(useAnalogOffset, UseAnalogOffset, false)                                                               \
    X(useDetectorBias, UseDetectorBias, false)                                                               \
    X(useFPAGainLevel, UseFPAGainLevel, false)                                                               \
    X(useSkimming, UseSkimming, false)                                                                       \
    X(useColor, UseColor, true)

struct LoadNucOptions {
#define TYX_KDW_LOAD_NUC_OPTION_FIELD(name, Name, initial) bool name = initial;
    TYX_KDW_LOAD_NUC_OPTIONS(TYX_KDW_LOAD_NUC_OPTION_FIELD)
#undef TYX_KDW_LOAD_NUC_OPTION_FIELD
};

#define TYX_KDW_LOAD_NUC_OPTION_PROPERTY(name, Name, initial)                                                \
    Q_PROPERTY(bool name READ name WRITE set##Name NOTIFY name##Changed)
#define TYX_KDW_LOAD_NUC_OPTION_ACCESS(name, Name, initial)                                                  \
    bool name() const {                                                                                      \
        return m_options.name;                                                                               \
    }                                                                                                        \
    void set##Name(bool value) {                                                                             \
        store(&LoadNucOptions::name, value, &LoadNucOptionsModel::name##Changed);                            \
    }
#define TYX_KDW_LOAD_NUC_OPTION_SIGNAL(name, Name, initial) void name##Changed();

class LoadNucOptionsModel : public QObject {
    Q_OBJECT
    TYX_KDW_LOAD_NUC_OPTIONS(TYX_KDW_LOAD_NUC_OPTION_PROPERTY)

public:
    explicit LoadNucOptionsModel(QObject* parent) : QObject(parent) {}

    // A copy of the current options: a load works on the copy it took when it started.
    LoadNucOptions options() const { return m_options; }
    // Copies the current options to the backup.
    Q_INVOKABLE void save() { m_backup = m_options; }
    // Copies the backup to the current options field by field, each field signalling when it
    // changes.
    Q_INVOKABLE void restore();

    TYX_KDW_LOAD_NUC_OPTIONS(TYX_KDW_LOAD_NUC_OPTION_ACCESS)

signals:
    TYX_KDW_LOAD_NUC_OPTIONS(TYX_KDW_LOAD_NUC_OPTION_SIGNAL)

private:
    // Stores value in field and emits changed only when it differs.
    void store(bool LoadNucOptions::*field, bool value, void (LoadNucOptionsModel::*changed)()) {
        if (m_options.*field == value)
            return;
        m_options.*field = value;
        emit(this->*changed)();
    }

    LoadNucOptions m_options;
    LoadNucOptions m_backup;
};

inline void LoadNucOptionsModel::restore() {
#define TYX_KDW_LOAD_NUC_OPTION_RESTORE(name, Name, initial) set##Name(m_backup.name);
    TYX_KDW_LOAD_NUC_OPTIONS(TYX_KDW_LOAD_NUC_OPTION_RESTORE)
#undef TYX_KDW_LOAD_NUC_OPTION_RESTORE
}

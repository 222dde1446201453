#pragma once
// UserCalibrationNucModel, the NUC slot of one camera preset in the calibration editor. The
// slot's flags and file live in the calibration model, which makes the eight slots at
// construction and never removes them; the slot model changes them and announces the change.
// Loading, unloading and saving are the calibration model's, for the slot's preset. GUI thread
// only.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationNucModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int preset READ preset CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    UserCalibrationNucModel(int preset, UserCalibrationModel* parent);

    int preset() const { return m_preset; }
    bool loaded() const;
    bool available() const;
    // Clearing the flag also discards the slot's NUC file.
    void setLoaded(bool value);
    void setAvailable(bool value);

    Q_INVOKABLE bool load(const QString& url);
    Q_INVOKABLE void unload();
    Q_INVOKABLE bool saveAs(const QString& url);

signals:
    void loadedChanged();
    void availableChanged();

private:
    UserCalibrationModel* Model() const;

    int m_preset;
};

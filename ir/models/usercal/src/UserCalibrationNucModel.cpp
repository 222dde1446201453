/*
 * Presents one NUC slot to the views. The object itself holds only the preset number, while the
 * flags and files sit in the parent model's arrays under that index. Loading and unloading are
 * forwarded to the model, which comes back through setLoaded so that the change is signalled here.
 */
#include "tyxir/usercal/UserCalibrationNucModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"

UserCalibrationNucModel::UserCalibrationNucModel(int preset, UserCalibrationModel* parent)
    : QObject(parent), m_preset(preset) {}

UserCalibrationModel* UserCalibrationNucModel::Model() const {
    return static_cast<UserCalibrationModel*>(parent());
}

bool UserCalibrationNucModel::loaded() const {
    return Model()->nucLoaded(m_preset);
}

bool UserCalibrationNucModel::available() const {
    return Model()->nucAvailable(m_preset);
}

void UserCalibrationNucModel::setLoaded(bool value) {
    if (Model()->m_nucLoaded[m_preset] == value)
        return;
    Model()->m_nucLoaded[m_preset] = value;
    // The file is discarded before the signal, so a listener finds the slot already empty.
    if (!value)
        Model()->m_nucFiles[m_preset].Destroy();
    emit loadedChanged();
}

void UserCalibrationNucModel::setAvailable(bool value) {
    if (Model()->m_nucAvailable[m_preset] == value)
        return;
    Model()->m_nucAvailable[m_preset] = value;
    emit availableChanged();
}

bool UserCalibrationNucModel::load(const QString& url) {
    return Model()->loadNuc(m_preset, url);
}

void UserCalibrationNucModel::unload() {
    Model()->unloadNuc(m_preset);
}

bool UserCalibrationNucModel::saveAs(const QString& url) {
    return Model()->saveNucAs(m_preset, url);
}

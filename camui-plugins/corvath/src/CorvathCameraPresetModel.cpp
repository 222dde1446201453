// The values of one preset of a Corvath camera, through the camera model's controller.
#include "CorvathCameraPresetModel.h"

#include "CorvathCameraModel.h"

namespace {

using tyx::cam::IController;

template <class T, class Read> T ReadOr(const CorvathCameraModel* model, T fallback, Read read) {
    const auto& controller = model->controller();
    T value = fallback;
    return controller && read(*controller, value) ? value : fallback;
}

} // namespace

CorvathCameraPresetModel::CorvathCameraPresetModel(std::uint8_t preset, CorvathCameraModel* parent)
    : QObject(parent), m_model(parent), m_preset(preset) {}

int CorvathCameraPresetModel::activeFactoryCalibrationIndex() const {
    const auto& controller = m_model->controller();
    tyx::TArray<IController::SFactoryCalibration> calibrations;
    int index = -1;
    if (!controller || !controller->GetFactoryCalibrations(calibrations) ||
        !controller->GetActiveFactoryCalibration(m_preset, index))
        return -1;
    // None active: one past the last entry, which the view shows as no selection.
    return index == -1 ? int(calibrations.size()) : index;
}

void CorvathCameraPresetModel::setActiveFactoryCalibrationIndex(int index) {
    if (const auto& controller = m_model->controller())
        controller->SetActiveFactoryCalibration(m_preset, index, true);
}

bool CorvathCameraPresetModel::factoryCalibrationLoaded() const {
    return ReadOr(m_model, -1, [this](IController& c, int& index) {
               return c.GetActiveFactoryCalibration(m_preset, index);
           }) != -1;
}

double CorvathCameraPresetModel::integrationTime() const {
    return ReadOr(m_model, 0.0,
                  [this](IController& c, double& time) { return c.GetIntegrationTime(m_preset, time); });
}

void CorvathCameraPresetModel::setIntegrationTime(double time) {
    if (const auto& controller = m_model->controller())
        controller->SetIntegrationTime(m_preset, time, true);
}

double CorvathCameraPresetModel::frameRate() const {
    return ReadOr(m_model, 0.0,
                  [this](IController& c, double& rate) { return c.GetFrameRate(m_preset, rate); });
}

void CorvathCameraPresetModel::setFrameRate(double rate) {
    if (const auto& controller = m_model->controller())
        controller->SetFrameRate(m_preset, rate, true);
}

bool CorvathCameraPresetModel::subframeEnabled() const {
    return ReadOr(m_model, false,
                  [this](IController& c, bool& enabled) { return c.GetSubframeEnabled(m_preset, enabled); });
}

void CorvathCameraPresetModel::setSubframeEnabled(bool enabled) {
    if (const auto& controller = m_model->controller())
        controller->SetSubframeEnabled(m_preset, enabled);
}

uint32_t CorvathCameraPresetModel::dwellCount() const {
    return ReadOr(m_model, std::uint32_t(0),
                  [this](IController& c, std::uint32_t& count) { return c.GetDwellCount(m_preset, count); });
}

void CorvathCameraPresetModel::setDwellCount(uint32_t count) {
    if (const auto& controller = m_model->controller())
        controller->SetDwellCount(m_preset, count);
}

QList<double> CorvathCameraPresetModel::frameRates() const {
    QList<double> list;
    tyx::TArray<double> rates;
    const auto& controller = m_model->controller();
    if (controller && controller->GetFrameRates(m_preset, rates)) {
        for (double rate : rates)
            list.append(rate);
    }
    return list;
}

int CorvathCameraPresetModel::frameRateIndex() const {
    return ReadOr(m_model, -1,
                  [this](IController& c, int& index) { return c.GetFrameRateIndex(m_preset, index); });
}

void CorvathCameraPresetModel::setFrameRateIndex(int index) {
    if (const auto& controller = m_model->controller())
        controller->SetFrameRateIndex(m_preset, index);
}

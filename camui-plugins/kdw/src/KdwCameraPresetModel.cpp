// The settings of one preset: its reads through the controller, their application and the
// setters.
#include "KdwCameraPresetModel.h"

#include "KdwCameraModel.h"

#include "tyx/Array.h"

#include <QJSEngine>

#include <bit>
#include <cmath>

namespace {

using IKDWController = tyx::cam::IKDWController;

// Doubles differ when they compare unequal or when either is not a number.
bool Differs(double a, double b) {
    return a != b || std::isnan(a) || std::isnan(b);
}

// Rate lists are compared as raw 64-bit values, so that a NaN in the same place is no change.
bool SameRates(const QList<qreal>& a, const QList<qreal>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::bit_cast<quint64>(double(a[i])) != std::bit_cast<quint64>(double(b[i])))
            return false;
    }
    return true;
}

QList<qreal> RatesOf(const tyx::TArray<double>& rates) {
    QList<qreal> list;
    list.reserve(qsizetype(rates.size()));
    for (double rate : rates)
        list.append(rate);
    return list;
}

// What both reads take first: integration time, then frame rate.
template <class Record> void ReadTiming(IKDWController& controller, std::uint8_t preset, Record& result) {
    controller.GetIntegrationTime(preset, result.integrationTime);
    controller.GetFrameRate(preset, result.frameRate);
}

// Then the selectable rates and the selected one's index.
template <class Record> void ReadRates(IKDWController& controller, std::uint8_t preset, Record& result) {
    tyx::TArray<double> rates;
    controller.GetFrameRates(preset, rates);
    result.frameRates = RatesOf(rates);
    controller.GetFrameRateIndex(preset, result.frameRateIndex);
}

} // namespace

KdwCameraPresetModel::KdwCameraPresetModel(QObject* parent, int preset)
    : QObject(parent), m_preset(std::uint8_t(preset)) {
    // Handed to QML through SetupGeneralModel::ps; the camera model owns it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

KdwCameraPresetModel::~KdwCameraPresetModel() = default;

KdwCameraModel* KdwCameraPresetModel::model() const {
    return FindKdwCameraModel(this);
}

tyx::TSharedPtr<IKDWController> KdwCameraPresetModel::controller() const {
    const KdwCameraModel* camera = model();
    return camera ? camera->controller() : tyx::TSharedPtr<IKDWController>();
}

void KdwCameraPresetModel::GetFullRefreshResult(const tyx::TSharedPtr<IKDWController>& controller,
                                                std::uint8_t preset, PresetFullRefreshResult& result) {
    result = PresetFullRefreshResult{};
    if (!controller)
        return;
    ReadTiming(*controller, preset, result);
    controller->GetSubframeEnabled(preset, result.subframeEnabled);
    controller->GetDwellCount(preset, result.dwellCount);
    ReadRates(*controller, preset, result);
    tyx::TArray<tyx::cam::IController::SFactoryCalibration> calibrations;
    if (!controller->GetFactoryCalibrations(calibrations))
        return;
    int index = -1;
    controller->GetActiveFactoryCalibration(preset, index);
    const int count = int(calibrations.size());
    if (index >= 0) {
        result.factoryCalibrationLoaded = index < count;
    } else if (index == -1) {
        // No calibration active: the general panel's last entry, "No Factory Calibration".
        index = count;
    }
    result.activeFactoryCalibrationIndex = index;
}

void KdwCameraPresetModel::GetPartialRefreshResult(const tyx::TSharedPtr<IKDWController>& controller,
                                                   std::uint8_t preset, PresetPartialRefreshResult& result) {
    result = PresetPartialRefreshResult{};
    if (!controller)
        return;
    ReadTiming(*controller, preset, result);
    ReadRates(*controller, preset, result);
}

void KdwCameraPresetModel::applyTiming(double integrationTime, double frameRate) {
    if (Differs(integrationTime, m_integrationTime)) {
        m_integrationTime = integrationTime;
        emit integrationTimeChanged();
    }
    if (Differs(frameRate, m_frameRate)) {
        m_frameRate = frameRate;
        emit frameRateChanged();
    }
}

void KdwCameraPresetModel::applyRates(const QList<qreal>& rates, int index) {
    if (!SameRates(rates, m_frameRates)) {
        m_frameRates = rates;
        emit frameRatesChanged();
    }
    if (index != m_frameRateIndex) {
        m_frameRateIndex = index;
        emit frameRateIndexChanged();
    }
}

void KdwCameraPresetModel::ApplyFullRefreshResult(const PresetFullRefreshResult& result) {
    applyTiming(result.integrationTime, result.frameRate);
    if (result.subframeEnabled != m_subframeEnabled) {
        m_subframeEnabled = result.subframeEnabled;
        emit subframeEnabledChanged();
    }
    if (result.dwellCount != m_dwellCount) {
        m_dwellCount = result.dwellCount;
        emit dwellCountChanged();
    }
    applyRates(result.frameRates, result.frameRateIndex);
    if (result.activeFactoryCalibrationIndex != m_activeFactoryCalibrationIndex ||
        result.factoryCalibrationLoaded != m_factoryCalibrationLoaded) {
        m_activeFactoryCalibrationIndex = result.activeFactoryCalibrationIndex;
        m_factoryCalibrationLoaded = result.factoryCalibrationLoaded;
        emit activeFactoryCalibrationIndexChanged();
    }
}

void KdwCameraPresetModel::ApplyPartialRefreshResult(const PresetPartialRefreshResult& result) {
    applyTiming(result.integrationTime, result.frameRate);
    applyRates(result.frameRates, result.frameRateIndex);
}

void KdwCameraPresetModel::refresh() {
    if (m_fullRead.running())
        return;
    m_fullRead.start(
        // The controller reference goes as the read returns, before its record is reported.
        [controller = controller(), preset = m_preset]() mutable {
            const tyx::TSharedPtr<IKDWController> held = std::move(controller);
            PresetFullRefreshResult result;
            GetFullRefreshResult(held, preset, result);
            return result;
        },
        [this](const PresetFullRefreshResult& result) { ApplyFullRefreshResult(result); });
}

void KdwCameraPresetModel::partialRefresh() {
    if (m_partialRead.running())
        return;
    m_partialRead.start(
        // The controller reference goes as the read returns, before its record is reported.
        [controller = controller(), preset = m_preset]() mutable {
            const tyx::TSharedPtr<IKDWController> held = std::move(controller);
            PresetPartialRefreshResult result;
            GetPartialRefreshResult(held, preset, result);
            return result;
        },
        [this](const PresetPartialRefreshResult& result) { ApplyPartialRefreshResult(result); });
}

void KdwCameraPresetModel::setActiveFactoryCalibrationIndex(int index) {
    if (index == m_activeFactoryCalibrationIndex)
        return;
    m_activeFactoryCalibrationIndex = index;
    KdwCameraModel* camera = model();
    // Only the entries before the last, "No Factory Calibration", are calibrations.
    const qsizetype entries = camera ? camera->setupGeneralModel()->factoryCalibrationStrings().size() : 0;
    m_factoryCalibrationLoaded = index >= 0 && index < entries - 1;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetActiveFactoryCalibration(m_preset, index, true);
    if (camera)
        camera->updateHasNucMask();
    emit activeFactoryCalibrationIndexChanged();
}

void KdwCameraPresetModel::setIntegrationTime(double milliseconds) {
    if (milliseconds == m_integrationTime)
        return;
    m_integrationTime = milliseconds;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetIntegrationTime(m_preset, milliseconds, true);
    emit integrationTimeChanged();
    // The controller may have fitted the frame rate to the new time.
    partialRefresh();
}

void KdwCameraPresetModel::setFrameRate(double hertz) {
    if (hertz == m_frameRate)
        return;
    m_frameRate = hertz;
    m_frameRateIndex = int(m_frameRates.indexOf(hertz));
    if (const tyx::TSharedPtr<IKDWController> kdw = controller()) {
        if (m_frameRateIndex >= 0)
            kdw->SetFrameRateIndex(m_preset, m_frameRateIndex);
        else
            kdw->SetFrameRate(m_preset, hertz, true);
    }
    emit frameRateIndexChanged();
    emit frameRateChanged();
}

void KdwCameraPresetModel::setFrameRateIndex(int index) {
    // The view may ask for an entry of a list that is empty (after a failed read) or shorter.
    if (index == m_frameRateIndex || index < 0 || index >= m_frameRates.size())
        return;
    m_frameRateIndex = index;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetFrameRateIndex(m_preset, index);
    emit frameRateIndexChanged();
    m_frameRate = m_frameRates[index];
    emit frameRateChanged();
}

void KdwCameraPresetModel::setSubframeEnabled(bool enabled) {
    if (enabled == m_subframeEnabled)
        return;
    m_subframeEnabled = enabled;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetSubframeEnabled(m_preset, enabled);
    emit subframeEnabledChanged();
}

void KdwCameraPresetModel::setDwellCount(std::uint32_t count) {
    if (count == m_dwellCount)
        return;
    m_dwellCount = count;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetDwellCount(m_preset, count);
    emit dwellCountChanged();
}

// One named voltage of the camera and its confirmed write.
#include "VoltageItemModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"

#include <cmath>

VoltageItemModel::VoltageItemModel(KdwCameraModel* cameraModel, QString sdkName, QString displayName,
                                   float volts, bool editable, double minVolts, double maxVolts,
                                   QObject* parent)
    : QObject(parent), m_cameraModel(cameraModel), m_sdkName(std::move(sdkName)),
      m_displayName(std::move(displayName)), m_volts(volts), m_editable(editable), m_minVolts(minVolts),
      m_maxVolts(maxVolts) {}

VoltageItemModel::~VoltageItemModel() = default;

double VoltageItemModel::RoundToMillivolts(double volts) {
    // std::round takes halves away from zero, for negative values too.
    return std::round(volts * 1000.0) / 1000.0;
}

void VoltageItemModel::setVolts(float volts) {
    if (!m_editable || volts == m_volts)
        return;
    // The limits are shown and kept in millivolts, so the value is compared the same way: the
    // lowest value shown is accepted although as a float it may lie a hair below it. A NaN fails
    // both comparisons and is refused.
    const double shown = RoundToMillivolts(double(volts));
    const bool inLimits = shown >= m_minVolts && shown <= m_maxVolts;
    if (inLimits) {
        const QByteArray name = m_sdkName.toUtf8();
        if (kdwSetVoltage(SdkHandleOf(m_cameraModel.data()), name.constData(), volts) == 0)
            m_volts = volts;
    }
    emit voltsChanged();
}

#pragma once
// CameraCapabilitiesModel, the QML copy of what the connected Kdw camera offers: 34 flags and
// the number of FPA gain levels, which the tab views use to show or hide panels and controls and
// some tab models consult before they read or write. The values are copied from the capability
// record that the controller filled when it connected (tyx::cam::CameraCapabilities); copying
// asks the camera nothing. Everything reads false (0 gain levels) until the first configure().
//
// One rule is the view's own: the Status and Video tabs show one temperature for the chassis or
// the inside of the camera, so a camera with a chassis temperature keeps hasInternalTemperature
// as it was (false unless an earlier configuration set it).
#include "tyx/cam/kdw/CameraCapabilities.h"

#include <QObject>

class CameraCapabilitiesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasFrontPanelTemperature READ hasFrontPanelTemperature NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasAirGapTemperature READ hasAirGapTemperature NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasInternalTemperature READ hasInternalTemperature NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasChassisTemperature READ hasChassisTemperature NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFPAGain READ hasFPAGain NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(int numFPAGainLevels READ numFPAGainLevels NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasReplaceableFilters READ hasReplaceableFilters NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasGigEPreset READ hasGigEPreset NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasVideoOutputSettings READ hasVideoOutputSettings NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(
        bool hasLensStatesFunctionality READ hasLensStatesFunctionality NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasContinuousOpticalZoom READ hasContinuousOpticalZoom NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(
        bool hasDiscontinuousOpticalZoom READ hasDiscontinuousOpticalZoom NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFocusToDistance READ hasFocusToDistance NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFovMovePercent READ hasFovMovePercent NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFocusMovePercent READ hasFocusMovePercent NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasWindowSettings READ hasWindowSettings NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasWindowDimensionsThatCanBeArbitrary READ hasWindowDimensionsThatCanBeArbitrary NOTIFY
                   cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasBilinearZoom READ hasBilinearZoom NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFilterWheel READ hasFilterWheel NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFlag READ hasFlag NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasFlagCooler READ hasFlagCooler NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasLensCover READ hasLensCover NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasBadPixelCorrection READ hasBadPixelCorrection NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasUpdateRate READ hasUpdateRate NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasTemporalFilter READ hasTemporalFilter NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasOverlayCustomization READ hasOverlayCustomization NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasVideoAgcRoi READ hasVideoAgcRoi NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasCameraLinkMode READ hasCameraLinkMode NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasCoaXPressLinksToUse READ hasCoaXPressLinksToUse NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasSkimming READ hasSkimming NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasLockin READ hasLockin NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasAdvancedMiscSettings READ hasAdvancedMiscSettings NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasSsd READ hasSsd NOTIFY cameraCapabilitiesChanged)
    Q_PROPERTY(bool hasTeCooler READ hasTeCooler NOTIFY cameraCapabilitiesChanged)

public:
    // parent is the KdwCameraModel whose controller the values come from.
    explicit CameraCapabilitiesModel(QObject* parent);
    ~CameraCapabilitiesModel() override;

#define TYX_KDW_UI_CAPABILITY_FLAG(name)                                                                     \
    bool name() const {                                                                                      \
        return m_##name;                                                                                     \
    }
#define TYX_KDW_UI_CAPABILITY_COUNT(name)                                                                    \
    int name() const {                                                                                       \
        return m_##name;                                                                                     \
    }
    TYX_CAM_KDW_CAPABILITIES(TYX_KDW_UI_CAPABILITY_FLAG, TYX_KDW_UI_CAPABILITY_COUNT)
#undef TYX_KDW_UI_CAPABILITY_FLAG
#undef TYX_KDW_UI_CAPABILITY_COUNT

    // Copies the controller's record (nothing without a controller) and emits
    // cameraCapabilitiesChanged once, also when no value changed.
    void configure();

signals:
    void cameraCapabilitiesChanged();

private:
#define TYX_KDW_UI_CAPABILITY_FLAG(name) bool m_##name = false;
#define TYX_KDW_UI_CAPABILITY_COUNT(name) int m_##name = 0;
    TYX_CAM_KDW_CAPABILITIES(TYX_KDW_UI_CAPABILITY_FLAG, TYX_KDW_UI_CAPABILITY_COUNT)
#undef TYX_KDW_UI_CAPABILITY_FLAG
#undef TYX_KDW_UI_CAPABILITY_COUNT
};

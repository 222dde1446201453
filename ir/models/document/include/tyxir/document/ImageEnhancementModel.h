#pragma once
// ImageEnhancementModel, a document's display settings for QML: the scale mode and its options,
// how level and span are found, the colour-bar scale of the last rendered frame, the fusion of
// the visible and thermal images, and the two indexes that tie the segmentation range to the
// colour-bar scale. Setters store, notify and post the display command; the slots ending in
// `Worker` take the worker's queued pushes, store what changed and notify, and never post.
//
// The model reaches its document through its QObject parent. QML can create the type without a
// document: such a model keeps the values written to it and posts nothing.
#include "tyxir/Export.h"

#include "tyx/ir/ImageRenderer.h"
#include "tyx/ir/ScaleModes.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>

#include <cstdint>

class DocumentModel;
class DocumentModelWorker;
class SegmentationModel;

class TYXIR_EXPORT ImageEnhancementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ESCALE_MODE scaleMode READ scaleMode WRITE setScaleMode NOTIFY scaleModeChanged)
    Q_PROPERTY(unsigned int plateauP READ plateauP WRITE setPlateauP NOTIFY plateauPChanged)
    // An int for QML, which has no 8-bit type; the setter refuses what the byte cannot hold.
    Q_PROPERTY(int ddeSharpness READ ddeSharpness WRITE setDdeSharpness NOTIFY ddeSharpnessChanged)
    Q_PROPERTY(int linearIgnore READ linearIgnore WRITE setLinearIgnore NOTIFY linearIgnoreChanged)
    Q_PROPERTY(
        ELEVEL_AND_SPAN levelAndSpan READ levelAndSpan WRITE setLevelAndSpan NOTIFY levelAndSpanChanged)
    Q_PROPERTY(bool lockScale READ lockScale WRITE setLockScale NOTIFY lockScaleChanged)
    Q_PROPERTY(bool useLog READ useLog WRITE setUseLog NOTIFY useLogChanged)
    Q_PROPERTY(
        double levelAndSpanMin READ levelAndSpanMin WRITE setLevelAndSpanMin NOTIFY levelAndSpanMinChanged)
    Q_PROPERTY(
        double levelAndSpanMax READ levelAndSpanMax WRITE setLevelAndSpanMax NOTIFY levelAndSpanMaxChanged)
    Q_PROPERTY(QList<double> scaleValues READ scaleValues NOTIFY scaleChanged)
    Q_PROPERTY(QList<uint8_t> scaleStatus READ scaleStatus NOTIFY scaleChanged)
    Q_PROPERTY(
        QList<ESCALE_MODE> availableScaleModes READ availableScaleModes NOTIFY availableScaleModesChanged)
    Q_PROPERTY(QStringList availableScaleModeStrings READ availableScaleModeStrings NOTIFY
                   availableScaleModesChanged)
    Q_PROPERTY(bool vbqFusionAvailable READ vbqFusionAvailable NOTIFY vbqFusionAvailableChanged)
    Q_PROPERTY(
        EVBQ_FUSION_MODE vbqFusionMode READ vbqFusionMode WRITE setVbqFusionMode NOTIFY vbqFusionModeChanged)
    Q_PROPERTY(double vbqFusionBlend READ vbqFusionBlend WRITE setVbqFusionBlend NOTIFY vbqFusionBlendChanged)
    Q_PROPERTY(double vbqFusionHcfAlpha READ vbqFusionHcfAlpha WRITE setVbqFusionHcfAlpha NOTIFY
                   vbqFusionHcfAlphaChanged)
    Q_PROPERTY(QRect vbqFusionPIPWindow READ vbqFusionPIPWindow WRITE setVbqFusionPIPWindow NOTIFY
                   vbqFusionPIPWindowChanged)
    Q_PROPERTY(QList<EVBQ_FUSION_MODE> availableVBQFusionModes READ availableVBQFusionModes NOTIFY
                   availableVBQFusionModesChanged)
    Q_PROPERTY(QStringList availableVBQFusionModeStrings READ availableVBQFusionModeStrings NOTIFY
                   availableVBQFusionModesChanged)
    Q_PROPERTY(int vbqFusionModeIndex READ vbqFusionModeIndex WRITE setVbqFusionModeIndex NOTIFY
                   vbqFusionModeChanged)
    Q_PROPERTY(double vbqFusionLevelAndSpanMin READ vbqFusionLevelAndSpanMin WRITE setvbqFusionLevelAndSpanMin
                   NOTIFY vbqFusionLevelAndSpanMinChanged)
    Q_PROPERTY(double vbqFusionLevelAndSpanMax READ vbqFusionLevelAndSpanMax WRITE setvbqFusionLevelAndSpanMax
                   NOTIFY vbqFusionLevelAndSpanMaxChanged)
    Q_PROPERTY(int scaleModeIndex READ scaleModeIndex WRITE setScaleModeIndex NOTIFY scaleModeChanged)
    Q_PROPERTY(QStringList levelAndSpanStrings READ levelAndSpanStrings CONSTANT)
    Q_PROPERTY(
        int levelAndSpanIndex READ levelAndSpanIndex WRITE setLevelAndSpanIndex NOTIFY levelAndSpanChanged)
    Q_PROPERTY(double vbqFusionLevelAndSpanMinScaled READ vbqFusionLevelAndSpanMinScaled WRITE
                   setVbqFusionLevelAndSpanMinScaled NOTIFY vbqFusionLevelAndSpanMinScaledChanged)
    Q_PROPERTY(double vbqFusionLevelAndSpanMaxScaled READ vbqFusionLevelAndSpanMaxScaled WRITE
                   setVbqFusionLevelAndSpanMaxScaled NOTIFY vbqFusionLevelAndSpanMaxScaledChanged)
    Q_PROPERTY(int segmentationMinScaledNearIndex READ segmentationMinScaledNearIndex WRITE
                   setSegmentationMinScaledNearIndex NOTIFY segmentationMinScaledNearIndexChanged)
    Q_PROPERTY(int segmentationMaxScaledNearIndex READ segmentationMaxScaledNearIndex WRITE
                   setSegmentationMaxScaledNearIndex NOTIFY segmentationMaxScaledNearIndexChanged)

public:
    // Numbered as the engine's enumerations, so the two convert by value.
    enum ESCALE_MODE {
        SCALE_PE = tyx::ir::SCALE_PE,
        SCALE_LINEAR = tyx::ir::SCALE_LINEAR,
        SCALE_CUSTOM = tyx::ir::SCALE_CUSTOM,
        SCALE_RED = 3,
        SCALE_GREEN = 4,
        SCALE_BLUE = 5,
        SCALE_RGB = 6,
        SCALE_DDE = 7,
        SCALE_APE = 8,
    };
    Q_ENUM(ESCALE_MODE)
    enum ELEVEL_AND_SPAN {
        LS_FROM_IMAGE = tyx::ir::LS_FROM_IMAGE,
        LS_FROM_ACTIVE_ROI = tyx::ir::LS_FROM_ACTIVE_ROI,
        LS_MANUAL = tyx::ir::LS_MANUAL,
        LS_FROM_SEGMENTATION = 3,
    };
    Q_ENUM(ELEVEL_AND_SPAN)
    enum EVBQ_FUSION_MODE {
        VBQ_FUSION_NONE = 0,
        VBQ_FUSION_THERMAL_BLENDING = 1,
        VBQ_FUSION_THERMAL_FUSION = 2,
        VBQ_FUSION_PICTURE_IN_PICTURE = 3,
        VBQ_FUSION_THERMAL_VBQ = 4,
        VBQ_FUSION_DIGITAL_IMAGE = 5,
    };
    Q_ENUM(EVBQ_FUSION_MODE)

    explicit ImageEnhancementModel(QObject* parent = nullptr);

    ESCALE_MODE scaleMode() const { return m_scaleMode; }
    void setScaleMode(ESCALE_MODE mode);
    unsigned int plateauP() const { return m_plateauP; }
    void setPlateauP(unsigned int value);
    unsigned char ddeSharpness() const { return m_ddeSharpness; }
    // 0 to 255; other values are refused with a message.
    void setDdeSharpness(int value);
    int linearIgnore() const { return m_linearIgnore; }
    void setLinearIgnore(int value);
    ELEVEL_AND_SPAN levelAndSpan() const { return m_levelAndSpan; }
    void setLevelAndSpan(ELEVEL_AND_SPAN mode);
    bool lockScale() const { return m_lockScale; }
    void setLockScale(bool lock);
    bool useLog() const { return m_useLog; }
    void setUseLog(bool value);
    double levelAndSpanMin() const { return m_levelAndSpanMin; }
    void setLevelAndSpanMin(double value);
    double levelAndSpanMax() const { return m_levelAndSpanMax; }
    void setLevelAndSpanMax(double value);
    QList<double> scaleValues() const { return m_scaleValues; }
    QList<uint8_t> scaleStatus() const { return m_scaleStatus; }
    QList<ESCALE_MODE> availableScaleModes() const { return m_availableScaleModes; }
    QStringList availableScaleModeStrings() const { return m_availableScaleModeStrings; }
    bool vbqFusionAvailable() const { return m_vbqFusionAvailable; }
    EVBQ_FUSION_MODE vbqFusionMode() const { return m_vbqFusionMode; }
    void setVbqFusionMode(EVBQ_FUSION_MODE mode);
    double vbqFusionBlend() const { return m_vbqFusionBlend; }
    void setVbqFusionBlend(double blend);
    double vbqFusionHcfAlpha() const { return m_vbqFusionHcfAlpha; }
    void setVbqFusionHcfAlpha(double alpha);
    QRect vbqFusionPIPWindow() const { return m_vbqFusionPIPWindow; }
    void setVbqFusionPIPWindow(QRect window);
    QList<EVBQ_FUSION_MODE> availableVBQFusionModes() const { return m_availableVBQFusionModes; }
    QStringList availableVBQFusionModeStrings() const { return m_availableVBQFusionModeStrings; }
    int vbqFusionModeIndex() const { return m_availableVBQFusionModes.indexOf(m_vbqFusionMode); }
    void setVbqFusionModeIndex(int index);
    double vbqFusionLevelAndSpanMin() const { return m_vbqFusionLevelAndSpanMin; }
    void setvbqFusionLevelAndSpanMin(double value);
    double vbqFusionLevelAndSpanMax() const { return m_vbqFusionLevelAndSpanMax; }
    void setvbqFusionLevelAndSpanMax(double value);
    int scaleModeIndex() const { return m_availableScaleModes.indexOf(m_scaleMode); }
    void setScaleModeIndex(int index);
    QStringList levelAndSpanStrings() const { return m_levelAndSpanStrings; }
    int levelAndSpanIndex() const { return m_levelAndSpan; }
    // Only the four modes: any other number would reach the pipeline as a mode it does not have.
    void setLevelAndSpanIndex(int index);
    double vbqFusionLevelAndSpanMinScaled() const { return m_vbqFusionLevelAndSpanMinScaled; }
    void setVbqFusionLevelAndSpanMinScaled(double value);
    double vbqFusionLevelAndSpanMaxScaled() const { return m_vbqFusionLevelAndSpanMaxScaled; }
    void setVbqFusionLevelAndSpanMaxScaled(double value);
    int segmentationMinScaledNearIndex() const;
    void setSegmentationMinScaledNearIndex(int index);
    int segmentationMaxScaledNearIndex() const;
    void setSegmentationMaxScaledNearIndex(int index);
    double imageRangeMin() const { return m_imageRangeMin; }
    double imageRangeMax() const { return m_imageRangeMax; }

    Q_INVOKABLE void reset();
    // The index of the first scale value at or above `value` (0 and n-1 beyond the ends).
    Q_INVOKABLE int findNearestScaleValueIndex(double value) const;

    // Null without a document.
    DocumentModelWorker* worker() const;

signals:
    void scaleModeChanged();
    void plateauPChanged();
    void ddeSharpnessChanged();
    void linearIgnoreChanged();
    void levelAndSpanChanged();
    void lockScaleChanged();
    void useLogChanged();
    void levelAndSpanMinChanged();
    void levelAndSpanMaxChanged();
    void scaleChanged();
    void availableScaleModesChanged();
    void vbqFusionAvailableChanged();
    void vbqFusionModeChanged();
    void vbqFusionBlendChanged();
    void vbqFusionHcfAlphaChanged();
    void vbqFusionPIPWindowChanged();
    void availableVBQFusionModesChanged();
    void vbqFusionLevelAndSpanMinChanged();
    void vbqFusionLevelAndSpanMaxChanged();
    void vbqFusionLevelAndSpanMinScaledChanged();
    void vbqFusionLevelAndSpanMaxScaledChanged();
    void segmentationMinScaledNearIndexChanged();
    void segmentationMaxScaledNearIndexChanged();

private slots:
    void initLevelAndSpanModeWorker(tyx::ir::ELevelAndSpan value);
    void initLevelAndSpanWorker(double minValue, double maxValue);
    void levelAndSpanUpdatedWorker(double minValue, double maxValue);
    void scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status);
    void availableScaleModesChangedWorker(QList<tyx::ir::EScaleMode> modes);
    void initScaleOptionsWorker(tyx::ir::EScaleMode scaleMode, uint32_t plateauP, uint8_t ddeSharpness,
                                int32_t linearIgnore, bool useLog, bool lockScale);
    void vbqFusionAvailableChangedWorker(bool available);
    void vbqFusionModeChangedWorker(tyx::ir::EVbqFusionMode mode);
    void vbqFusionBlendChangedWorker(double blend);
    void vbqFusionHcfAlphaChangedWorker(double hcfAlpha);
    void vbqFusionPIPWindowChangedWorker(QRect rect);
    void availableVBQFusionModesChangedWorker(QList<tyx::ir::EVbqFusionMode> modes);
    void vbqFusionLevelAndSpanUpdatedWorker(double minValue, double maxValue);
    void imageRangeUpdatedWorker(double minValue, double maxValue);

private:
    DocumentModel* document() const;
    SegmentationModel* segmentation() const;
    void SendScaleOptions();
    void SendLevelAndSpan();
    void SendFusionOptions();
    void SendFusionLevelAndSpan();
    // One end of the fusion window: its value, its fraction of the image range, the fraction of
    // an empty range and the two change signals.
    struct SFusionBound {
        double& value;
        double& scaled;
        double whenEmpty;
        void (ImageEnhancementModel::*valueChanged)();
        void (ImageEnhancementModel::*scaledChanged)();
    };
    SFusionBound FusionBound(bool maximum);
    // The scaled bound from the value (scaling rule), announced when it changed.
    void RescaleFusion(bool maximum);
    void SetFusionValue(bool maximum, double value);
    void SetFusionScaled(bool maximum, double scaled);
    void SetSegmentationBound(int index, bool minimum);

    ESCALE_MODE m_scaleMode = SCALE_PE;
    unsigned int m_plateauP = 2;
    unsigned char m_ddeSharpness = 5;
    int m_linearIgnore = 0;
    ELEVEL_AND_SPAN m_levelAndSpan = LS_FROM_IMAGE;
    bool m_lockScale = false;
    bool m_useLog = false;
    double m_levelAndSpanMin = 0.0;
    double m_levelAndSpanMax = 0.0;
    QList<double> m_scaleValues;
    QList<uint8_t> m_scaleStatus;
    QList<ESCALE_MODE> m_availableScaleModes;
    QStringList m_availableScaleModeStrings;
    QStringList m_levelAndSpanStrings;
    bool m_vbqFusionAvailable = false;
    EVBQ_FUSION_MODE m_vbqFusionMode = VBQ_FUSION_NONE;
    // The mode the worker last announced; reset returns to it.
    EVBQ_FUSION_MODE m_workerFusionMode = VBQ_FUSION_NONE;
    double m_vbqFusionBlend = 0.5;
    double m_vbqFusionHcfAlpha = 2.0;
    QRect m_vbqFusionPIPWindow;
    QList<EVBQ_FUSION_MODE> m_availableVBQFusionModes;
    QStringList m_availableVBQFusionModeStrings;
    double m_vbqFusionLevelAndSpanMin = 0.0;
    double m_vbqFusionLevelAndSpanMax = 0.0;
    double m_vbqFusionLevelAndSpanMinScaled = 0.0;
    double m_vbqFusionLevelAndSpanMaxScaled = 1.0;
    double m_imageRangeMin = 0.0;
    double m_imageRangeMax = 1.0;
};

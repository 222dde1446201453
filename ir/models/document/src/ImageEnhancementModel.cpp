// The image-enhancement model: setters that post the display commands, the worker's pushes, the
// mode lists and the ties between the segmentation range and the colour-bar scale.
#include "tyxir/document/ImageEnhancementModel.h"

#include "RangeFraction.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/SegmentationModel.h"

#include <QDebug>

#include <algorithm>

using tyx::ir::document::RangeFraction;
using tyx::ir::document::RangeValue;

namespace {

// The texts of the mode lists, indexed by the modes' numbers.
const char* const kScaleModeTexts[] = {
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "PE Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Linear Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Custom Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Red Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Green Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Blue Channel"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Color Image"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "DDE Scale"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "APE Scale"),
};
const char* const kFusionModeTexts[] = {
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Thermal"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Blend"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Fusion"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "PIP"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "VBQ"),
    QT_TRANSLATE_NOOP("ImageEnhancementModel", "Visual"),
};

// Stores `value` when it differs; true when it did.
template <typename T> bool Store(T& member, const T& value) {
    if (member == value)
        return false;
    member = value;
    return true;
}

// The mode list rule: a copy of the worker's list (without the modes `drop` rejects) and its
// texts; false when the copy equals the stored list.
template <typename Mode, typename WorkerMode, size_t N>
bool StoreModes(QList<Mode>& modes, QStringList& texts, const QList<WorkerMode>& from,
                const char* const (&table)[N], bool (*drop)(int)) {
    QList<Mode> copy;
    for (WorkerMode mode : from)
        if (!drop(static_cast<int>(mode)))
            copy.append(static_cast<Mode>(mode));
    if (copy == modes)
        return false;
    modes = copy;
    texts.clear();
    for (Mode mode : modes)
        if (static_cast<int>(mode) >= 0 && static_cast<size_t>(mode) < N)
            texts.append(QCoreApplication::translate("ImageEnhancementModel", table[mode]));
    return true;
}

} // namespace

using M = ImageEnhancementModel;

ImageEnhancementModel::ImageEnhancementModel(QObject* parent) : QObject(parent) {
    m_levelAndSpanStrings = {tr("From Image"), tr("From Active ROI"), tr("Manual")};
    DocumentModelWorker* w = worker();
    if (!w)
        return;
    using W = DocumentModelWorker;
    connect(w, &W::initLevelAndSpanMode, this, &M::initLevelAndSpanModeWorker, Qt::QueuedConnection);
    connect(w, &W::initLevelAndSpan, this, &M::initLevelAndSpanWorker, Qt::QueuedConnection);
    connect(w, &W::levelAndSpanUpdated, this, &M::levelAndSpanUpdatedWorker, Qt::QueuedConnection);
    connect(w, &W::scaleUpdated, this, &M::scaleUpdatedWorker, Qt::QueuedConnection);
    connect(w, &W::availableScaleModesChanged, this, &M::availableScaleModesChangedWorker,
            Qt::QueuedConnection);
    connect(w, &W::initScaleOptions, this, &M::initScaleOptionsWorker, Qt::QueuedConnection);
    connect(w, &W::vbqFusionAvailableChanged, this, &M::vbqFusionAvailableChangedWorker,
            Qt::QueuedConnection);
    connect(w, &W::vbqFusionModeChanged, this, &M::vbqFusionModeChangedWorker, Qt::QueuedConnection);
    connect(w, &W::vbqFusionBlendChanged, this, &M::vbqFusionBlendChangedWorker, Qt::QueuedConnection);
    connect(w, &W::vbqFusionHcfAlphaChanged, this, &M::vbqFusionHcfAlphaChangedWorker, Qt::QueuedConnection);
    connect(w, &W::vbqFusionPIPWindowChanged, this, &M::vbqFusionPIPWindowChangedWorker,
            Qt::QueuedConnection);
    connect(w, &W::availableVBQFusionModesChanged, this, &M::availableVBQFusionModesChangedWorker,
            Qt::QueuedConnection);
    connect(w, &W::vbqFusionLevelAndSpanUpdated, this, &M::vbqFusionLevelAndSpanUpdatedWorker,
            Qt::QueuedConnection);
    connect(w, &W::imageRangeUpdated, this, &M::imageRangeUpdatedWorker, Qt::QueuedConnection);
}

DocumentModel* ImageEnhancementModel::document() const {
    return qobject_cast<DocumentModel*>(parent());
}

SegmentationModel* ImageEnhancementModel::segmentation() const {
    // The document makes its segmentation model after this one.
    DocumentModel* doc = document();
    return doc ? doc->segmentation() : nullptr;
}

DocumentModelWorker* ImageEnhancementModel::worker() const {
    DocumentModel* doc = document();
    return doc ? doc->worker() : nullptr;
}

void ImageEnhancementModel::SendScaleOptions() {
    if (DocumentModelWorker* w = worker())
        w->SetScaleOptions(static_cast<tyx::ir::EScaleMode>(m_scaleMode), m_plateauP, m_ddeSharpness,
                           m_linearIgnore, m_useLog);
}

void ImageEnhancementModel::SendLevelAndSpan() {
    if (DocumentModelWorker* w = worker())
        w->SetLevelAndSpan(static_cast<tyx::ir::ELevelAndSpan>(m_levelAndSpan), m_levelAndSpanMin,
                           m_levelAndSpanMax);
}

void ImageEnhancementModel::SendFusionOptions() {
    if (DocumentModelWorker* w = worker())
        w->SetVbqFusionOptions(static_cast<tyx::ir::EVbqFusionMode>(m_vbqFusionMode), m_vbqFusionBlend,
                               m_vbqFusionHcfAlpha);
}

void ImageEnhancementModel::SendFusionLevelAndSpan() {
    // An empty or inverted window stays in the model.
    if (!(m_vbqFusionLevelAndSpanMax > m_vbqFusionLevelAndSpanMin))
        return;
    if (DocumentModelWorker* w = worker())
        w->SetVbqFusionLevelAndSpan(m_vbqFusionLevelAndSpanMin, m_vbqFusionLevelAndSpanMax);
}

void ImageEnhancementModel::setScaleMode(ESCALE_MODE mode) {
    if (!Store(m_scaleMode, mode))
        return;
    emit scaleModeChanged();
    SendScaleOptions();
}

void ImageEnhancementModel::setPlateauP(unsigned int value) {
    if (!Store(m_plateauP, value))
        return;
    emit plateauPChanged();
    SendScaleOptions();
}

void ImageEnhancementModel::setDdeSharpness(int value) {
    if (value < 0 || value > 255) {
        qWarning().noquote() << QStringLiteral(
                                    "Image enhancement: DDE sharpness %1 refused; it lies from 0 to 255.")
                                    .arg(value);
        return;
    }
    if (!Store(m_ddeSharpness, static_cast<unsigned char>(value)))
        return;
    emit ddeSharpnessChanged();
    SendScaleOptions();
}

void ImageEnhancementModel::setLinearIgnore(int value) {
    if (!Store(m_linearIgnore, value))
        return;
    emit linearIgnoreChanged();
    SendScaleOptions();
}

void ImageEnhancementModel::setUseLog(bool value) {
    if (!Store(m_useLog, value))
        return;
    emit useLogChanged();
    SendScaleOptions();
}

void ImageEnhancementModel::setLevelAndSpan(ELEVEL_AND_SPAN mode) {
    if (!Store(m_levelAndSpan, mode))
        return;
    emit levelAndSpanChanged();
    SendLevelAndSpan();
}

void ImageEnhancementModel::setLevelAndSpanIndex(int index) {
    if (index < LS_FROM_IMAGE || index > LS_FROM_SEGMENTATION)
        return;
    setLevelAndSpan(static_cast<ELEVEL_AND_SPAN>(index));
}

void ImageEnhancementModel::setLockScale(bool lock) {
    if (!Store(m_lockScale, lock))
        return;
    emit lockScaleChanged();
    if (DocumentModelWorker* w = worker())
        w->SetLockScale(m_lockScale);
}

void ImageEnhancementModel::setLevelAndSpanMin(double value) {
    if (!Store(m_levelAndSpanMin, value))
        return;
    // Outside the manual mode the value waits for it; the worker still keeps it.
    if (m_levelAndSpan == LS_MANUAL)
        emit levelAndSpanMinChanged();
    SendLevelAndSpan();
}

void ImageEnhancementModel::setLevelAndSpanMax(double value) {
    if (!Store(m_levelAndSpanMax, value))
        return;
    if (m_levelAndSpan == LS_MANUAL)
        emit levelAndSpanMaxChanged();
    SendLevelAndSpan();
}

void ImageEnhancementModel::setVbqFusionMode(EVBQ_FUSION_MODE mode) {
    if (!Store(m_vbqFusionMode, mode))
        return;
    emit vbqFusionModeChanged();
    SendFusionOptions();
}

void ImageEnhancementModel::setVbqFusionBlend(double blend) {
    if (!Store(m_vbqFusionBlend, blend))
        return;
    emit vbqFusionBlendChanged();
    SendFusionOptions();
}

void ImageEnhancementModel::setVbqFusionHcfAlpha(double alpha) {
    if (!Store(m_vbqFusionHcfAlpha, alpha))
        return;
    emit vbqFusionHcfAlphaChanged();
    SendFusionOptions();
}

void ImageEnhancementModel::setVbqFusionPIPWindow(QRect window) {
    if (!Store(m_vbqFusionPIPWindow, window.normalized()))
        return;
    emit vbqFusionPIPWindowChanged();
    if (DocumentModelWorker* w = worker())
        w->SetVbqFusionPipWindow(m_vbqFusionPIPWindow);
}

void ImageEnhancementModel::setScaleModeIndex(int index) {
    if (index >= 0 && index < m_availableScaleModes.size())
        setScaleMode(m_availableScaleModes[index]);
}

void ImageEnhancementModel::setVbqFusionModeIndex(int index) {
    if (index >= 0 && index < m_availableVBQFusionModes.size())
        setVbqFusionMode(m_availableVBQFusionModes[index]);
}

ImageEnhancementModel::SFusionBound ImageEnhancementModel::FusionBound(bool maximum) {
    if (maximum)
        return {m_vbqFusionLevelAndSpanMax, m_vbqFusionLevelAndSpanMaxScaled, 1.0,
                &M::vbqFusionLevelAndSpanMaxChanged, &M::vbqFusionLevelAndSpanMaxScaledChanged};
    return {m_vbqFusionLevelAndSpanMin, m_vbqFusionLevelAndSpanMinScaled, 0.0,
            &M::vbqFusionLevelAndSpanMinChanged, &M::vbqFusionLevelAndSpanMinScaledChanged};
}

void ImageEnhancementModel::RescaleFusion(bool maximum) {
    const SFusionBound b = FusionBound(maximum);
    if (Store(b.scaled, RangeFraction(b.value, m_imageRangeMin, m_imageRangeMax, b.whenEmpty)))
        emit(this->*b.scaledChanged)();
}

void ImageEnhancementModel::SetFusionValue(bool maximum, double value) {
    const SFusionBound b = FusionBound(maximum);
    if (!Store(b.value, value))
        return;
    emit(this->*b.valueChanged)();
    RescaleFusion(maximum);
    SendFusionLevelAndSpan();
}

void ImageEnhancementModel::SetFusionScaled(bool maximum, double scaled) {
    const SFusionBound b = FusionBound(maximum);
    if (!Store(b.scaled, scaled))
        return;
    emit(this->*b.scaledChanged)();
    if (!Store(b.value, RangeValue(scaled, m_imageRangeMin, m_imageRangeMax)))
        return;
    emit(this->*b.valueChanged)();
    SendFusionLevelAndSpan();
}

void ImageEnhancementModel::setvbqFusionLevelAndSpanMin(double value) {
    SetFusionValue(false, value);
}

void ImageEnhancementModel::setvbqFusionLevelAndSpanMax(double value) {
    SetFusionValue(true, value);
}

void ImageEnhancementModel::setVbqFusionLevelAndSpanMinScaled(double value) {
    SetFusionScaled(false, value);
}

void ImageEnhancementModel::setVbqFusionLevelAndSpanMaxScaled(double value) {
    SetFusionScaled(true, value);
}

int ImageEnhancementModel::findNearestScaleValueIndex(double value) const {
    const QList<double>& s = m_scaleValues;
    const qsizetype n = s.size();
    if (n == 0 || value <= s[0])
        return 0;
    if (value >= s[n - 1])
        return static_cast<int>(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i)
        if (s[i] < value && value <= s[i + 1])
            return static_cast<int>(i + 1);
    return 0;
}

int ImageEnhancementModel::segmentationMinScaledNearIndex() const {
    const SegmentationModel* segmentation = this->segmentation();
    return findNearestScaleValueIndex(segmentation ? segmentation->minValue() : 0.0);
}

int ImageEnhancementModel::segmentationMaxScaledNearIndex() const {
    const SegmentationModel* segmentation = this->segmentation();
    return findNearestScaleValueIndex(segmentation ? segmentation->maxValue() : 0.0);
}

void ImageEnhancementModel::SetSegmentationBound(int index, bool minimum) {
    SegmentationModel* segmentation = this->segmentation();
    if (!segmentation || m_scaleValues.isEmpty())
        return;
    const double value = m_scaleValues[std::clamp<qsizetype>(index, 0, m_scaleValues.size() - 1)];
    if (minimum)
        segmentation->setMinValue(value);
    else
        segmentation->setMaxValue(value);
}

void ImageEnhancementModel::setSegmentationMinScaledNearIndex(int index) {
    SetSegmentationBound(index, true);
}

void ImageEnhancementModel::setSegmentationMaxScaledNearIndex(int index) {
    SetSegmentationBound(index, false);
}

void ImageEnhancementModel::reset() {
    setLevelAndSpan(LS_FROM_IMAGE);
    setScaleMode(m_availableScaleModes.contains(SCALE_RGB) ? SCALE_RGB : SCALE_PE);
    setPlateauP(2);
    setDdeSharpness(5);
    setLinearIgnore(0);
    setUseLog(false);
    setLockScale(false);
    setVbqFusionMode(m_workerFusionMode);
}

void ImageEnhancementModel::initLevelAndSpanModeWorker(tyx::ir::ELevelAndSpan value) {
    if (!Store(m_levelAndSpan, static_cast<ELEVEL_AND_SPAN>(value)))
        return;
    emit levelAndSpanChanged();
    emit segmentationMinScaledNearIndexChanged();
    emit segmentationMaxScaledNearIndexChanged();
}

void ImageEnhancementModel::initLevelAndSpanWorker(double minValue, double maxValue) {
    if (Store(m_levelAndSpanMin, minValue)) {
        emit levelAndSpanMinChanged();
        emit segmentationMinScaledNearIndexChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
    if (Store(m_levelAndSpanMax, maxValue)) {
        emit levelAndSpanMaxChanged();
        emit segmentationMinScaledNearIndexChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
}

void ImageEnhancementModel::levelAndSpanUpdatedWorker(double minValue, double maxValue) {
    // The user's manual values are not overwritten by the pipeline's.
    if (m_levelAndSpan == LS_MANUAL)
        return;
    if (Store(m_levelAndSpanMin, minValue)) {
        emit levelAndSpanMinChanged();
        emit segmentationMinScaledNearIndexChanged();
    }
    if (Store(m_levelAndSpanMax, maxValue)) {
        emit levelAndSpanMaxChanged();
        emit segmentationMaxScaledNearIndexChanged();
    }
}

void ImageEnhancementModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status) {
    m_scaleValues = std::move(scale);
    m_scaleStatus = std::move(status);
    emit scaleChanged();
    emit segmentationMinScaledNearIndexChanged();
    emit segmentationMaxScaledNearIndexChanged();
}

void ImageEnhancementModel::availableScaleModesChangedWorker(QList<tyx::ir::EScaleMode> modes) {
    // The custom scale is never offered.
    if (!StoreModes(m_availableScaleModes, m_availableScaleModeStrings, modes, kScaleModeTexts,
                    [](int mode) { return mode == SCALE_CUSTOM; }))
        return;
    emit availableScaleModesChanged();
    emit scaleModeChanged();
}

void ImageEnhancementModel::availableVBQFusionModesChangedWorker(QList<tyx::ir::EVbqFusionMode> modes) {
    if (!StoreModes(m_availableVBQFusionModes, m_availableVBQFusionModeStrings, modes, kFusionModeTexts,
                    [](int) { return false; }))
        return;
    emit availableVBQFusionModesChanged();
    emit vbqFusionModeChanged();
}

void ImageEnhancementModel::initScaleOptionsWorker(tyx::ir::EScaleMode scaleMode, uint32_t plateauP,
                                                   uint8_t ddeSharpness, int32_t linearIgnore, bool useLog,
                                                   bool lockScale) {
    if (Store(m_scaleMode, static_cast<ESCALE_MODE>(scaleMode)))
        emit scaleModeChanged();
    if (Store(m_plateauP, static_cast<unsigned int>(plateauP)))
        emit plateauPChanged();
    if (Store(m_ddeSharpness, static_cast<unsigned char>(ddeSharpness)))
        emit ddeSharpnessChanged();
    if (Store(m_linearIgnore, static_cast<int>(linearIgnore)))
        emit linearIgnoreChanged();
    if (Store(m_useLog, useLog))
        emit useLogChanged();
    if (Store(m_lockScale, lockScale))
        emit lockScaleChanged();
}

void ImageEnhancementModel::vbqFusionAvailableChangedWorker(bool available) {
    if (Store(m_vbqFusionAvailable, available))
        emit vbqFusionAvailableChanged();
}

void ImageEnhancementModel::vbqFusionModeChangedWorker(tyx::ir::EVbqFusionMode mode) {
    m_workerFusionMode = static_cast<EVBQ_FUSION_MODE>(mode);
    if (Store(m_vbqFusionMode, m_workerFusionMode))
        emit vbqFusionModeChanged();
}

void ImageEnhancementModel::vbqFusionBlendChangedWorker(double blend) {
    if (Store(m_vbqFusionBlend, blend))
        emit vbqFusionBlendChanged();
}

void ImageEnhancementModel::vbqFusionHcfAlphaChangedWorker(double hcfAlpha) {
    if (Store(m_vbqFusionHcfAlpha, hcfAlpha))
        emit vbqFusionHcfAlphaChanged();
}

void ImageEnhancementModel::vbqFusionPIPWindowChangedWorker(QRect rect) {
    if (Store(m_vbqFusionPIPWindow, rect))
        emit vbqFusionPIPWindowChanged();
}

void ImageEnhancementModel::vbqFusionLevelAndSpanUpdatedWorker(double minValue, double maxValue) {
    if (Store(m_vbqFusionLevelAndSpanMin, minValue))
        emit vbqFusionLevelAndSpanMinChanged();
    if (Store(m_vbqFusionLevelAndSpanMax, maxValue))
        emit vbqFusionLevelAndSpanMaxChanged();
    RescaleFusion(false);
    RescaleFusion(true);
}

void ImageEnhancementModel::imageRangeUpdatedWorker(double minValue, double maxValue) {
    if (minValue == m_imageRangeMin && maxValue == m_imageRangeMax)
        return;
    m_imageRangeMin = minValue;
    m_imageRangeMax = maxValue;
    RescaleFusion(false);
    RescaleFusion(true);
}

// The registry of plot data: line profiles, histograms and temporal plots fed after every frame,
// and the recomputation of each record under its own mutex. The lists of records are touched on
// the worker thread alone, in command order, which is all the protection they need.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/ir/Histogram.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/RoiMeasure.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/plots/LineProfile.h"
#include "tyxir/plots/ThickProfile.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kMicro = 1000000.0;

// Whether a record belongs to roi: the same ROI record, not an equal one.
template <class P> bool OfRoi(const P& data, const tyx::reduce::SRoiPtr& roi) {
    return data->roi.get() == roi.get();
}

// Whether the ROI's mask may be read over a width x height frame: no mask (every pixel), or a
// mask of the region's own storage sized to the frame. A mask left from another frame size is
// not read.
bool MaskReadable(const tyx::reduce::SRoi& roi, std::uint32_t width, std::uint32_t height) {
    return roi.bitmask == nullptr || tyx::reduce::MaskFitsFrame(roi, width, height);
}

// The number of the ROI's own converted pixels that carry both a value and an index.
std::uint32_t OwnPixelCount(const tyx::reduce::SRoi& roi) {
    return std::uint32_t(std::min<std::uint64_t>({roi.roiValues.size(), roi.roiIndices.size(), 0xFFFFFFFFu}));
}

} // namespace

void DocumentModelWorker::AddLineProfileData(LineProfileDataPtr data) {
    Post(eOrdered, [this, data] {
        m_lineProfiles.append(data);
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::RemoveLineProfileData(LineProfileDataPtr data) {
    Post(eOrdered, [this, data] { m_lineProfiles.removeAll(data); });
}

void DocumentModelWorker::AddHistogramData(HistogramDataPtr data) {
    Post(eOrdered, [this, data] {
        m_histograms.append(data);
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::RemoveHistogramData(HistogramDataPtr data) {
    Post(eOrdered, [this, data] { m_histograms.removeAll(data); });
}

void DocumentModelWorker::AddTemporalPlotData(TemporalPlotDataPtr data) {
    // A temporal plot gets its first sample from the next live frame, or from a build.
    Post(eOrdered, [this, data] { m_temporalPlots.append(data); });
}

void DocumentModelWorker::RemoveTemporalPlotData(TemporalPlotDataPtr data) {
    Post(eOrdered, [this, data] { m_temporalPlots.removeAll(data); });
}

void DocumentModelWorker::SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
                                                 EThickProfileStat stat) {
    Post(eOrdered, [this, data, type, stat] {
        data->thickProfileType = type;
        data->thickProfileStat = stat;
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::SetHistogramSettings(HistogramDataPtr data, quint16 numClasses) {
    Post(eOrdered, [this, data, numClasses] {
        data->numClasses = numClasses;
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat) {
    Post(eOrdered, [this, data, stat] {
        // Only the worker writes the statistic, so it is compared before locking.
        if (stat == data->stat)
            return;
        {
            QMutexLocker lock(&data->mutex);
            data->stat = stat;
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            // A build of this plot stops at its next frame.
            data->building = false;
        }
        emit temporalPlotDirty(data);
        if (m_pipeline.isConnected())
            UpdateTemporalPlotData(data);
    });
}

void DocumentModelWorker::BuildTemporalPlot(TemporalPlotDataPtr data) {}
void DocumentModelWorker::BuildTemporalPlots(QList<TemporalPlotDataPtr> list) {}
void DocumentModelWorker::BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data) {}
void DocumentModelWorker::BuildTemporalPlotsMultiMeas(QList<TemporalPlotDataPtr> list) {}
void DocumentModelWorker::BuildTemporalPlotFrame(QList<TemporalPlotDataPtr> list, unsigned int frame,
                                                 signed char preset) {}

void DocumentModelWorker::UpdatePlots() {
    // Entries are copied so that a record lives through its recomputation.
    for (LineProfileDataPtr entry : m_lineProfiles)
        UpdateLineProfileData(entry);
    for (HistogramDataPtr entry : m_histograms)
        UpdateHistogramData(entry);
    // A file's temporal plots are built over the whole file on request instead.
    if (m_pipeline.isConnected())
        for (TemporalPlotDataPtr entry : m_temporalPlots)
            UpdateTemporalPlotData(entry);
    emit plotsUpdated();
}

void DocumentModelWorker::UpdatePlots(tyx::reduce::SRoiPtr roi) {
    for (LineProfileDataPtr entry : m_lineProfiles)
        if (OfRoi(entry, roi))
            UpdateLineProfileData(entry);
    for (HistogramDataPtr entry : m_histograms)
        if (OfRoi(entry, roi))
            UpdateHistogramData(entry);
    if (m_pipeline.isConnected())
        for (TemporalPlotDataPtr entry : m_temporalPlots)
            if (OfRoi(entry, roi))
                UpdateTemporalPlotData(entry);
}

void DocumentModelWorker::DirtyTemporalPlots() {
    for (TemporalPlotDataPtr entry : m_temporalPlots)
        emit temporalPlotDirty(entry);
}

void DocumentModelWorker::DirtyTemporalPlots(tyx::reduce::SRoiPtr roi) {
    // A live plot follows the edit with its next samples; a file's plot keeps its samples until
    // the GUI rebuilds it.
    if (isLive())
        return;
    for (TemporalPlotDataPtr entry : m_temporalPlots)
        if (OfRoi(entry, roi))
            emit temporalPlotDirty(entry);
}

void DocumentModelWorker::UpdateLineProfileData(LineProfileDataPtr data) {
    tyx::reduce::CReduceObjectArray* objects = m_pipeline.reduceObjects();
    auto fov = objects->GetFOV(false);
    auto parameters = objects->GetObjectParameters(false);
    const bool lengthValid = fov && fov->valid && parameters && parameters->valid;

    QMutexLocker lock(&data->mutex);
    const tyx::reduce::SRoiPtr roi = data->roi;
    double ihFov = 0.0, ivFov = 0.0, distance = 0.0;
    if (lengthValid) {
        ihFov = fov->ihFov / kMicro;
        ivFov = fov->ivFov / kMicro;
        // cm, so that IFOV x distance is the size of a pixel in cm.
        distance = (roi && roi->useDistance ? roi->distance : double(parameters->distance)) * 100.0;
    }
    data->lengthValid = lengthValid;
    const std::uint32_t width = m_pipeline.width();
    const std::uint32_t height = m_pipeline.height();
    if (!roi) {
        data->values.clear();
        data->length.clear();
    } else if (roi->type == tyx::reduce::ROI_LINE || roi->type == tyx::reduce::ROI_MULTI_LINE) {
        tyx::TArray<tyx::SPoint> points;
        tyx::TArray<unsigned int> counts;
        roi->GetLineProfilePoints(points, counts);
        const auto numPoints = std::uint32_t(points.size());
        const auto numCounts = std::uint32_t(counts.size());
        if (roi->ownObjParApplied)
            GetLineProfileData<float, float>(roi->roiValues.data(), roi->roiIndices.data(),
                                             OwnPixelCount(*roi), width, height, points.data(), numPoints,
                                             counts.data(), numCounts, data->values, data->length,
                                             lengthValid, ihFov, ivFov, distance);
        else
            GetLineProfileData<float>(m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                      points.data(), numPoints, counts.data(), numCounts, data->values,
                                      data->length, lengthValid, ihFov, ivFov, distance);
    } else {
        if (roi->ownObjParApplied) {
            GetThickProfileData<float, float>(roi->roiValues.data(), roi->roiIndices.data(),
                                              OwnPixelCount(*roi), width, height, data->values, data->length,
                                              data->thickProfileType, data->thickProfileStat);
        } else if (MaskReadable(*roi, width, height)) {
            GetThickProfileData<float>(m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                       data->values, data->length, data->thickProfileType,
                                       data->thickProfileStat);
        } else {
            data->values.clear();
            data->length.clear();
        }
        if (lengthValid && !data->length.isEmpty())
            ThickProfileDistances(
                data->length, (data->thickProfileType == eThickProfileHorizontal ? ihFov : ivFov) * distance);
    }
    emit lineProfileUpdated(data);
}

void DocumentModelWorker::UpdateHistogramData(HistogramDataPtr data) {
    QMutexLocker lock(&data->mutex);
    const tyx::reduce::SRoiPtr roi = data->roi;
    const std::uint16_t classes = data->numClasses;
    data->values.resize(classes);
    data->counts.resize(classes);
    const std::uint32_t width = m_pipeline.width();
    const std::uint32_t height = m_pipeline.height();
    // No class, nothing to count into.
    if (roi && classes != 0) {
        if (roi->ownObjParApplied) {
            const auto n = std::uint32_t(roi->roiValues.size());
            // An ROI without converted pixels keeps the lists as they are.
            if (n != 0)
                UpdateHistogram<float>(tyx::STypedData(roi->roiValues.data(), tyx::Flt32), n, 1, nullptr, 0,
                                       data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
        } else if (MaskReadable(*roi, width, height)) {
            UpdateHistogram<float>(m_pipeline.final(), width, height, roi->bitmask, roi->bitmaskStride,
                                   data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
        } else {
            data->values.clear();
            data->counts.clear();
        }
    }
    emit histogramUpdated(data);
}

void DocumentModelWorker::UpdateTemporalPlotData(TemporalPlotDataPtr data) {
    const unsigned char preset = m_pipeline.preset();
    auto info = m_pipeline.reduceObjects()->GetFrameInfo(preset, false);

    QMutexLocker lock(&data->mutex);
    double v = 0.0;
    if (data->funcData) {
        MeasFuncWorkerData& function = *data->funcData;
        if (!function.live)
            return;
        bool evaluated = false;
        for (SMeasFuncDocumentContextInfo& document : function.documents) {
            if (document.worker != this)
                continue;
            document.context.UpdateInfo(preset, m_pipeline.unit(), m_pipeline.temperatureType());
            if (!document.context.GetValuesForDocument(document.document) || !document.context.EvalAll())
                return;
            v = document.context.value().numeric();
            evaluated = true;
        }
        // A function that reads nothing of this document has no value here.
        if (!evaluated)
            return;
    } else if (data->roi) {
        const tyx::reduce::CStats& stats = data->roi->stats;
        switch (data->stat) {
        case eTemporalPlotMin:
            v = stats.minValue;
            break;
        case eTemporalPlotMax:
            v = stats.maxValue;
            break;
        case eTemporalPlotSum:
            v = stats.sum;
            break;
        default:
            v = stats.mean;
            break;
        }
    } else {
        return;
    }
    if (!info)
        return;
    const std::uint64_t frame = info->frameNumber;
    if (!data->frameNumbers.isEmpty() && data->frameNumbers.last() == frame) {
        // The same frame again (a re-render, an ROI edit): its sample takes the new value.
        data->values.last() = float(v);
    } else {
        const std::uint64_t timestamp = info->time.GetTimestamp(0);
        if (data->times.isEmpty())
            data->baseTime = timestamp;
        data->values.append(float(v));
        data->frameNumbers.append(frame);
        data->times.append(timestamp - data->baseTime);
    }
    emit temporalPlotUpdated(data);
}

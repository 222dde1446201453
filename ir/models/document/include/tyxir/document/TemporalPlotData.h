#pragma once
// The time series of one ROI statistic or of one measurement function, shared by the plot models
// on the GUI thread and the document worker. `mutex` guards every field; exactly one of `roi` and
// `funcData` is set, and the three sample lists always have the same length.
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <cstdint>

// The worker-side data of a measurement function's plot; defined with the measurement functions.
struct MeasFuncWorkerData;

// Which statistic of the ROI is plotted.
enum ETemporalPlotStat : std::int32_t {
    eTemporalPlotMin = 0,
    eTemporalPlotMax = 1,
    eTemporalPlotMean = 2,
    eTemporalPlotSum = 3,
};

struct TYXIR_EXPORT TemporalPlotData {
    QMutex mutex;
    tyx::reduce::SRoiPtr roi;
    ETemporalPlotStat stat = eTemporalPlotMean;
    QSharedPointer<MeasFuncWorkerData> funcData;
    QList<float> values;
    QList<quint64> times; // relative to the first sample, in timestamp units
    QList<quint64> frameNumbers;
};

using TemporalPlotDataPtr = QSharedPointer<TemporalPlotData>;

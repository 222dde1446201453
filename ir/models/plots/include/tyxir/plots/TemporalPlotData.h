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

// Which statistic of the ROI is plotted; every other value plots the mean.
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
    QList<quint64> times; // relative to baseTime, in timestamp units (100 ns)
    QList<quint64> frameNumbers;
    // The absolute timestamp of the first sample.
    quint64 baseTime = 0;
    // A build over the file runs for this plot; clearing it cancels the build.
    bool building = false;
};

using TemporalPlotDataPtr = QSharedPointer<TemporalPlotData>;

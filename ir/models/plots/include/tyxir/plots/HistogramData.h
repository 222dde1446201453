#pragma once
// The histogram of one ROI, shared by a plot item on the GUI thread and the document worker,
// which recomputes it after every frame under `mutex`. After a recomputation both lists hold
// numClasses entries.
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <cstdint>

struct TYXIR_EXPORT HistogramData {
    QMutex mutex;
    tyx::reduce::SRoiPtr roi;
    // Written by the worker alone, just before the recomputation that reads it.
    std::uint16_t numClasses = 0;
    // The centre value of each class, increasing.
    QList<float> values;
    // The ROI's pixels in each class.
    QList<unsigned int> counts;
};

using HistogramDataPtr = QSharedPointer<HistogramData>;

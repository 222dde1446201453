#pragma once
// The histogram of one ROI, shared by a plot item on the GUI thread and the document worker,
// which recomputes it after every frame under `mutex`.
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <QMutex>
#include <QSharedPointer>

#include <cstdint>

struct TYXIR_EXPORT HistogramData {
    QMutex mutex;
    tyx::reduce::SRoiPtr roi;
    std::uint16_t numClasses = 0;
};

using HistogramDataPtr = QSharedPointer<HistogramData>;

#pragma once
// The data of one line or thick profile, shared by a plot item on the GUI thread and the
// document worker, which recomputes it after every frame. The worker holds `mutex` for a whole
// recomputation, a GUI reader while it copies the lists.
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <cstdint>

// Direction of a thick profile; every value other than 0 counts as vertical.
enum EThickProfileType : std::int32_t {
    eThickProfileHorizontal = 0, // one sample per image column
    eThickProfileVertical = 1,   // one sample per image row
};

// Statistic of the pixels of one column or row of a thick profile; values above 4 select none.
enum EThickProfileStat : std::int32_t {
    eThickProfileMin = 0,
    eThickProfileMax = 1,
    eThickProfileMean = 2,
    eThickProfileSum = 3,
    eThickProfileStdDev = 4, // sample standard deviation, divisor n - 1
};

struct TYXIR_EXPORT LineProfileData {
    QMutex mutex;
    tyx::reduce::SRoiPtr roi;
    // One value per sample, along the line or across the ROI.
    QList<float> values;
    // X of each sample: its 1-based number, or with lengthValid its distance from the start in cm.
    QList<float> length;
    bool lengthValid = false;
    // Written and read by the worker alone; the plot items keep their own copies.
    EThickProfileType thickProfileType = eThickProfileHorizontal;
    EThickProfileStat thickProfileStat = eThickProfileMean;
};

using LineProfileDataPtr = QSharedPointer<LineProfileData>;

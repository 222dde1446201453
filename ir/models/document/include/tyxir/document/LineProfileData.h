#pragma once
// The data of one line or thick profile, shared by a plot item on the GUI thread and the
// document worker, which recomputes it after every frame. The worker holds `mutex` for a whole
// recomputation, a GUI reader while it copies the lists.
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <QMutex>
#include <QSharedPointer>

#include <cstdint>

// Direction of a thick profile; every value other than 0 counts as vertical.
enum EThickProfileType : std::int32_t {
    eThickProfileHorizontal = 0,
    eThickProfileVertical = 1,
};

// Statistic of the pixels of one column or row of a thick profile.
enum EThickProfileStat : std::int32_t {
    eThickProfileMin = 0,
    eThickProfileMax = 1,
    eThickProfileMean = 2,
    eThickProfileSum = 3,
    eThickProfileStdDev = 4,
};

struct TYXIR_EXPORT LineProfileData {
    QMutex mutex;
    tyx::reduce::SRoiPtr roi;
    EThickProfileType thickProfileType = eThickProfileHorizontal;
    EThickProfileStat thickProfileStat = eThickProfileMean;
};

using LineProfileDataPtr = QSharedPointer<LineProfileData>;

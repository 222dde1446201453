#pragma once
// The payloads of the worker's ROI results. The shared pointer is the ROI's identity on both
// threads; the second member is a value copied on the worker thread.
#include "tyxir/document/RoiMaskCopy.h"

#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <QPair>

#include <utility>

// An ROI and a copy of its statistics; third is a copy of its mask when the worker has just
// rebuilt it (null otherwise: the last copy sent still holds).
struct StatPair {
    tyx::reduce::SRoiPtr first;
    tyx::reduce::CStats second;
    RoiMaskPtr third;

    StatPair() = default;
    StatPair(tyx::reduce::SRoiPtr roi, const tyx::reduce::CStats& stats, RoiMaskPtr mask = {})
        : first(std::move(roi)), second(stats), third(std::move(mask)) {}
};
// An ROI and a full copy of its record.
using RoiPair = QPair<tyx::reduce::SRoiPtr, tyx::reduce::SRoi>;
// An ROI and its isotherm range (minimum, maximum) in the document's current isotherm unit.
using RoiIsoPair = QPair<tyx::reduce::SRoiPtr, QPair<double, double>>;

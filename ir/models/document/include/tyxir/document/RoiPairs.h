#pragma once
// The payloads of the worker's ROI results. The shared pointer is the ROI's identity on both
// threads; the second member is a value copied on the worker thread.
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <QPair>

// An ROI and a copy of its statistics.
using StatPair = QPair<tyx::reduce::SRoiPtr, tyx::reduce::CStats>;
// An ROI and a full copy of its record.
using RoiPair = QPair<tyx::reduce::SRoiPtr, tyx::reduce::SRoi>;
// An ROI and its isotherm range (minimum, maximum) in the document's current isotherm unit.
using RoiIsoPair = QPair<tyx::reduce::SRoiPtr, QPair<double, double>>;

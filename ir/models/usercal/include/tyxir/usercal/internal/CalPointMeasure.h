#pragma once
// The worker side of the calibration editor's live measurement: one frame of every available
// preset corrected by that preset's NUC, and the mean of a ROI over it. Worker thread.
#include "tyx/SharedPtr.h"
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/Roi.h"

#include <QList>

#include <cstdint>
#include <utility>

namespace tyx::ir {
class CRecorder;
}
namespace tyx::reduce {
class CCorrectionCfgReduceObject;
class CCorrectionReduceObject;
class CReduceObjectArray;
} // namespace tyx::reduce

namespace usercal {

// (preset, mean) in rising preset order, one pair per preset that delivered a frame.
using PresetMeans = QList<std::pair<int, double>>;

// The mean of roi over one frame (width × height samples), corrected first with the correction
// under the configuration's switches when both are given, else its raw values. False, with mean
// untouched, when the ROI's mask does not cover the frame or holds no pixel of it.
bool MeanOfFrame(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                 tyx::reduce::CCorrectionReduceObject* correction,
                 const tyx::reduce::CCorrectionCfgReduceObject* configuration, const tyx::reduce::SRoi& roi,
                 double& mean);

// For every preset of the mask, in rising order: one frame from the recorder's live stream and
// its mean within roi. A preset without a frame is left out.
PresetMeans MeasurePresets(tyx::ir::CRecorder* recorder, tyx::reduce::CReduceObjectArray* objects,
                           std::uint8_t mask, const tyx::reduce::SRoiPtr& roi);

} // namespace usercal

#pragma once
// The conversion model of a frame's user calibration (the calibration record's pages).
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/ReduceObject.h"

#include <string>

namespace tyx::reduce {

// The model of the user calibration among objects, with a signature of its content (empty and
// "" when there is none); the band is the calibration's own, or the given one without.
TSharedPtr<IConversionModel> BuildUserModel(CReduceObjectArray& objects, double bandLow, double bandHigh,
                                            std::string& signature);

} // namespace tyx::reduce

#pragma once
// The conversion model of a frame's user calibration (the calibration record's pages).
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <string>

namespace tyx::reduce {

// The valid user calibration record among objects, borrowed, with its content's signature (its
// native bytes) in signature; null, with signature empty, when there is none or its content
// cannot be written.
const CRCalReduceObject* UserCalibration(const CReduceObjectArray& objects, std::string& signature);

// The model of a user calibration record (empty when no page of it converts).
TSharedPtr<IConversionModel> BuildUserModel(const CRCalReduceObject& record);

} // namespace tyx::reduce

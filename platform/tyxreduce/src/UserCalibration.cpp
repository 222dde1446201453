// The user calibration's conversion model.
#include "UserCalibration.h"

namespace tyx::reduce {

TSharedPtr<IConversionModel> BuildUserModel(CReduceObjectArray& /*objects*/, double /*bandLow*/,
                                            double /*bandHigh*/, std::string& signature) {
    signature.clear();
    return TSharedPtr<IConversionModel>();
}

} // namespace tyx::reduce

// The user calibration's conversion model.
#include "UserCalibration.h"

#include "tyx/File.h"
#include "tyx/reduce/RCalReduceObject.h"

namespace tyx::reduce {

TSharedPtr<IConversionModel> BuildUserModel(CReduceObjectArray& objects, double /*bandLow*/,
                                            double /*bandHigh*/, std::string& signature) {
    signature.clear();
    auto record = objects.GetObjectByType<CRCalReduceObject>(IReduceObject::kNoPreset, false);
    if (!record || !record->valid)
        return TSharedPtr<IConversionModel>();
    // The calibration's native bytes tell whether it changed since the model was built.
    TSharedPtr<CMemFile> mem = CMemFile::Create();
    if (!record->cal.Save(TSharedPtr<IFile>(mem), 0))
        return TSharedPtr<IConversionModel>();
    signature.assign(reinterpret_cast<const char*>(mem->data()), mem->size());
    return TSharedPtr<IConversionModel>(CPlanckConversionModel::FromCalibration(record->cal));
}

} // namespace tyx::reduce

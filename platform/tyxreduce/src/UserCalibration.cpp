// The user calibration's conversion model.
#include "UserCalibration.h"

#include "tyx/File.h"

namespace tyx::reduce {

const CRCalReduceObject* UserCalibration(const CReduceObjectArray& objects, std::string& signature) {
    signature.clear();
    const auto* record = objects.FindObjectByType<CRCalReduceObject>(IReduceObject::kNoPreset);
    if (!record || !record->valid)
        return nullptr;
    // The calibration's native bytes tell whether it changed since the model was built.
    TSharedPtr<CMemFile> mem = CMemFile::Create();
    if (!record->cal.Save(TSharedPtr<IFile>(mem), 0))
        return nullptr;
    signature.assign(reinterpret_cast<const char*>(mem->data()), mem->size());
    return record;
}

TSharedPtr<IConversionModel> BuildUserModel(const CRCalReduceObject& record) {
    return TSharedPtr<IConversionModel>(CPlanckConversionModel::FromCalibration(record.cal));
}

} // namespace tyx::reduce
